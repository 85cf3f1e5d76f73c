#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CSimpleIniBridge;

// One settings or language file, opened for one operation and released at once.
// Sections and keys match without regard to case; keys come back in file order; an absent key
// gives the caller's default and a present empty key the empty text. The file is read as UTF-8
// (with or without a byte-order mark; invalid bytes become U+FFFD rather than losing the file)
// and written as UTF-8 with a byte-order mark. Lines before the first section header belong to no
// section: they are kept when the file is written back, but an empty section name reads nothing
// and writes nothing.
class IniFile {
  public:
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& Path() const { return path_; }

    bool HasKey(const QString& section, const QString& key) const;
    QString Read(const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    QStringList Keys(const QString& section) const;
    QStringList Sections() const;

    void Write(const QString& section, const QString& key, const QString& value);
    void EraseSection(const QString& section);
    // Writes the file back at once; false when it cannot be written.
    bool Update();

  private:
    QString path_;
    std::unique_ptr<CSimpleIniBridge> ini_;
};
