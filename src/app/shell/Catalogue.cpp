#include "app/shell/Catalogue.h"

#include "app/shell/IniFile.h"

QString MessageText(const IniFile& languageFile, const QString& key) {
    QString text = languageFile.Read(QStringLiteral("Const"), key);
    text.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
    return text;
}
