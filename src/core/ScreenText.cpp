#include "core/ScreenText.h"

QString UnwrapFormat(const QString& wrapped) {
    static const QString open = QStringLiteral("<FORMAT>");
    static const QString close = QStringLiteral("</FORMAT>");
    if (wrapped.startsWith(open) && wrapped.endsWith(close))
        return wrapped.mid(open.size(), wrapped.size() - open.size() - close.size());
    return wrapped;
}

namespace {
// The key under which a line is remembered for the duplicate test, which ignores letter case.
// Host screens are upper case, so most lines are their own key and cost no copy.
QString DuplicateKey(const QString& line) {
    for (const QChar c : line) {
        if (c.isLower())
            return line.toUpper();
    }
    return line;
}
} // namespace

void PageJoiner::NextPage() {
    laterPage_ = true;
    newLineSeen_ = false;
}

void PageJoiner::Add(const QString& line) {
    if (line == kContinuationLine)
        return;
    const QString key = DuplicateKey(line);
    const bool known = seen_.contains(key);
    if (laterPage_ && !newLineSeen_ && known)
        return;
    if (laterPage_ && !known)
        newLineSeen_ = true;
    lines_.append(line);
    seen_.insert(key);
}

QString WithoutStartTag(const QString& line) {
    return line.startsWith(kStartOfMessage) ? line.mid(kStartOfMessage.size()) : line;
}

QString CleanScreenText(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("<SOM/>"), QStringLiteral(">"));
    s.replace(QStringLiteral("<EOM/>"), QStringLiteral("<"));
    s.replace(QStringLiteral("<TABSTOP/>"), QStringLiteral(";"));
    s.replace(QStringLiteral("<CARRIAGE_RETURN/>"), QString());
    s.replace(QStringLiteral("<PILLOW/>"), QStringLiteral("@"));
    s.replace(QStringLiteral("--"), QStringLiteral("_"));
    s.replace(QStringLiteral("//"), QStringLiteral("@"));
    return s;
}

QString PadScreenLines(const QString& response) {
    // The host's last row is the entry line of the screen; it is not part of what is sent back.
    QStringList lines = ResponseLines(response);
    if (!lines.isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line = CleanScreenText(line);
    return JoinScreenLines(lines);
}

QString JoinScreenLines(const QStringList& plainLines) {
    QString screen;
    for (qsizetype i = 0; i < plainLines.size(); ++i) {
        if (i == 0)
            screen += plainLines[i].mid(1).leftJustified(63);
        else
            screen += plainLines[i].leftJustified(64);
    }
    return screen;
}

QString BreakTags(const QString& text) {
    // Built in one pass: inserting into the text at every pair would move its whole tail each
    // time, and a large XML answer has a pair at nearly every tag.
    const QStringView pair = u"><";
    QString broken;
    broken.reserve(text.size() + text.count(pair) * 2);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(pair); at >= 0; at = text.indexOf(pair, from)) {
        broken += QStringView(text).mid(from, at + 1 - from);
        broken += QLatin1String("\r\n");
        from = at + 1;
    }
    broken += QStringView(text).mid(from);
    return broken;
}

namespace {

// A raw row shorter than the screen ends in the row-end tag; no field read at columns reaches
// past it.
QStringView RowText(const QString& line) {
    const qsizetype end = line.indexOf(kEndOfRow);
    return end < 0 ? QStringView(line) : QStringView(line).left(end);
}

} // namespace

QString Cols(const QString& line, int a, int b) {
    if (a < 1 || b < a)
        return {};
    return RowText(line).mid(a - 1, b - a + 1).toString();
}

QString ColsFrom(const QString& line, int a) {
    return RowText(line).mid(a < 1 ? 0 : a - 1).toString();
}

QStringList ResponseLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.isEmpty())
        return {};
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

QStringList SplitText(const QString& text, const QString& separator) {
    if (text.isEmpty())
        return {};
    return text.split(separator);
}

QString WithoutMessageTags(const QString& response) {
    QString text = response;
    text.remove(kStartOfMessage);
    text.remove(kEndOfRow);
    return text;
}

QString AnswerText(const QString& response) {
    return WithoutMessageTags(response)
        .replace(QStringLiteral("<TABSTOP/>"), QStringLiteral(";"))
        .trimmed();
}
