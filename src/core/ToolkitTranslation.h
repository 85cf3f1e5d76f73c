#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

// Qt's own texts in the agent's language: the buttons of the message boxes ("Yes", "No", "OK",
// "Cancel") and the edit fields' context menu come from Qt, not from the language file. They
// follow the language through Qt's translation of its base module, "qtbase_" + the language code
// in Qt's form ("ZH_TW" gives qtbase_zh_TW.qm), found in Qt's translations folder (on Debian the
// package qt6-translations-l10n); where only the combined "qt_" file is there (windeployqt makes
// qt_zh_TW.qm beside a Windows program), that one. Without either Qt's texts stay in English.
class ToolkitTranslation {
  public:
    explicit ToolkitTranslation(QString folder = DefaultFolder());
    ~ToolkitTranslation();
    ToolkitTranslation(const ToolkitTranslation&) = delete;
    ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;

    // Replaces the installed translation with the language's. English, Qt's own language, needs
    // none. False when the language needs a translation and its file is not in the folder (or
    // cannot be read): Qt's texts are then English.
    bool Load(const QString& languageCode);
    // The file that is installed; empty when none is.
    QString InstalledFile() const { return installed_; }
    // The file the language's translation is read from first (qtbase_<language>.qm).
    QString FileFor(const QString& languageCode) const;
    // Every file it may be read from, in the order they are tried.
    QStringList FilesFor(const QString& languageCode) const;
    const QString& Folder() const { return folder_; }

    // Qt's translations folder (QLibraryInfo::TranslationsPath).
    static QString DefaultFolder();
    // The language code as Qt names it: the language in small letters, the country in capitals
    // ("ZH_TW" and "zh_tw" give "zh_TW", "EN" gives "en").
    static QString QtLanguageName(const QString& languageCode);
    static bool IsEnglish(const QString& languageCode);

  private:
    void Remove();

    QString folder_;
    QString installed_;
    QTranslator translator_;
};
