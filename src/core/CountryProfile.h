#pragma once

#include <QString>

class IniFile;

// The block of settings of the agent's country: currency, amount format and the switches of
// the exchange features.
struct CountryProfile {
    QString CountryCurrency;
    QString AmountFormat = QStringLiteral("0");
    bool IsRefund = true;
    bool IsAdminFee = true;
    bool IsROE = true;
    bool IsFlightInfo = false;
    bool IsIssueAll = false;
    bool IsIT = false;
    bool IsIF = false;
    bool IsModOriTax = false;
    bool IsModTTL = false;
    bool IsChgName = false;
};

// "0" stays "0"; otherwise "0." and as many zeros as the text's integer value, a text that is
// not an integer counting as 1.
QString AmountFormatFor(const QString& decimalText);

// The profile of the country section `code` (an empty code names an empty section).
CountryProfile ReadCountryProfile(const IniFile& settings, const QString& code);
