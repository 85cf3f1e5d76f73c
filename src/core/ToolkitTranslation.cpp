#include "core/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

ToolkitTranslation::ToolkitTranslation(QString folder) : folder_(std::move(folder)) {}

ToolkitTranslation::~ToolkitTranslation() {
    Remove();
}

QString ToolkitTranslation::DefaultFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString ToolkitTranslation::QtLanguageName(const QString& languageCode) {
    const qsizetype split = languageCode.indexOf(QLatin1Char('_'));
    if (split < 0)
        return languageCode.toLower();
    return languageCode.left(split).toLower() + QLatin1Char('_') +
           languageCode.mid(split + 1).toUpper();
}

bool ToolkitTranslation::IsEnglish(const QString& languageCode) {
    const QString name = QtLanguageName(languageCode);
    return name == QLatin1String("en") || name.startsWith(QLatin1String("en_"));
}

QString ToolkitTranslation::FileFor(const QString& languageCode) const {
    return FilesFor(languageCode).constFirst();
}

QStringList ToolkitTranslation::FilesFor(const QString& languageCode) const {
    const QString name = QtLanguageName(languageCode) + QStringLiteral(".qm");
    const QDir folder(folder_);
    return {folder.filePath(QStringLiteral("qtbase_") + name),
            folder.filePath(QStringLiteral("qt_") + name)};
}

bool ToolkitTranslation::Load(const QString& languageCode) {
    Remove();
    if (languageCode.isEmpty() || IsEnglish(languageCode))
        return true;
    // The exact files only: Qt's own search would fall back from "qtbase_zh_HK" to "qtbase_zh"
    // and further, and a neighbouring language is not the agent's.
    const QStringList files = FilesFor(languageCode);
    for (const QString& file : files) {
        if (QFileInfo(file).isFile() && translator_.load(file)) {
            QCoreApplication::installTranslator(&translator_);
            installed_ = file;
            return true;
        }
    }
    return false;
}

void ToolkitTranslation::Remove() {
    if (installed_.isEmpty())
        return;
    QCoreApplication::removeTranslator(&translator_);
    installed_.clear();
}
