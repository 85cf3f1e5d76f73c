#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The line model of a settings or language file, shared by IniFile and the tests of its
// write-back: how the bytes decode, how the text splits into lines that keep their own ends, what
// each line is as SimpleIni reads it, and how a value is stored.
namespace ini_lines {

// The UTF-8 byte-order mark every written file starts with.
extern const QByteArray kUtf8Mark;

bool IsBlank(QChar c);

// SimpleIni folds only the letters A to Z, so "Ä" and "ä" are two different keys.
bool SameName(const QString& a, const QString& b);

// Without blanks (space, tab) at either end.
QString TrimBlanks(const QString& s);

enum class LineKind {
    Other,      // blank, comment, a note without "=", a header without its "]"
    Header,     // [section]
    Key,        // key=value
    Placeholder // where an erased section stood: written as nothing
};

struct Line {
    QString text; // as read, without its line end
    QString end;  // "\r\n", "\n", "\r", or empty for a last line without one
    LineKind kind = LineKind::Other;
    QString section; // a header's name, or the section a key belongs to
    QString key;

    // A stray NUL, or a byte-order mark left inside the file where two files were joined, is no
    // part of any name or value.
    QString Readable() const {
        QString s = text;
        s.remove(QChar(0));
        s.remove(QChar(0xFEFF));
        return s;
    }
};

// A line as SimpleIni reads it: blanks skipped, ";" or "#" starts a comment, "[" a header that
// ends at the first "]" (a header without one names no section, and the keys below it stay in
// the section above), otherwise the text before the first "=" is the key (a line without "=",
// or with nothing before it, is no key). Names lose their blanks at either end. `section` is the
// section of the lines above, and becomes a header's.
void Classify(Line& line, QString& section);

// Lines end at CR LF, LF or a lone CR, and each keeps its own end.
QList<Line> SplitLines(const QString& text);

struct Decoded {
    QString text;
    bool clean = true;
};

// UTF-8 with or without its mark; a file that Notepad saved as "Unicode" carries a UTF-16 mark
// and is read as such. Bytes that do not decode become U+FFFD and mark the text as unclean.
Decoded Decode(const QByteArray& bytes);

// A value as the file stores it: line breaks as "#13#10", NULs and stray marks dropped, blanks at
// either end trimmed (the reader would trim them).
QString StoredValue(const QString& value);

} // namespace ini_lines
