#include "core/CardMask.h"

namespace {

constexpr qsizetype kShortestCard = 13;
constexpr qsizetype kLongestCard = 19;
constexpr qsizetype kKeptFirst = 6;
constexpr qsizetype kKeptLast = 4;
// How far back an XML tag's name is looked for; names of the host's elements are short.
constexpr qsizetype kTagLookBack = 256;

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool IsNameChar(QChar c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.') || c == QLatin1Char(':');
}

// "CC" and two letters directly before `at`.
bool AfterCardTypeCode(const QString& text, qsizetype at) {
    if (at < 4)
        return false;
    return text[at - 4].toUpper() == QLatin1Char('C') &&
           text[at - 3].toUpper() == QLatin1Char('C') && IsAsciiLetter(text[at - 2]) &&
           IsAsciiLetter(text[at - 1]);
}

// "FOP", then nothing but blanks, dots, colons and hyphens, directly before `at`.
bool AfterFopLabel(const QString& text, qsizetype at) {
    qsizetype i = at;
    while (i > 0 && (text[i - 1] == QLatin1Char(' ') || text[i - 1] == QLatin1Char('.') ||
                     text[i - 1] == QLatin1Char(':') || text[i - 1] == QLatin1Char('-')))
        --i;
    if (i < 3 || text.mid(i - 3, 3).compare(QLatin1String("FOP"), Qt::CaseInsensitive) != 0)
        return false;
    // "FOP" as a word of its own, not the end of a longer one.
    return i == 3 || !IsAsciiLetter(text[i - 4]);
}

bool IsCardFieldName(QStringView name) {
    // A namespace prefix does not change what the field holds.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    return name.startsWith(QLatin1String("CC"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("card"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("acct"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("account"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("fop"), Qt::CaseInsensitive);
}

// The name of the element whose tag opens at `lt` (the position of its "<").
QStringView TagName(const QString& text, qsizetype lt) {
    qsizetype end = lt + 1;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    return QStringView(text).mid(lt + 1, end - lt - 1);
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ');
}

// The digits at [from, to) are the whole value of a card-named XML element (blanks around them
// allowed) or attribute.
bool InCardField(const QString& text, qsizetype from, qsizetype to) {
    const qsizetype lt = text.lastIndexOf(QLatin1Char('<'), from - 1);
    if (lt < 0 || lt < from - kTagLookBack || lt + 1 >= text.size())
        return false;
    const QChar first = text[lt + 1];
    if (first == QLatin1Char('/') || first == QLatin1Char('?') || first == QLatin1Char('!'))
        return false; // a closing tag, a declaration, a comment
    const QStringView element = TagName(text, lt);
    const qsizetype gt = text.indexOf(QLatin1Char('>'), lt);
    if (gt >= 0 && gt < from) {
        // Element content: <Name ...> digits </
        for (qsizetype i = gt + 1; i < from; ++i) {
            if (!IsBlank(text[i]))
                return false;
        }
        qsizetype after = to;
        while (after < text.size() && IsBlank(text[after]))
            ++after;
        return after < text.size() && text[after] == QLatin1Char('<') && IsCardFieldName(element);
    }
    // Inside the tag: an attribute's quoted value, Name="digits".
    if (from < 2 || to >= text.size())
        return false;
    const QChar quote = text[from - 1];
    if ((quote != QLatin1Char('"') && quote != QLatin1Char('\'')) || text[to] != quote ||
        text[from - 2] != QLatin1Char('='))
        return false;
    qsizetype nameStart = from - 2;
    while (nameStart > lt && IsNameChar(text[nameStart - 1]))
        --nameStart;
    const QStringView attribute = QStringView(text).mid(nameStart, from - 2 - nameStart);
    return IsCardFieldName(attribute) || IsCardFieldName(element);
}

} // namespace

bool PassesLuhn(QStringView digits) {
    if (digits.isEmpty())
        return false;
    int sum = 0;
    bool doubled = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (!IsAsciiDigit(digits[i]))
            return false;
        int d = digits[i].unicode() - u'0';
        if (doubled) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

QString MaskCardNumbers(const QString& text) {
    QString masked;
    qsizetype copied = 0; // text before this position is in `masked` already
    qsizetype i = 0;
    while (i < text.size()) {
        if (!IsAsciiDigit(text[i])) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        while (i < text.size() && IsAsciiDigit(text[i]))
            ++i;
        const qsizetype length = i - from;
        if (length < kShortestCard || length > kLongestCard)
            continue;
        if (!(AfterCardTypeCode(text, from) || AfterFopLabel(text, from) ||
              InCardField(text, from, i)))
            continue;
        if (!PassesLuhn(QStringView(text).mid(from, length)))
            continue;
        if (masked.isEmpty())
            masked.reserve(text.size());
        masked += QStringView(text).mid(copied, from + kKeptFirst - copied);
        masked += QString(length - kKeptFirst - kKeptLast, QLatin1Char('X'));
        copied = i - kKeptLast;
    }
    if (copied == 0)
        return text;
    masked += QStringView(text).mid(copied);
    return masked;
}
