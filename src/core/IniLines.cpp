/*
 * Turns a settings file's bytes into text and lines. Decode picks the encoding from a byte-order
 * mark, or UTF-8 without one, and calls the text clean only when it encodes back to the very same
 * bytes. SplitLines cuts that text into lines that keep their own ends, and Classify, called line
 * by line with a running section name, marks each one as a header, a key or other. SameName and
 * TrimBlanks hold the name rules the classifier uses, and StoredValue makes any value fit on one
 * line.
 */
#include "core/IniLines.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace ini_lines {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Folding keeps the length, so unequal sizes can never match; "Color" and "COLOR" match.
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

// Only space and tab count, unlike QString::trimmed, which would also strip line breaks and other
// whitespace.
QString TrimBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

void Classify(Line& line, QString& section) {
    // Works on the readable text, so a NUL or a stray mark neither hides a "[" nor splits a name.
    const QString s = line.Readable();
    line.kind = LineKind::Other;
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    if (i == s.size() || s[i] == QLatin1Char(';') || s[i] == QLatin1Char('#'))
        return;
    if (s[i] == QLatin1Char('[')) {
        // The name ends at the first "]" after the "[": "[a]b]" names section "a".
        const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            return;
        line.kind = LineKind::Header;
        line.section = TrimBlanks(s.mid(i + 1, close - i - 1));
        section = line.section;
        return;
    }
    const qsizetype eq = s.indexOf(QLatin1Char('='), i);
    // One test covers both cases: -1 when there is no "=", and i when "=" is the first non-blank
    // character, as in " =x".
    if (eq <= i)
        return;
    line.kind = LineKind::Key;
    line.section = section;
    // Only the key is kept: "  Name = v" gives the key "Name".
    line.key = TrimBlanks(s.mid(i, eq - i));
}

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
        // The end is what lies between the line's text and i. For "a\r\nb", i moves from 1 to 2,
        // the end is "\r\n", and "b" follows with an empty end.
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

Decoded Decode(const QByteArray& bytes) {
    QStringDecoder decode(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    Decoded d;
    d.text = decode(bytes);
    // Clean means the text encodes back to the very same bytes: nothing was replaced, dropped
    // or guessed.
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    // The decoder leaves the mark out of the text, so the encoder writes one back only when the
    // bytes began with one.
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
    // CR LF is replaced before a lone CR or LF; otherwise "a\r\nb" would become "a#13#10#13#10b"
    // instead of "a#13#10b".
    s.replace(QLatin1String("\r\n"), QLatin1String("#13#10"));
    s.replace(QLatin1Char('\r'), QLatin1String("#13#10"));
    s.replace(QLatin1Char('\n'), QLatin1String("#13#10"));
    // Blanks at either end would not be read back: the reader trims them.
    return TrimBlanks(s);
}

} // namespace ini_lines
