/*
 * Checks that one IniFile write of a key round-trips, returning an empty string when it does and
 * otherwise a description of the first fault found. A file that does not decode cleanly must be
 * refused, and a refused write must leave the bytes unchanged. After an accepted write, the key
 * must read back as its stored form, every other section and key must keep its order and value,
 * and a new section or key goes last. The line diff must touch one place, holding only the key's
 * line, its section header or blank lines. Writing the same value a second time must change
 * nothing.
 */
#include "IniRoundTrip.h"

#include "core/IniFile.h"
#include "core/IniLines.h"

#include <algorithm>

using namespace ini_lines;

namespace {

// Each line keeps its text and its line ending separately, so a line's ending can be compared on
// its own.
QList<Line> LinesOf(const QByteArray& bytes) {
    return SplitLines(Decode(bytes).text);
}

// A changed line ending alone counts as a changed line.
bool SameLine(const Line& a, const Line& b) {
    return a.text == b.text && a.end == b.end;
}

// A line the write may add or change: the key's line, the section's header, a blank line.
enum class Added { Key, Header, Blank, Foreign };

// Classify is run on a copy with an empty current section, so a key line matches by name whatever
// section it sits in.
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
    // A refused write yields no contents, which become empty bytes here and so fail the
    // byte-order-mark check.
    const QByteArray written = edited.Contents().value_or(QByteArray());
    if (!written.startsWith(kUtf8Mark))
        return QStringLiteral("written without the byte-order mark");
    if (!accepted)
        return written == *unchanged ? QString()
                                     : QStringLiteral("a refused write changed the file");
    const IniFile after = IniFile::FromBytes(written);

    // Read back: the key has its value, everything else reads as before.
    const QString expected = StoredValue(value);
    // The comparison is with StoredValue(value), the form the file keeps, and "(absent)" tells a
    // missing key apart from an empty value.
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
    // Common leading and trailing lines are trimmed, and tail is capped by size minus head so the
    // two never overlap. For example, 5 old lines and 6 new ones with an insert at index 2 give
    // head 2, tail 3, nothing removed and one line added.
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
        // When the last line had no ending and now gains one, with further lines written after it,
        // the old line is not counted as changed.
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
    // An edited key line must be replaced by exactly one key line, and no write may add two.
    if (keyLines > 1 || (keyLines == 0 && !removed.isEmpty()))
        return QStringLiteral("%1 lines of the key were written").arg(keyLines);

    // Setting the same value again changes nothing.
    IniFile again = IniFile::FromBytes(written);
    again.Write(section, key, value);
    if (again.Contents() != written)
        return QStringLiteral("setting the key again changed the file");
    return {};
}
