#include "core/Settings.h"

#include "core/IniFile.h"

QString ReadSetting(const IniFile& settings, const SettingKey& key) {
    return settings.Read(QLatin1String(key.section), QLatin1String(key.key),
                         QString::fromUtf8(key.defaultValue));
}

QString ReadCountrySetting(const IniFile& settings, const QString& code,
                           const CountrySettingKey& key) {
    return settings.Read(code, QLatin1String(key.key), QString::fromUtf8(key.defaultValue));
}

bool CountrySwitchOn(const IniFile& settings, const QString& code, const CountrySettingKey& key) {
    return ReadCountrySetting(settings, code, key) == QLatin1String("1");
}

int ReadCountSetting(const IniFile& settings, const SettingKey& key) {
    bool ok = false;
    const int value = ReadSetting(settings, key).trimmed().toInt(&ok);
    if (ok && value >= 0)
        return value;
    return QString::fromUtf8(key.defaultValue).toInt();
}

void WriteSetting(IniFile& settings, const SettingKey& key, const QString& value) {
    settings.Write(QLatin1String(key.section), QLatin1String(key.key), value);
}
