#pragma once

#include <QString>

class IniFile;

// A key of the settings file (vardex.ini) with the default it takes when absent. A present but
// empty key reads as the empty text, not the default.
struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue;
};

// Every key of the `System` section the program reads or writes. The country sections' keys are
// under CountrySetting below.
namespace Setting {
inline constexpr SettingKey Language{"System", "Language", "EN"};
inline constexpr SettingKey Country{"System", "Country", ""};
// Absent: the program's own update location.
inline constexpr SettingKey UpdateURL{"System", "UpdateURL", ""};
inline constexpr SettingKey TMU_Option{"System", "TMU_Option", ""};
// training | replay | terminal | none
inline constexpr SettingKey Host{"System", "Host", "training"};
// A file in scenarios/ beside the executable.
inline constexpr SettingKey TrainingScenario{"System", "TrainingScenario", "demo.json"};
// Milliseconds the training host takes to answer each entry, as a real host would.
inline constexpr SettingKey TrainingLatencyMs{"System", "TrainingLatencyMs", "0"};
// A path relative to the program folder.
inline constexpr SettingKey ReplayLog{"System", "ReplayLog", "replay.log"};
} // namespace Setting

// A key of a country section (the section named by the country's code, `System`'s `Country`) with
// the default it takes when absent.
struct CountrySettingKey {
    const char* key;
    const char* defaultValue;
};

// Every key of a country section the program reads. A switch is on when its value is "1".
namespace CountrySetting {
// The currency code of the agent's country.
inline constexpr CountrySettingKey Currency{"Currency", ""};
// The decimals of amounts: "0", or a whole number of decimals (see AmountFormatFor).
inline constexpr CountrySettingKey Decimal{"Decimal", "0"};
// The exchange features the country uses.
inline constexpr CountrySettingKey IsRefund{"IsRefund", "1"};
inline constexpr CountrySettingKey IsAdminFee{"IsAdminFee", "1"};
inline constexpr CountrySettingKey IsROE{"IsROE", "1"};
inline constexpr CountrySettingKey IsFlightInfo{"IsFlightInfo", "0"};
inline constexpr CountrySettingKey IsIssueAll{"IsIssueAll", "0"};
inline constexpr CountrySettingKey IsIT{"IsIT", "0"};
inline constexpr CountrySettingKey IsIF{"IsIF", "0"};
inline constexpr CountrySettingKey IsModOriTax{"IsModOriTax", "0"};
inline constexpr CountrySettingKey IsModTTL{"IsModTTL", "0"};
inline constexpr CountrySettingKey IsChgName{"IsChgName", "0"};
// The exchange confirmation's fields: "single" or "multi" forms of payment, the third
// endorsement line, tour code, AI and VC codes, ASF, NR, and whether the city may be changed.
inline constexpr CountrySettingKey FOP{"FOP", "single"};
inline constexpr CountrySettingKey ENDORMENT3{"ENDORMENT3", "0"};
inline constexpr CountrySettingKey TC{"TC", "0"};
inline constexpr CountrySettingKey AI{"AI", "0"};
inline constexpr CountrySettingKey VC{"VC", "0"};
inline constexpr CountrySettingKey ASF{"ASF", "0"};
inline constexpr CountrySettingKey NR{"NR", "0"};
inline constexpr CountrySettingKey IsModCity{"IsModCity", "0"};
} // namespace CountrySetting

QString ReadSetting(const IniFile& settings, const SettingKey& key);
// The key of the country section `code` (an empty code names an empty section, which reads every
// key as its default).
QString ReadCountrySetting(const IniFile& settings, const QString& code,
                           const CountrySettingKey& key);
// Whether the country's switch is on: its value, or its default when absent, is "1".
bool CountrySwitchOn(const IniFile& settings, const QString& code, const CountrySettingKey& key);
// A whole number of at least 0; an absent, empty or unreadable value gives the default.
int ReadCountSetting(const IniFile& settings, const SettingKey& key);
void WriteSetting(IniFile& settings, const SettingKey& key, const QString& value);
