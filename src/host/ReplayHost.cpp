#include "host/ReplayHost.h"

#include "core/CardMask.h"
#include "core/WholeFile.h"
#include "host/HostConversation.h"

#include <QFile>

ReplayHost::ReplayHost(const QStringList& transcriptLines) {
    // One log line may hold several lines (the XML of a structured query); the log window and
    // the saved file show them as separate lines, and so they are read here.
    QStringList lines;
    for (const QString& text : transcriptLines) {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines += t.split(QLatin1Char('\n'));
    }
    enum class Block { None, Entry, Request, Response } block = Block::None;
    for (const QString& line : lines) {
        if (line.startsWith(HostConversation::kErrorPrefix))
            continue;
        if (line == QLatin1String(">Request")) {
            steps_.append({QStringLiteral("Request"), {}, {}, {}});
            block = Block::Request;
        } else if (line == QLatin1String(">Response") && block == Block::Request) {
            block = Block::Response;
        } else if (line.startsWith(QLatin1Char('>'))) {
            steps_.append({line.mid(1), {}, {}, {}});
            block = Block::Entry;
        } else if (block == Block::Entry) {
            steps_.last().lines.append(line);
        } else if (block == Block::Request) {
            steps_.last().request += line;
        } else if (block == Block::Response) {
            steps_.last().response += line;
        }
    }
    // A structured query whose answer is missing: the transcript was cut off after the request.
    if (block == Block::Request)
        warning_ =
            QStringLiteral("Replay: the transcript ends in the middle of a structured query");
}

std::unique_ptr<ReplayHost> ReplayHost::FromFile(const QString& path) {
    QString error;
    const std::optional<QByteArray> bytes =
        ReadWholeFile(path, QStringLiteral("the transcript"), &error);
    if (!bytes)
        throw HostError(error);
    QString text = QString::fromUtf8(*bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The program ends every line it logs with a line break: a file without one at its end was
    // cut off in the middle of its last line (a copy interrupted, a disk that filled up).
    const bool cutOff = !text.isEmpty() && !text.endsWith(QLatin1Char('\n'));
    if (!cutOff)
        text.chop(1);
    auto host = std::make_unique<ReplayHost>(text.split(QLatin1Char('\n')));
    if (cutOff && host->warning_.isEmpty())
        host->warning_ = QStringLiteral("Replay: the transcript %1 ends in the middle of a line; "
                                        "it may have been cut off")
                             .arg(path);
    return host;
}

void ReplayHost::Fail(const QString& message) {
    if (mismatch_.isEmpty())
        mismatch_ = message;
    throw HostError(message);
}

void ReplayHost::MakeEntry(const QString& wrapped) {
    const QString entry = UnwrapFormat(wrapped);
    sent_.append(entry);
    page_.clear();
    // What the program sends and what the transcript holds are compared as the log shows them,
    // card numbers masked: a saved log replays, and so does a transcript written in full.
    const QString shown = MaskCardNumbers(entry);
    if (!mismatch_.isEmpty())
        Fail(QStringLiteral("Replay: stopped at an earlier mismatch; sent \"%1\"").arg(shown));
    if (AtEnd())
        Fail(QStringLiteral("Replay: the transcript has ended; sent \"%1\"").arg(shown));
    const Step& step = steps_[next_];
    if (MaskCardNumbers(step.entry) != shown)
        Fail(QStringLiteral("Replay: expected \"%1\", sent \"%2\"")
                 .arg(MaskCardNumbers(step.entry), shown));
    page_ = step.lines;
    ++next_;
}

int ReplayHost::NumResponseLines() {
    return int(page_.size());
}

QString ReplayHost::ResponseLine(int index) {
    if (index < 0 || index >= page_.size())
        throw HostError(QStringLiteral("Replay: no response line %1").arg(index));
    return page_[index];
}

QString ReplayHost::ExecuteXMLQuery(const QString& request, const QString&) {
    sent_.append(QStringLiteral("Request"));
    if (!mismatch_.isEmpty())
        Fail(QStringLiteral("Replay: stopped at an earlier mismatch; sent a structured query"));
    if (AtEnd())
        Fail(QStringLiteral("Replay: the transcript has ended; sent a structured query"));
    const Step& step = steps_[next_];
    if (step.entry != QLatin1String("Request"))
        Fail(QStringLiteral("Replay: expected \"%1\", sent a structured query").arg(step.entry));
    QString sentRequest = request;
    sentRequest.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    sentRequest = MaskCardNumbers(sentRequest);
    const QString expected = MaskCardNumbers(step.request);
    if (expected != sentRequest)
        Fail(QStringLiteral("Replay: expected the request \"%1\", sent \"%2\"")
                 .arg(expected, sentRequest));
    ++next_;
    return step.response;
}

QStringList ReplayHost::Remaining() const {
    QStringList rest;
    for (qsizetype i = next_; i < steps_.size(); ++i)
        rest.append(steps_[i].entry);
    return rest;
}
