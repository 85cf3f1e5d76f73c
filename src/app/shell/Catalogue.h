#pragma once

#include <QString>

class IniFile;

// Message texts of the language file's "Const" section; "#13#10" stands for a line break.
QString MessageText(const IniFile& languageFile, const QString& key);
