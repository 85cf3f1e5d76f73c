#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One settings or language file, opened for one operation and released at once.
// Sections and keys match without regard to case (ASCII letters); keys come back in file order;
// an absent key gives the caller's default and a present empty key the empty text. A key given
// twice takes its later value; a section given twice reads as one. The file is read as UTF-8 (with
// or without a byte-order mark) or, when it carries a UTF-16 mark, as UTF-16; bytes that do not
// decode read as U+FFFD. Lines before the first section header belong to no section: an empty
// section name reads nothing and writes nothing.
//
// Writing changes only the lines of what was written: the line of the key that was set (or one
// inserted line, with its section header when the section is new), or the lines of an erased
// section. Every other line (comments, notes without "=", a key given twice and the comments
// above it, a lone CR, blanks) is written back as it was read, and the file is written as UTF-8
// with a byte-order mark. A file that could not be read, or whose bytes did not all decode, is
// never written back: writing it would replace what could not be read with U+FFFD for good.
class IniFile {
  public:
    explicit IniFile(const QString& path);
    // A file's contents without a file: what Update would write comes from Contents().
    static IniFile FromBytes(const QByteArray& bytes);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The file at `path` as it is on disk now, parsed once and kept for the lookups that follow
    // (captions, messages, switches): read anew when its size or its time of last change is not
    // that of the kept copy, or once this program has written a settings or language file since
    // (Update, ForgetKept). Only for reading; a file to be changed is opened with the constructor.
    static std::shared_ptr<const IniFile> Current(const QString& path);
    // Files were written by other means than Update (a downloaded set of settings): every kept
    // copy is read anew.
    static void ForgetKept();

    const QString& Path() const { return path_; }
    // Why a file that exists could not be read (then every key reads as its default); empty
    // when it was read or is missing.
    QString ReadError() const;

    bool HasKey(const QString& section, const QString& key) const;
    QString Read(const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    QStringList Keys(const QString& section) const;
    QStringList Sections() const;

    // Sets a key; false (and nothing changed) for an empty section name or a name the file could
    // not hold as written: a line break, a NUL, blanks at either end, "]" in a section name, "="
    // in a key, a key starting with "[", ";" or "#". A line break in the value is stored as
    // "#13#10", the language file's own notation, so that a value never becomes two lines.
    bool Write(const QString& section, const QString& key, const QString& value);
    void EraseSection(const QString& section);

    // The bytes the file would be written as; none when it must not be written back.
    std::optional<QByteArray> Contents() const;
    // Writes the file back at once; false when it cannot or must not be written, and then
    // SaveError() says why.
    bool Update();
    // Why the file was not (or would not be) written, a sentence naming the file; empty when it
    // can be written.
    QString SaveError() const;

  private:
    IniFile();
    struct Impl;
    QString path_;
    std::unique_ptr<Impl> d_;
};
