/*
 * Builds the settings block of one country section from the settings file: its currency, an amount
 * format derived from the section's decimal count, and the feature switches, each read through
 * CountrySwitchOn.
 */
#include "core/CountryProfile.h"

#include "core/IniFile.h"
#include "core/Settings.h"

QString AmountFormatFor(const QString& decimalText) {
    if (decimalText == QLatin1String("0"))
        return QStringLiteral("0");
    bool ok = false;
    // Blanks around the number are allowed. An empty or non-numeric text counts as 1, so "" gives
    // "0.0". A lone "0" with blanks, " 0 ", misses the exact test above and gives "0.".
    int places = decimalText.trimmed().toInt(&ok);
    if (!ok)
        places = 1;
    // The count is clamped: "12" gives ten zeros, and "-3" gives "0.".
    places = qBound(0, places, 10);
    return QStringLiteral("0.") + QString(places, QLatin1Char('0'));
}

CountryProfile ReadCountryProfile(const IniFile& settings, const QString& code) {
    // Binds the settings file and the country code once, so that each switch line below names only
    // its key.
    const auto on = [&](const CountrySettingKey& key) {
        return CountrySwitchOn(settings, code, key);
    };
    CountryProfile p;
    p.CountryCurrency = ReadCountrySetting(settings, code, CountrySetting::Currency);
    p.AmountFormat = AmountFormatFor(ReadCountrySetting(settings, code, CountrySetting::Decimal));
    p.IsRefund = on(CountrySetting::IsRefund);
    p.IsAdminFee = on(CountrySetting::IsAdminFee);
    p.IsROE = on(CountrySetting::IsROE);
    p.IsFlightInfo = on(CountrySetting::IsFlightInfo);
    p.IsIssueAll = on(CountrySetting::IsIssueAll);
    p.IsIT = on(CountrySetting::IsIT);
    p.IsIF = on(CountrySetting::IsIF);
    p.IsModOriTax = on(CountrySetting::IsModOriTax);
    p.IsModTTL = on(CountrySetting::IsModTTL);
    p.IsChgName = on(CountrySetting::IsChgName);
    return p;
}
