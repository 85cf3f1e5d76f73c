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

// Every key of the `System` section the program reads or writes. The country sections are read
// by ReadCountryProfile.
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

QString ReadSetting(const IniFile& settings, const SettingKey& key);
// A whole number of at least 0; an absent, empty or unreadable value gives the default.
int ReadCountSetting(const IniFile& settings, const SettingKey& key);
void WriteSetting(IniFile& settings, const SettingKey& key, const QString& value);
