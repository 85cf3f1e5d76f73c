#include "app/shell/IniFile.h"

#include "host/WholeFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <SimpleIni.h>

#include <algorithm>
#include <string>

// SimpleIni reads the keys; the lines themselves are kept here, so that writing a key edits only
// its own line and everything else goes back to the file as it was read. SimpleIni is given one
// line for each kept line, with every line that is neither a header nor a key blanked out, so
// that the library and the line list always agree on which line holds which key.

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// SimpleIni folds only the letters A to Z, so "Ä" and "ä" are two different keys.
bool SameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        const auto fold = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

QString TrimBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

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
// or with nothing before it, is no key). Names lose their blanks at either end.
void Classify(Line& line, QString& section) {
    const QString s = line.Readable();
    line.kind = LineKind::Other;
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    if (i == s.size() || s[i] == QLatin1Char(';') || s[i] == QLatin1Char('#'))
        return;
    if (s[i] == QLatin1Char('[')) {
        const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            return;
        line.kind = LineKind::Header;
        line.section = TrimBlanks(s.mid(i + 1, close - i - 1));
        section = line.section;
        return;
    }
    const qsizetype eq = s.indexOf(QLatin1Char('='), i);
    if (eq <= i)
        return;
    line.kind = LineKind::Key;
    line.section = section;
    line.key = TrimBlanks(s.mid(i, eq - i));
}

// Lines end at CR LF, LF or a lone CR, and each keeps its own end.
QList<Line> SplitLines(const QString& text) {
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        Line line;
        line.text = text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        line.end = text.mid(start + line.text.size(), i + 1 - start - line.text.size());
        lines.append(line);
        start = i + 1;
    }
    if (start < text.size()) {
        Line line;
        line.text = text.mid(start);
        lines.append(line);
    }
    return lines;
}

struct Decoded {
    QString text;
    bool clean = true;
};

// UTF-8 with or without its mark; a file that Notepad saved as "Unicode" carries a UTF-16 mark
// and is read as such. Bytes that do not decode become U+FFFD and mark the text as unclean.
Decoded Decode(const QByteArray& bytes) {
    QStringDecoder decode(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    Decoded d;
    d.text = decode(bytes);
    // Clean means the text encodes back to the very same bytes: nothing was replaced, dropped
    // or guessed.
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    QStringEncoder encode(marked.value_or(QStringConverter::Utf8),
                          marked ? QStringConverter::Flag::WriteBom
                                 : QStringConverter::Flag::Default);
    // A UTF-16 file may hold a lone surrogate, which decodes and encodes back as it was but
    // cannot be written as UTF-8: that is no clean text either.
    d.clean = !decode.hasError() && QByteArray(encode(d.text)) == bytes && !encode.hasError() &&
              QString::fromUtf8(d.text.toUtf8()) == d.text;
    return d;
}

QString StoredValue(const QString& value) {
    QString s = value;
    s.remove(QChar(0));
    s.remove(QChar(0xFEFF));
    s.replace(QLatin1String("\r\n"), QLatin1String("#13#10"));
    s.replace(QLatin1Char('\r'), QLatin1String("#13#10"));
    s.replace(QLatin1Char('\n'), QLatin1String("#13#10"));
    // Blanks at either end would not be read back: the reader trims them.
    return TrimBlanks(s);
}

bool HasUnreadableCharacter(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0)) ||
           s.contains(QChar(0xFEFF));
}

bool IsWritableSection(const QString& section) {
    return !section.isEmpty() && !HasUnreadableCharacter(section) &&
           !section.contains(QLatin1Char(']')) && TrimBlanks(section) == section;
}

bool IsWritableKey(const QString& key) {
    if (key.isEmpty() || HasUnreadableCharacter(key) || key.contains(QLatin1Char('=')) ||
        TrimBlanks(key) != key)
        return false;
    const QChar first = key[0];
    return first != QLatin1Char('[') && first != QLatin1Char(';') && first != QLatin1Char('#');
}

QString DefaultLineEnd() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

class Reader : public CSimpleIniA {
  public:
    Reader() : CSimpleIniA(/*unicode*/ true, /*multiKey*/ false, /*multiLine*/ false) {}
};

std::string Utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

struct IniFile::Impl {
    QList<Line> lines;
    QString lineEnd = DefaultLineEnd(); // for new lines: the file's own
    bool clean = true;                  // every byte decoded
    QString readError;                  // the file exists but could not be read
    QString writeError;                 // the last Update could not write it
    mutable Reader reader;
    mutable bool stale = true;

    void Load(const QByteArray& bytes) {
        const Decoded decoded = Decode(bytes);
        clean = decoded.clean;
        lines = SplitLines(decoded.text);
        QString section;
        for (Line& line : lines)
            Classify(line, section);
        for (const Line& line : lines) {
            if (!line.end.isEmpty()) {
                lineEnd = line.end;
                break;
            }
        }
        stale = true;
    }

    const Reader& Keys() const {
        if (stale) {
            std::string text;
            for (const Line& line : lines) {
                if (line.kind == LineKind::Header || line.kind == LineKind::Key)
                    text += Utf8(line.Readable());
                text += '\n';
            }
            reader.Reset();
            reader.LoadData(text);
            stale = false;
        }
        return reader;
    }

    // Inserts after line `at` (-1: at the start); a last line without an end gets one, and the
    // new line takes its place as the line without one.
    void InsertAfter(qsizetype at, Line line) {
        if (at >= 0 && lines[at].end.isEmpty()) {
            lines[at].end = lineEnd;
            line.end.clear();
        } else {
            line.end = lineEnd;
        }
        // A lone CR followed by a line that starts with LF would read back as one CR LF, and a
        // blank line would vanish: such a pair is kept apart with a CR LF.
        const bool afterLoneCr = at >= 0 && lines[at].end == QLatin1String("\r");
        const bool beforeBlankLf = at + 1 < lines.size() && lines[at + 1].text.isEmpty() &&
                                   lines[at + 1].end.startsWith(QLatin1Char('\n'));
        if ((line.text.isEmpty() && afterLoneCr && line.end.startsWith(QLatin1Char('\n'))) ||
            (line.end == QLatin1String("\r") && beforeBlankLf))
            line.end = QStringLiteral("\r\n");
        lines.insert(at + 1, line);
    }

    Line HeaderLine(const QString& section) const {
        Line header;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        header.kind = LineKind::Header;
        header.section = section;
        return header;
    }

    void Set(const QString& section, const QString& key, const QString& value) {
        // A key given twice reads as the later one, so that is the one to change; the earlier
        // stays as it was.
        qsizetype keyLine = -1;
        qsizetype lastHeader = -1;
        qsizetype placeholder = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == LineKind::Key && SameName(line.section, section) &&
                SameName(line.key, key))
                keyLine = i;
            else if (line.kind == LineKind::Header && SameName(line.section, section))
                lastHeader = i;
            else if (line.kind == LineKind::Placeholder && SameName(line.section, section))
                placeholder = i;
        }
        if (keyLine >= 0) {
            // Everything up to the value (the key as spelt in the file, "=", the blanks after
            // it) stays; the value is replaced.
            QString& text = lines[keyLine].text;
            qsizetype p = text.indexOf(QLatin1Char('=')) + 1;
            while (p < text.size() &&
                   (IsBlank(text[p]) || text[p] == QChar(0) || text[p] == QChar(0xFEFF)))
                ++p;
            text = text.left(p) + value;
            stale = true;
            return;
        }
        Line entry;
        entry.text = key + QLatin1Char('=') + value;
        entry.kind = LineKind::Key;
        entry.section = lastHeader >= 0 ? lines[lastHeader].section : section;
        entry.key = key;
        if (lastHeader >= 0) {
            // After the section's last key: notes and blank lines after it usually introduce
            // the next section.
            qsizetype at = lastHeader;
            for (qsizetype i = lastHeader + 1;
                 i < lines.size() && lines[i].kind != LineKind::Header; ++i) {
                if (lines[i].kind == LineKind::Key)
                    at = i;
            }
            InsertAfter(at, entry);
        } else if (placeholder >= 0) {
            // An erased section is written again where it stood.
            lines[placeholder] = HeaderLine(section);
            lines[placeholder].end = lineEnd;
            InsertAfter(placeholder, entry);
        } else {
            qsizetype at = lines.size() - 1;
            if (at >= 0 && !TrimBlanks(lines[at].Readable()).isEmpty()) {
                InsertAfter(at, Line{});
                ++at;
            }
            InsertAfter(at, HeaderLine(section));
            InsertAfter(at + 1, entry);
        }
        stale = true;
    }

    // Every block of the section goes, from its header to its last key; the notes and blank
    // lines after that key stay, since they usually introduce the next section. The first block
    // leaves a mark where a section written again afterwards is put back.
    void Erase(const QString& section) {
        bool marked = false;
        for (const Line& line : lines)
            marked =
                marked || (line.kind == LineKind::Placeholder && SameName(line.section, section));
        QList<Line> kept;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind != LineKind::Header || !SameName(line.section, section)) {
                kept.append(line);
                continue;
            }
            qsizetype last = i;
            for (qsizetype j = i + 1; j < lines.size() && lines[j].kind != LineKind::Header &&
                                      lines[j].kind != LineKind::Placeholder;
                 ++j) {
                if (lines[j].kind == LineKind::Key)
                    last = j;
            }
            if (!marked) {
                Line mark;
                mark.kind = LineKind::Placeholder;
                mark.section = section;
                kept.append(mark);
                marked = true;
            }
            i = last;
        }
        lines = kept;
        stale = true;
    }

    QByteArray Bytes() const {
        QString text;
        for (const Line& line : lines) {
            if (line.kind != LineKind::Placeholder)
                text += line.text + line.end;
        }
        return kUtf8Mark + text.toUtf8();
    }
};

IniFile::IniFile() : d_(std::make_unique<Impl>()) {}

IniFile::IniFile(const QString& path) : path_(path), d_(std::make_unique<Impl>()) {
    if (!QFile::exists(path))
        return; // a missing file reads as empty: every key takes its default
    const std::optional<QByteArray> bytes =
        ReadWholeFile(path, QStringLiteral("the settings file"), &d_->readError);
    if (bytes)
        d_->Load(*bytes);
}

IniFile IniFile::FromBytes(const QByteArray& bytes) {
    IniFile ini;
    ini.d_->Load(bytes);
    return ini;
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::HasKey(const QString& section, const QString& key) const {
    if (section.isEmpty())
        return false;
    return d_->Keys().GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

QString IniFile::Read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    if (section.isEmpty())
        return defaultValue;
    const char* value = d_->Keys().GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

QStringList IniFile::Keys(const QString& section) const {
    if (section.isEmpty())
        return {};
    CSimpleIniA::TNamesDepend keys;
    d_->Keys().GetAllKeys(Utf8(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& k : keys)
        result.append(QString::fromUtf8(k.pItem));
    return result;
}

QStringList IniFile::Sections() const {
    CSimpleIniA::TNamesDepend sections;
    d_->Keys().GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& s : sections) {
        if (*s.pItem != '\0')
            result.append(QString::fromUtf8(s.pItem));
    }
    return result;
}

bool IniFile::Write(const QString& section, const QString& key, const QString& value) {
    if (!IsWritableSection(section) || !IsWritableKey(key))
        return false;
    d_->Set(section, key, StoredValue(value));
    return true;
}

void IniFile::EraseSection(const QString& section) {
    if (!section.isEmpty())
        d_->Erase(section);
}

QString IniFile::ReadError() const {
    return d_->readError;
}

std::optional<QByteArray> IniFile::Contents() const {
    if (!d_->readError.isEmpty() || !d_->clean)
        return std::nullopt;
    return d_->Bytes();
}

bool IniFile::Update() {
    d_->writeError.clear();
    const std::optional<QByteArray> bytes = Contents();
    if (!bytes)
        return false;
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(*bytes) == static_cast<qint64>(bytes->size()) && file.commit())
        return true;
    d_->writeError = file.errorString();
    return false;
}

QString IniFile::SaveError() const {
    if (!d_->readError.isEmpty())
        return d_->readError + QStringLiteral(", so it is not written over.");
    if (!d_->clean)
        return QStringLiteral(
                   "%1 is not UTF-8 text (it may have been saved in an older code page such as "
                   "Big5), so it is not written back: that would destroy the text that cannot be "
                   "read. Save it as UTF-8 (in Notepad: Save As, Encoding UTF-8), then try again.")
            .arg(path_);
    if (!d_->writeError.isEmpty())
        return QStringLiteral("%1 could not be written (%2).").arg(path_, d_->writeError);
    return {};
}

// --- the round-trip property ------------------------------------------------------------------

namespace {

QList<Line> LinesOf(const QByteArray& bytes) {
    return SplitLines(Decode(bytes).text);
}

bool SameLine(const Line& a, const Line& b) {
    return a.text == b.text && a.end == b.end;
}

// A line the write may add or change: the key's line, the section's header, a blank line.
enum class Added { Key, Header, Blank, Foreign };

Added WhatIs(const Line& line, const QString& section, const QString& key) {
    Line l = line;
    QString current;
    Classify(l, current);
    if (l.kind == LineKind::Key && SameName(l.key, key))
        return Added::Key;
    if (l.kind == LineKind::Header && SameName(l.section, section))
        return Added::Header;
    if (TrimBlanks(l.Readable()).isEmpty())
        return Added::Blank;
    return Added::Foreign;
}

QString Describe(const QStringList& list) {
    return QLatin1Char('[') + list.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace

QString IniRoundTripFault(const QByteArray& bytes, const QString& section, const QString& key,
                          const QString& value) {
    const IniFile before = IniFile::FromBytes(bytes);
    const std::optional<QByteArray> unchanged = before.Contents();
    if (!Decode(bytes).clean)
        return unchanged ? QStringLiteral("a file that does not decode would be written back")
                         : QString();
    if (!unchanged)
        return QStringLiteral("a file that decodes is refused");

    IniFile edited = IniFile::FromBytes(bytes);
    const bool accepted = edited.Write(section, key, value);
    const QByteArray written = edited.Contents().value_or(QByteArray());
    if (!written.startsWith(kUtf8Mark))
        return QStringLiteral("written without the byte-order mark");
    if (!accepted)
        return written == *unchanged ? QString()
                                     : QStringLiteral("a refused write changed the file");
    const IniFile after = IniFile::FromBytes(written);

    // Read back: the key has its value, everything else reads as before.
    const QString expected = StoredValue(value);
    if (after.Read(section, key, QStringLiteral("(absent)")) != expected)
        return QStringLiteral("the key reads back as \"%1\", not \"%2\"")
            .arg(after.Read(section, key, QStringLiteral("(absent)")), expected);
    QStringList sections = before.Sections();
    const bool newSection = std::none_of(sections.cbegin(), sections.cend(),
                                         [&](const QString& s) { return SameName(s, section); });
    if (newSection)
        sections.append(section);
    if (after.Sections() != sections)
        return QStringLiteral("sections %1 became %2")
            .arg(Describe(sections), Describe(after.Sections()));
    for (const QString& s : sections) {
        QStringList keys = before.Keys(s);
        const bool isTarget = SameName(s, section);
        if (isTarget && std::none_of(keys.cbegin(), keys.cend(),
                                     [&](const QString& k) { return SameName(k, key); }))
            keys.append(key);
        if (after.Keys(s) != keys)
            return QStringLiteral("keys of [%1] %2 became %3")
                .arg(s, Describe(keys), Describe(after.Keys(s)));
        for (const QString& k : keys) {
            if (isTarget && SameName(k, key))
                continue;
            if (after.Read(s, k) != before.Read(s, k))
                return QStringLiteral("[%1] %2 changed from \"%3\" to \"%4\"")
                    .arg(s, k, before.Read(s, k), after.Read(s, k));
        }
    }

    // The lines: one place changed, and only by the key's own lines.
    const QList<Line> was = LinesOf(bytes);
    const QList<Line> now = LinesOf(written);
    qsizetype head = 0;
    while (head < was.size() && head < now.size() && SameLine(was[head], now[head]))
        ++head;
    qsizetype tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           SameLine(was[was.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    const QList<Line> removed = was.mid(head, was.size() - head - tail);
    QList<Line> added = now.mid(head, now.size() - head - tail);
    if (removed.size() > 1)
        return QStringLiteral("%1 lines changed").arg(removed.size());
    if (removed.size() == 1) {
        const Line& old = removed.front();
        const bool endGained = old.end.isEmpty() && !added.isEmpty() &&
                               added.front().text == old.text && !added.front().end.isEmpty();
        if (endGained)
            added.removeFirst();
        else if (WhatIs(old, section, key) != Added::Key)
            return QStringLiteral("the line \"%1\" changed").arg(old.text);
    }
    int keyLines = 0;
    for (const Line& line : added) {
        switch (WhatIs(line, section, key)) {
        case Added::Key:
            ++keyLines;
            break;
        case Added::Header:
        case Added::Blank:
            break;
        case Added::Foreign:
            return QStringLiteral("the line \"%1\" appeared").arg(line.text);
        }
    }
    if (keyLines > 1 || (keyLines == 0 && !removed.isEmpty()))
        return QStringLiteral("%1 lines of the key were written").arg(keyLines);

    // Setting the same value again changes nothing.
    IniFile again = IniFile::FromBytes(written);
    again.Write(section, key, value);
    if (again.Contents() != written)
        return QStringLiteral("setting the key again changed the file");
    return {};
}
