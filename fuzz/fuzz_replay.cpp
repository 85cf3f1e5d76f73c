// The replay log reader, by its promise: a session logged against a live host, saved as the log
// file is saved, and replayed from that file gives the program the same answers.
//
// The input's first line is the session: entries separated by "|", "?" for the current-PNR
// query. The rest is the live host's script (ScriptedHost): pages separated by form feeds.
#include "FuzzHosts.h"

#include "core/CardMask.h"
#include "host/PnrQuery.h"
#include "host/ReplayHost.h"

#include <QFile>

namespace {

const QString kQuery = QStringLiteral("?");

// One step of the session, as the conversation is asked it.
QString Ask(HostConversation& host, const QString& entry) {
    if (entry == kQuery)
        return host.StructuredQuery(kCurrentPnrRequest);
    return host.HostEntry(entry, true);
}

// The log file as the program saves it: every logged line, card numbers masked, its own line
// breaks as LF and each line ended by CR LF, in UTF-8.
QByteArray SavedLog(const QStringList& logged) {
    QByteArray bytes;
    for (const QString& text : logged) {
        QString line = MaskCardNumbers(text);
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        bytes += line.toUtf8() + "\r\n";
    }
    return bytes;
}

// The live host as the saved log holds it: each response line and each query answer with its
// card numbers masked, as they were logged. The replay can give no more than this.
class MaskedHost final : public HostAccess {
  public:
    explicit MaskedHost(const QString& script) : host_(script) {}
    void MakeEntry(const QString& entry) override { host_.MakeEntry(entry); }
    int NumResponseLines() override { return host_.NumResponseLines(); }
    QString ResponseLine(int index) override { return MaskCardNumbers(host_.ResponseLine(index)); }
    QString ExecuteXMLQuery(const QString& request, const QString& options) override {
        return MaskCardNumbers(host_.ExecuteXMLQuery(request, options));
    }

  private:
    ScriptedHost host_;
};

// A transcript cannot tell an entry from a response line that begins like a logged entry (">")
// or like the program's own error lines; no host answer does.
bool LooksLikeLogMarker(const QString& line) {
    return line.startsWith(QLatin1Char('>')) || line.startsWith(HostConversation::kErrorPrefix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    if (firstEnd < 0)
        return 0;
    const QStringList session = text.left(firstEnd).split(QLatin1Char('|')).mid(0, 16);
    const QString script = text.mid(firstEnd + 1);
    for (const QString& entry : session) {
        // The log's own words and line breaks are no entries the program sends.
        if (entry == QLatin1String("Request") || entry == QLatin1String("Response") ||
            entry.contains(QLatin1Char('\r')))
            return 0;
    }
    for (const QString& page : script.split(QLatin1Char('\f'))) {
        for (const QString& line : FuzzLines(page)) {
            if (LooksLikeLogMarker(line) || line.contains(QLatin1Char('\r')))
                return 0;
        }
    }

    // Live: every answer kept, up to the first step that failed (logged as an error).
    RecordingUi live;
    QStringList answers;
    bool liveFailed = false;
    {
        HostConversation host(live);
        host.SetHost(std::make_unique<ScriptedHost>(script));
        for (const QString& entry : session) {
            const qsizetype logged = live.log.size();
            answers.append(Ask(host, entry));
            for (qsizetype i = logged; i < live.log.size(); ++i)
                liveFailed = liveFailed || live.log[i].startsWith(HostConversation::kErrorPrefix);
            if (liveFailed)
                break;
        }
    }

    // What the replay must answer: the live answers as read from masked lines. A card number
    // stands in its context on the host's line; the answer may have lost that context (tags
    // taken out, lines joined), so masking the answer afterwards is not the same.
    QStringList expected;
    {
        RecordingUi masked;
        HostConversation host(masked);
        host.SetHost(std::make_unique<MaskedHost>(script));
        for (qsizetype i = 0; i < answers.size(); ++i)
            expected.append(Ask(host, session[i]));
    }
    const QString path = ScratchFolder() + QLatin1Char('/') + QStringLiteral("vardex.log");
    {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "log file opens");
        file.write(SavedLog(live.log));
    }

    RecordingUi replayed;
    HostConversation host(replayed);
    auto replay = ReplayHost::FromFile(path);
    ReplayHost& transcript = *replay;
    host.SetHost(std::move(replay));
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QString answer = Ask(host, session[i]);
        Require(answer == expected[i], "the replay answers as the live host did",
                session[i] + QLatin1String(":\n") + expected[i] + QLatin1String("\n----\n") +
                    answer + QLatin1String("\n") + transcript.Mismatch());
        if (session[i] == kQuery)
            Require(ReadCurrentPnr(answer).outcome == ReadCurrentPnr(answers[i]).outcome,
                    "the replayed PNR reads as the live one");
    }
    // A live step that failed half-way (a further page that never came) cannot be followed to
    // its end; up to it, the transcript must have been followed.
    Require(liveFailed || transcript.Mismatch().isEmpty(), "no mismatch replaying the session",
            transcript.Mismatch());
    return 0;
}
