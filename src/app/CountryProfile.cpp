/*
 * Reads a country's section of the settings file into a CountryProfile and parses and prints money
 * amounts. The profile's AmountFormat, made by AmountFormatFor from the Decimal setting, is the
 * pattern FormatAmount later takes its count of decimal places from.
 */
#include "app/CountryProfile.h"

#include "app/IniFile.h"

#include <algorithm>
#include <cmath>

// Only the exact text "0" gives "0"; otherwise "2" gives "0.00", unreadable text gives one place
// ("0.0"), and counts are kept within 0 to 10.
QString AmountFormatFor(const QString& decimalText) {
    if (decimalText == QLatin1String("0"))
        return QStringLiteral("0");
    bool ok = false;
    int places = decimalText.trimmed().toInt(&ok);
    if (!ok)
        places = 1;
    places = qBound(0, places, 10);
    return QStringLiteral("0.") + QString(places, QLatin1Char('0'));
}

CountryProfile ReadCountryProfile(const IniFile& settings, const QString& code) {
    // A flag is true only when its value is exactly "1"; "yes" or "true" read as false.
    const auto flag = [&](const char* key, const char* defaultValue) {
        return settings.Read(code, QLatin1String(key), QLatin1String(defaultValue)) ==
               QLatin1String("1");
    };
    CountryProfile p;
    p.CountryCurrency = settings.Read(code, QStringLiteral("Currency"));
    // No Decimal key means no decimal places.
    p.AmountFormat =
        AmountFormatFor(settings.Read(code, QStringLiteral("Decimal"), QStringLiteral("0")));
    p.IsRefund = flag("IsRefund", "1");
    p.IsAdminFee = flag("IsAdminFee", "1");
    p.IsROE = flag("IsROE", "1");
    p.IsFlightInfo = flag("IsFlightInfo", "0");
    p.IsIssueAll = flag("IsIssueAll", "0");
    p.IsIT = flag("IsIT", "0");
    p.IsIF = flag("IsIF", "0");
    p.IsModOriTax = flag("IsModOriTax", "0");
    p.IsModTTL = flag("IsModTTL", "0");
    p.IsChgName = flag("IsChgName", "0");
    return p;
}

// Unreadable text, infinity and NaN all read as 0.
double ReadAmount(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString FormatAmount(double value, const QString& amountFormat) {
    const qsizetype point = amountFormat.indexOf(QLatin1Char('.'));
    // The places are the characters after the point: "0.00" gives 2, "0" gives 0.
    const int places = point < 0 ? 0 : int(amountFormat.size() - point - 1);
    QString text = QString::number(value, 'f', places);
    // A small negative amount rounds to zero: the agent reads "0.00", never "-0.00".
    const auto zeroDigit = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); };
    // E.g. -0.004 with "0.00" prints "-0.00": every character after the sign is a zero or the
    // point, so the sign is dropped.
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.cbegin() + 1, text.cend(), zeroDigit))
        text.remove(0, 1);
    return text;
}
