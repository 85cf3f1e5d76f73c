#include "app/shell/CountryProfile.h"

#include "app/shell/IniFile.h"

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
    const auto flag = [&](const char* key, const char* defaultValue) {
        return settings.Read(code, QLatin1String(key), QLatin1String(defaultValue)) ==
               QLatin1String("1");
    };
    CountryProfile p;
    p.CountryCurrency = settings.Read(code, QStringLiteral("Currency"));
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
