#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// Message texts of the language file's "Const" section; "#13#10" stands for a line break. A key
// the language file does not have (or no language file at all) gives the program's own English
// text of that message, so that a box never reads only "Error->" or "->"; a key that is present
// but empty stays empty.
QString MessageText(const IniFile& languageFile, const QString& key);

// The program's own text of a message, "#13#10" as written in a language file; empty for a key
// it does not know.
QString DesignMessageText(const QString& key);
// The keys that have a text of their own, in the order of the language files.
QStringList DesignMessageKeys();
