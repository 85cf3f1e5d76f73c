/*
 * Tests a host that replays a logged conversation. A transcript whose ">" lines are entries the
 * program sent, and whose other lines are the host's answers, is fed to a ReplayHost. A
 * HostConversation drives that host through HostEntry and StructuredQuery while a RecordingUi
 * collects the log. Each test checks the answers returned, then the host's state through
 * Remaining, SentEntries, Mismatch, AtEnd and Warning, and the log lines. A mismatch between what
 * is sent and what was recorded stops the replay for good and is logged behind the error prefix;
 * transcripts also come from files through FromFile and from the settings through
 * CreateHostAccess.
 */
#include "HostFakes.h"
#include "TestFolder.h"

#include "app/HostFactory.h"
#include "core/ScreenText.h"
#include "host/HostConversation.h"
#include "host/PnrQuery.h"
#include "host/ReplayHost.h"

#include <QTest>

#include <memory>

namespace {

// Converts a UTF-8 literal, so the non-ASCII error prefix and the test data compare correctly as
// QString.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A conversation playing a transcript; the replay host stays reachable for its checks.
struct Replay {
    // Delegates to the other constructor with a ReplayHost built over the in-memory transcript.
    explicit Replay(const QStringList& transcript)
        : Replay(std::make_unique<ReplayHost>(transcript)) {}
    // ui is declared before conversation, so it is already constructed when the conversation is
    // given it; reordering the fields would hand the conversation an unbuilt object.
    explicit Replay(std::unique_ptr<ReplayHost> replayHost) : conversation(ui) {
        // The raw pointer must be taken before the move, since replayHost is empty afterwards.
        host = replayHost.get();
        conversation.SetHost(std::move(replayHost));
    }
    RecordingUi ui;
    HostConversation conversation;
    // Non-owning; the conversation owns the host, so this stays valid only as long as the
    // conversation keeps it.
    ReplayHost* host = nullptr;
};

// The query answer the replay is expected to rebuild: the ten response lines of RecordedLoad, from
// index 4 to 13, joined with nothing between them.
const QString kPnrResponse =
    S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><GenPNRInfo><RecLoc>K7YT2M</RecLoc></GenPNRInfo>"
      "<AirSeg><Status>HK</Status></AirSeg></PNRBFRetrieve></AgencyPNRBFDisplay_7_8>");

// One load of a ticket list as the program logs it: the PNR query, a two-page list with an
// error line in between, and a ticket display.
QStringList RecordedLoad() {
    // Tests slice this list by index: 0 to 13 are the query and its answer, 14 starts the *HTE
    // list, 22 is the error line after the first *TE/, and 24 onward are the ticket display's
    // three lines. The first page ends with the continuation line ")<SOM/>", and the second page
    // repeats that page's last line.
    return {S(">Request"),
            S("<AgencyPNRBFDisplay_7_8>  <PNRBFRetrieveMods>    <CurrentPNR />  "
              "</PNRBFRetrieveMods>"),
            S("</AgencyPNRBFDisplay_7_8>"),
            S(">Response"),
            S("<AgencyPNRBFDisplay_7_8>"),
            S("<PNRBFRetrieve>"),
            S("<GenPNRInfo>"),
            S("<RecLoc>K7YT2M</RecLoc>"),
            S("</GenPNRInfo>"),
            S("<AirSeg>"),
            S("<Status>HK</Status>"),
            S("</AirSeg>"),
            S("</PNRBFRetrieve>"),
            S("</AgencyPNRBFDisplay_7_8>"),
            S(">*HTE"),
            S("<SOM/>TKT 0161234567890 DOE/JOHN"),
            S("TKT 0161234567891 DOE/JANE"),
            S(")<SOM/>"),
            S(">MD"),
            S("TKT 0161234567891 DOE/JANE"),
            S("TKT 0161234567892 DOE/JIM<EOM/>"),
            S(">*TE/0161234567890"),
            S("錯誤> Terminal lost"),
            S(">*TE/0161234567890"),
            S("<SOM/>TKT: 016 1234 567890     NAME: DOE/JOHN"),
            S("NAME REF: 1"),
            S("FOP:CHECK")};
}

// Log lines as the log window shows them: a text of several lines becomes several lines.
QStringList Flattened(const QStringList& log) {
    // A structured query is logged as one text of several lines; splitting each entry with
    // ResponseLines makes the log comparable line for line with a transcript.
    QStringList lines;
    for (const QString& text : log)
        lines += ResponseLines(text);
    return lines;
}

} // namespace

// QTest runs each slot, and feeds every slot the rows of the _data slot of the same name.
class TestReplayHost : public QObject {
    Q_OBJECT

  private slots:
    void playsEntriesAndPages();
    void pagesNotFollowed();
    void mismatchStops_data();
    void mismatchStops();
    void entryAfterTheEnd();
    void structuredQueryRebuildsXml();
    void structuredQueryMismatch();
    void errorLinesPassedOver();
    void recordedConversationReplays();
    void savedLogFileReplays_data();
    void savedLogFileReplays();
    void missingLogFile();
    void emptyTranscript();
    void laterErrorsNameTheirOwnCall();
    void cutOffTranscriptWarns_data();
    void cutOffTranscriptWarns();
    void cardNumbersComparedMasked_data();
    void cardNumbersComparedMasked();
};

// Remaining lists only the ">" entries, without their ">". Following pages, the conversation sends
// MD by itself at ")<SOM/>". The repeated first line "B" of the next page appears once, the
// continuation line is dropped, and each line ends with "\r\n".
void TestReplayHost::playsEntriesAndPages() {
    Replay r({S(">*HTE"), S("<SOM/>A"), S("B"), S(")<SOM/>"), S(">MD"), S("B"), S("C<EOM/>"),
              S(">*R"), S("1.1DOE/JOHN")});
    QCOMPARE(r.host->Remaining(), (QStringList{S("*HTE"), S("MD"), S("*R")}));
    QCOMPARE(r.conversation.HostEntry(S("*HTE"), true), S("<SOM/>A\r\nB\r\nC<EOM/>\r\n"));
    QCOMPARE(r.host->Remaining(), QStringList{S("*R")});
    QVERIFY(!r.host->AtEnd());
    QCOMPARE(r.conversation.HostEntry(S("*R"), true), S("1.1DOE/JOHN\r\n"));
    // MD counts as sent even though the test never asked for it; the conversation sent it while
    // following pages.
    QCOMPARE(r.host->SentEntries(), (QStringList{S("*HTE"), S("MD"), S("*R")}));
    QCOMPARE(r.host->Mismatch(), QString());
    QVERIFY(r.host->AtEnd());
    QCOMPARE(r.host->Remaining(), QStringList());
    // The conversation's own log is the transcript again.
    QCOMPARE(r.ui.log, (QStringList{S(">*HTE"), S("<SOM/>A"), S("B"), S(")<SOM/>"), S(">MD"),
                                    S("B"), S("C<EOM/>"), S(">*R"), S("1.1DOE/JOHN")}));
}

// Without paging, the ")<SOM/>" line is dropped and MD is never sent, so the replay waits at MD
// and is not at its end.
void TestReplayHost::pagesNotFollowed() {
    Replay r({S(">*HTE"), S("A"), S(")<SOM/>"), S(">MD"), S("B")});
    QCOMPARE(r.conversation.HostEntry(S("*HTE"), false), S("A\r\n"));
    QCOMPARE(r.host->SentEntries(), QStringList{S("*HTE")});
    QVERIFY(!r.host->AtEnd());
    QCOMPARE(r.host->Remaining(), QStringList{S("MD")});
}

// Each row differs from the recorded entry in one way: the entry, its case, or a trailing blank.
// Comparison does no trimming or case folding.
void TestReplayHost::mismatchStops_data() {
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("other entry") << S("*HTE") << S("*R");
    QTest::newRow("entry with other case") << S("*r") << S("*R");
    QTest::newRow("entry with a blank") << S("*R ") << S("*R");
}

void TestReplayHost::mismatchStops() {
    QFETCH(QString, sent);
    QFETCH(QString, expected);

    Replay r({S(">*R"), S("1.1DOE/JOHN"), S(">*HTE"), S("TKT 1")});
    // A mismatch answers with an empty string rather than throwing.
    QCOMPARE(r.conversation.HostEntry(sent, true), QString());

    const QString mismatch = r.host->Mismatch();
    // The message quotes both the recorded entry and the sent one.
    QVERIFY2(mismatch.contains(QLatin1Char('"') + expected + QLatin1Char('"')),
             qPrintable(mismatch));
    QVERIFY2(mismatch.contains(QLatin1Char('"') + sent + QLatin1Char('"')), qPrintable(mismatch));
    // Only the sent entry and the error line reach the log; nothing of the recorded answer.
    QCOMPARE(r.ui.log, (QStringList{QLatin1Char('>') + sent, S("錯誤> ") + mismatch}));

    // The replay stays stopped: even the expected entry gets nothing now.
    QCOMPARE(r.conversation.HostEntry(expected, true), QString());
    QCOMPARE(r.host->Mismatch(), mismatch);
    // Entries refused after the stop are still recorded as sent.
    QCOMPARE(r.host->SentEntries(), (QStringList{sent, expected}));
    QVERIFY(!r.host->AtEnd());
    // A mismatch consumes nothing, so both recorded entries are still remaining.
    QCOMPARE(r.host->Remaining(), (QStringList{S("*R"), S("*HTE")}));
}

// An entry sent after the last recorded one is a mismatch too, and its message quotes the sent
// entry.
void TestReplayHost::entryAfterTheEnd() {
    Replay r({S(">*R"), S("1.1DOE/JOHN")});
    r.conversation.HostEntry(S("*R"), true);
    QVERIFY(r.host->AtEnd());
    QCOMPARE(r.conversation.HostEntry(S("ER"), true), QString());
    QVERIFY2(r.host->Mismatch().contains(S("\"ER\"")), qPrintable(r.host->Mismatch()));
    QCOMPARE(r.ui.log.last(), S("錯誤> ") + r.host->Mismatch());
}

void TestReplayHost::structuredQueryRebuildsXml() {
    // The first 14 lines are the request and its response only, so the query alone plays the whole
    // transcript.
    const QStringList transcript = RecordedLoad().mid(0, 14);
    Replay r(transcript);
    QCOMPARE(r.conversation.StructuredQuery(kCurrentPnrRequest), kPnrResponse);
    // A structured query shows up under the entry name "Request".
    QCOMPARE(r.host->SentEntries(), QStringList{S("Request")});
    QCOMPARE(r.host->Mismatch(), QString());
    QVERIFY(r.host->AtEnd());
    // Logged again, the query gives the transcript's lines back.
    QCOMPARE(Flattened(r.ui.log), transcript);
}

void TestReplayHost::structuredQueryMismatch() {
    {
        // Another request than the recorded one.
        Replay r(RecordedLoad());
        // The message carries both the request sent and the recorded request XML, so the two can
        // be compared from the log.
        QCOMPARE(r.conversation.StructuredQuery(S("<PNRBFRetrieveMods/>")), QString());
        QVERIFY2(r.host->Mismatch().contains(S("<PNRBFRetrieveMods/>")),
                 qPrintable(r.host->Mismatch()));
        QVERIFY(r.host->Mismatch().contains(S("<CurrentPNR />")));
    }
    {
        // An entry where the query was recorded.
        Replay r(RecordedLoad());
        // An entry sent where a query was recorded names the recorded "Request" and the sent
        // entry.
        QCOMPARE(r.conversation.HostEntry(S("*HTE"), true), QString());
        QVERIFY(r.host->Mismatch().contains(S("\"Request\"")));
        QVERIFY(r.host->Mismatch().contains(S("\"*HTE\"")));
    }
    {
        // A query where an entry was recorded.
        Replay r({S(">*R"), S("1.1DOE/JOHN")});
        // A query sent where an entry was recorded names the recorded entry, and the message is
        // logged like any other.
        QCOMPARE(r.conversation.StructuredQuery(kCurrentPnrRequest), QString());
        QVERIFY(r.host->Mismatch().contains(S("\"*R\"")));
        QCOMPARE(r.ui.log.last(), S("錯誤> ") + r.host->Mismatch());
    }
}

void TestReplayHost::errorLinesPassedOver() {
    // Index 14 starts at the *HTE entry, so the query is not part of this transcript.
    Replay r(RecordedLoad().mid(14));
    // The line repeated at the top of the second page appears once.
    QCOMPARE(r.conversation.HostEntry(S("*HTE"), true),
             S("<SOM/>TKT 0161234567890 DOE/JOHN\r\nTKT 0161234567891 DOE/JANE\r\n"
               "TKT 0161234567892 DOE/JIM<EOM/>\r\n"));
    // The first *TE/ of the log failed and got nothing; it is replayed as an empty answer.
    QCOMPARE(r.conversation.HostEntry(S("*TE/0161234567890"), false), QString());
    QCOMPARE(r.conversation.HostEntry(S("*TE/0161234567890"), false),
             S("<SOM/>TKT: 016 1234 567890     NAME: DOE/JOHN\r\nNAME REF: 1\r\nFOP:CHECK\r\n"));
    // The error line is passed over without a mismatch, and no error-prefixed line is logged
    // during the replay.
    QVERIFY(r.host->AtEnd());
    QCOMPARE(r.host->Mismatch(), QString());
    QVERIFY(!r.ui.log.join(QLatin1Char('\n')).contains(S("錯誤")));
}

// What the program logs of a conversation, played back, gives the same answers and the
// same log again.
void TestReplayHost::recordedConversationReplays() {
    // Records a conversation through a scripted host and then replays the recorded log. The round
    // trip must give the same three answers and an identical log.
    RecordingUi recordUi;
    HostConversation recorder(recordUi);
    auto scripted = std::make_unique<ScriptedHost>(
        QList<QStringList>{{S("<SOM/>A"), S("B"), S(")<SOM/>")}, {S("B"), S("C")}, {S("D")}});
    // The answer the scripted host gives to the structured query.
    scripted->queryResponse = kPnrResponse;
    recorder.SetHost(std::move(scripted));
    const QString pnr = recorder.StructuredQuery(kCurrentPnrRequest);
    const QString list = recorder.HostEntry(S("*HTE"), true);
    const QString display = recorder.HostEntry(S("*TE/0161234567890"), false);

    Replay r(recordUi.log);
    QCOMPARE(r.conversation.StructuredQuery(kCurrentPnrRequest), pnr);
    QCOMPARE(r.conversation.HostEntry(S("*HTE"), true), list);
    QCOMPARE(r.conversation.HostEntry(S("*TE/0161234567890"), false), display);
    QCOMPARE(r.host->Mismatch(), QString());
    QVERIFY(r.host->AtEnd());
    QCOMPARE(r.ui.log, recordUi.log);
}

// The same transcript saved with CRLF, with CRLF and a byte-order mark, and with LF only; each
// must parse to the same entries.
void TestReplayHost::savedLogFileReplays_data() {
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("as the program saves it") << false << S("\r\n");
    QTest::newRow("with a byte-order mark") << true << S("\r\n");
    QTest::newRow("line feeds only") << false << S("\n");
}

void TestReplayHost::savedLogFileReplays() {
    QFETCH(bool, byteOrderMark);
    QFETCH(QString, lineBreak);

    TestFolder folder;
    // The trailing line break completes the last line; without it, FromFile warns of a cut-off
    // transcript (see cutOffTranscriptWarns).
    folder.Write(S("vardex.log"), RecordedLoad().join(lineBreak) + lineBreak, byteOrderMark);

    Replay r(ReplayHost::FromFile(folder.FilePath(S("vardex.log"))));
    // Both *TE/ entries are listed, the failed one included; the error line between them is not an
    // entry.
    QCOMPARE(r.host->Remaining(), (QStringList{S("Request"), S("*HTE"), S("MD"),
                                               S("*TE/0161234567890"), S("*TE/0161234567890")}));
    QCOMPARE(r.conversation.StructuredQuery(kCurrentPnrRequest), kPnrResponse);
    // There are 3 lines: two from the first page and one new line from the second; the overlap and
    // the continuation line are dropped.
    QCOMPARE(ResponseLines(r.conversation.HostEntry(S("*HTE"), true)).size(), 3);
    // The first *TE/ is answered empty because of the error line that follows it in the log.
    r.conversation.HostEntry(S("*TE/0161234567890"), false);
    // Index 24 onward is the display's three lines, which the second *TE/ must give back
    // unchanged.
    QCOMPARE(ResponseLines(r.conversation.HostEntry(S("*TE/0161234567890"), false)),
             RecordedLoad().mid(24));
    QCOMPARE(r.host->Mismatch(), QString());
    QVERIFY(r.host->AtEnd());
}

void TestReplayHost::missingLogFile() {
    TestFolder folder;
    const QString path = folder.FilePath(S("absent.log"));
    // FromFile throws HostError for a file that does not exist.
    QVERIFY_THROWS_EXCEPTION(HostError, ReplayHost::FromFile(path));

    // Chosen in the settings, a missing transcript leaves the program without a host.
    QString failure;
    // Through the settings, the same failure does not throw: a NoHost is returned, and the failure
    // text names the path.
    auto host = CreateHostAccess({S("replay"), QString(), 0, path}, &failure);
    QVERIFY(failure.contains(path));
    QVERIFY(dynamic_cast<NoHost*>(host.get()) != nullptr);
}

// An empty transcript is at its end from the start, so the first entry is a mismatch, yet it is
// still recorded as sent.
void TestReplayHost::emptyTranscript() {
    Replay r(QStringList{});
    QVERIFY(r.host->AtEnd());
    QCOMPARE(r.conversation.HostEntry(S("*R"), true), QString());
    QVERIFY(!r.host->Mismatch().isEmpty());
    QCOMPARE(r.host->SentEntries(), QStringList{S("*R")});
}

// After the first mismatch the replay stays stopped, but each later call's error names what
// that call sent: the log reads as what happened, not as one message over and over.
void TestReplayHost::laterErrorsNameTheirOwnCall() {
    // The first call sends *HTE where *R was recorded. Its message stays in Mismatch, and each
    // later call logs a message of its own.
    Replay r({S(">*R"), S("1.1DOE/JOHN"), S(">*HTE"), S("TKT 1")});
    r.conversation.HostEntry(S("*HTE"), true);
    const QString first = r.host->Mismatch();
    r.conversation.HostEntry(S("*R"), true);
    const QString second = r.ui.log.last();
    r.conversation.StructuredQuery(kCurrentPnrRequest);
    const QString third = r.ui.log.last();

    QCOMPARE(r.host->Mismatch(), first);
    QVERIFY2(second.startsWith(S("錯誤> ")), qPrintable(second));
    QVERIFY2(second.contains(S("\"*R\"")), qPrintable(second));
    QVERIFY2(!second.contains(first), qPrintable(second));
    // The message of a refused query says "structured query" rather than quoting an entry.
    QVERIFY2(third.contains(S("structured query")), qPrintable(third));
    QVERIFY2(third != second && !third.contains(first), qPrintable(third));
}

// The warning column holds a piece of the expected warning, and an empty value demands no warning.
// The entries column holds what Remaining must list despite the cut.
void TestReplayHost::cutOffTranscriptWarns_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning"); // a piece of it; empty: no warning
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("whole") << QByteArray(">*R\r\n1.1DOE/JOHN\r\n") << QString()
                           << QStringList{S("*R")};
    QTest::newRow("empty") << QByteArray() << QString() << QStringList();
    // The bytes end inside the answer to *HTE. Its entry is still listed, and the warning says the
    // file ends in the middle of a line.
    QTest::newRow("last line unfinished")
        << QByteArray(">*R\r\n1.1DOE/JOHN\r\n>*HTE\r\nTKT 01612") << S("middle of a line")
        << QStringList{S("*R"), S("*HTE")};
    // A lone "\r" at the end counts as a cut, not as a line break.
    QTest::newRow("cut in a line break")
        << QByteArray(">*R\r\n1.1DOE/JOHN\r") << S("middle of a line") << QStringList{S("*R")};
    // A request with no ">Response" part after it is listed as "Request", and the warning mentions
    // the structured query.
    QTest::newRow("query without its answer")
        << QByteArray(">*R\r\n1.1DOE/JOHN\r\n>Request\r\n<AgencyPNRBFDisplay_7_8>\r\n")
        << S("structured query") << QStringList{S("*R"), S("Request")};
}

// A transcript cut off (a copy interrupted, a full disk) still plays what it holds, but says so.
void TestReplayHost::cutOffTranscriptWarns() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    QFETCH(QStringList, entries);
    TestFolder folder;
    folder.WriteBytes(S("replay.log"), bytes);
    // FromFile reads the bytes as written, with no trailing line break added.
    const auto host = ReplayHost::FromFile(folder.FilePath(S("replay.log")));
    QCOMPARE(host->Remaining(), entries);
    if (warning.isEmpty())
        QCOMPARE(host->Warning(), QString());
    else
        QVERIFY2(host->Warning().contains(warning), qPrintable(host->Warning()));
}

// In the masked form, the first six and last four digits of the card are kept and the middle six
// are X. The sent entry is masked the same way before comparison, so a full number recorded in
// full also matches. A different card or expiry still mismatches.
void TestReplayHost::cardNumbersComparedMasked_data() {
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("matches");
    QTest::newRow("saved log, masked")
        << S("F-CCVI411111XXXXXX1111/D1226") << S("F-CCVI4111111111111111/D1226") << true;
    QTest::newRow("written in full")
        << S("F-CCVI4111111111111111/D1226") << S("F-CCVI4111111111111111/D1226") << true;
    QTest::newRow("another card") << S("F-CCVI411111XXXXXX1111/D1226")
                                  << S("F-CCMC5555555555554444/D1226") << false;
    QTest::newRow("another expiry")
        << S("F-CCVI411111XXXXXX1111/D1226") << S("F-CCVI4111111111111111/D1227") << false;
    // Not a card where it stands: compared digit for digit.
    QTest::newRow("ticket number") << S("*TE/1602401384757") << S("*TE/1602401384757") << true;
    // After *TE/ no masking applies, so X in a recorded ticket number never matches digits.
    QTest::newRow("ticket shaped like a mask")
        << S("*TE/160240XXX4757") << S("*TE/1602401384757") << false;
}

// A saved log holds card numbers masked: the program's entries are masked the same way before
// they are compared, so the log replays; and the error names the card masked too.
void TestReplayHost::cardNumbersComparedMasked() {
    QFETCH(QString, recorded);
    QFETCH(QString, sent);
    QFETCH(bool, matches);
    Replay r({QLatin1Char('>') + recorded, S("OK")});
    QCOMPARE(r.conversation.HostEntry(sent, true), matches ? S("OK\r\n") : QString());
    QCOMPARE(r.host->Mismatch().isEmpty(), matches);
    // Whether the row matches or not, the full card number never appears in the error message.
    QVERIFY2(!r.host->Mismatch().contains(S("4111111111111111")), qPrintable(r.host->Mismatch()));
    // SentEntries keeps the entry exactly as sent, not masked.
    QCOMPARE(r.host->SentEntries(), QStringList{sent});
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestReplayHost)
#include "tst_replayhost.moc"
