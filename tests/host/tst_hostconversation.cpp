/*
 * Exercises HostConversation against a scripted fake host and a recording UI, checking what each
 * request returns, what reaches the host and what is logged. Each test builds a Rig: the
 * conversation takes ownership of a ScriptedHost, and the Rig keeps a raw pointer to set the
 * host's failure switches and read its sent list and counters. HostEntry sends an entry and, when
 * following pages, sends "MD" for each page that ends with the continuation line, joins the lines
 * with CRLF and drops the known lines that start each later page. Other tests cover sign-in,
 * missing or released hosts, failures and cancels part-way through paging, nested requests, the
 * page cap, the retries of "ER" in EndTransaction, and the request and response that
 * StructuredQuery logs.
 */
#include "HostFakes.h"

#include "core/ScreenText.h"
#include "host/HostConversation.h"
#include "host/PnrQuery.h"
#include "host/ReplayHost.h"

#include <QTest>

#include <memory>

namespace {

using Pages = QList<QStringList>;

// Short alias for the continuation line. Several rows write the literal ")<SOM/>" in its place,
// and the conversation treats it the same way: a page that ends with it is followed by an MD.
const QString kCont = kContinuationLine;

// Builds the QString from UTF-8 so that the non-ASCII error prefix in the expected log lines
// compares correctly.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A conversation on a scripted host that watches the given window side.
struct Rig {
    // The conversation is built on ui, so ui must be declared before conversation, as it is.
    // SetHost takes ownership of the scripted host.
    explicit Rig(Pages pages) : conversation(ui) {
        auto scripted = std::make_unique<ScriptedHost>(std::move(pages), &ui);
        host = scripted.get();
        conversation.SetHost(std::move(scripted));
    }
    // Records the log lines, status texts, busy changes, sign-in boxes and event turns that the
    // tests compare.
    RecordingUi ui;
    HostConversation conversation;
    // Non-owning. It is valid only while the conversation still holds the host, which is why
    // releasedHost clears it after ReleaseHost.
    ScriptedHost* host = nullptr;
};

// The log of one entry whose pages were all read: the entry, then every page in full with
// ">MD" before each further page.
QStringList LogOfPages(const QString& entry, const Pages& pages, qsizetype pagesRead) {
    // Pages are logged whole, with continuation lines and repeated tails, unlike the returned
    // text. Example: entry *HTE with pages {A, kCont} and {B} and pagesRead 2 gives >*HTE, A,
    // kCont, >MD, B.
    QStringList log{QLatin1Char('>') + entry};
    for (qsizetype i = 0; i < pagesRead; ++i) {
        if (i > 0)
            log.append(QStringLiteral(">MD"));
        // pagesRead must not exceed pages.size(), or pages[i] reads past the list.
        log += pages[i];
    }
    return log;
}

// Pages of 20 lines as a host sends a long list: each further page starts with the last five
// lines of the page before it; every page but the last ends with the continuation line.
Pages LongListing(int pageCount, QStringList* distinctLines) {
    Pages pages;
    QStringList previous;
    int number = 0;
    for (int p = 0; p < pageCount; ++p) {
        // The first page starts empty. Each later page starts with the last five lines of the
        // previous page, taken before the continuation line was appended.
        QStringList page = p == 0 ? QStringList() : previous.mid(previous.size() - 5);
        while (page.size() < 20) {
            ++number;
            // Numbers are right-aligned in fields of width 5 and 9, so every line differs. Number
            // 1 gives "    1 TKT 0167        1".
            const QString line = QStringLiteral("%1 TKT 0167%2").arg(number, 5).arg(number, 9);
            page.append(line);
            // Only freshly numbered lines are recorded, so distinctLines holds what the
            // conversation should return once repeated tails are dropped: 20 lines from page one
            // and 15 from each later page.
            distinctLines->append(line);
        }
        // Saved before kCont is appended, so the next page's five-line tail never contains the
        // continuation line.
        previous = page;
        if (p + 1 < pageCount)
            page.append(kCont);
        pages.append(page);
    }
    return pages;
}

// Pages of two lines each, all different; every page but the last asks for another.
Pages DistinctPages(int pageCount) {
    Pages pages;
    for (int p = 1; p <= pageCount; ++p) {
        QStringList page{QStringLiteral("PAGE %1 LINE 1").arg(p),
                         QStringLiteral("PAGE %1 LINE 2").arg(p)};
        if (p < pageCount)
            page.append(kCont);
        pages.append(page);
    }
    return pages;
}

// Log line expected when the agent cancels. It is compared exactly, so it must match the
// conversation's wording.
const QString kCancelled = QStringLiteral("錯誤> Cancelled by the agent");

} // namespace

// Each slot is one Qt Test case. A slot with a matching _data slot runs once per row added there,
// and QFETCH reads that row's columns.
class TestHostConversation : public QObject {
    Q_OBJECT

  private slots:
    void hostEntryPages_data();
    void hostEntryPages();
    void hostEntryJoinsLinesWithLineBreaks();
    void secondPageExampleLogsBothPagesInFull();
    void signIn_data();
    void signIn();
    void noHost();
    void releasedHost();
    void failureKeepsCollectedLines_data();
    void failureKeepsCollectedLines();
    void otherExceptionsAreNotHostErrors();
    void entryDuringEntryIsRefused_data();
    void entryDuringEntryIsRefused();
    void veryLongLine();
    void thousandPages();
    void repeatedPageStopsPaging_data();
    void repeatedPageStopsPaging();
    void pageCap_data();
    void pageCap();
    void cancel_data();
    void cancel();
    void endTransactionStopsWhenCancelled();
    void busyExactlyDuringEntry();
    void statusShowsEntryOnly();
    void entriesAreWrapped();

    void endTransaction_data();
    void endTransaction();
    void endTransactionWithoutHost();

    void structuredQueryLogsBrokenXml();
    void structuredQueryFailure_data();
    void structuredQueryFailure();
};

void TestHostConversation::hostEntryPages_data() {
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<bool>("followPages");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("sent");

    // The entry used in every row. The expected sent list starts with it and gains one "MD" per
    // page followed.
    const QString e = QStringLiteral("*HTE");
    const QString md = QStringLiteral("MD");
    const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C"),
                  D = QStringLiteral("D");

    // Markup on a page is returned unchanged; the result is not stripped of tags.
    QTest::newRow("one page, tags kept")
        << Pages{{QStringLiteral("<SOM/>TKT 1"), QStringLiteral("TKT 2<EOM/>")}} << true
        << QStringList{QStringLiteral("<SOM/>TKT 1"), QStringLiteral("TKT 2<EOM/>")}
        << QStringList{e};
    // With followPages false, the trailing continuation line is dropped but no MD is sent, so the
    // second page is never read.
    QTest::newRow("continuation without following")
        << Pages{{A, B, kCont}, {C}} << false << QStringList{A, B} << QStringList{e};
    // Only the leading lines of a later page that are already known are dropped. Here B and C are
    // known and D is new, so the C that follows D is kept, giving A B C D C.
    QTest::newRow("second page repeats the tail")
        << Pages{{A, B, C, kCont}, {B, C, D, C}} << true << QStringList{A, B, C, D, C}
        << QStringList{e, md};
    // The second page adds nothing but still ends with the continuation line, so a third page is
    // asked for, and it adds D.
    QTest::newRow("page of seen lines, then another page")
        << Pages{{A, B, C, kCont}, {B, C, kCont}, {C, D}} << true << QStringList{A, B, C, D}
        << QStringList{e, md, md};
    // Page 2 drops its leading A and keeps B. Page 3 again drops its leading B, so having seen a
    // new line on page 2 does not carry over to page 3.
    QTest::newRow("each later page starts with its new-line state cleared")
        << Pages{{A, kCont}, {A, B, kCont}, {B, C}} << true << QStringList{A, B, C}
        << QStringList{e, md, md};
    // Known lines are matched without regard to letter case, and the kept line keeps the case it
    // first arrived with.
    QTest::newRow("duplicates compared without case")
        << Pages{{QStringLiteral("Tkt a"), QStringLiteral("tkt B"), kCont},
                 {QStringLiteral("TKT A"), QStringLiteral("TKT B"), QStringLiteral("tkt c")}}
        << true
        << QStringList{QStringLiteral("Tkt a"), QStringLiteral("tkt B"), QStringLiteral("tkt c")}
        << QStringList{e, md};
    // Once a page has given a new line (D), the known lines after it on that page (A, B) are kept.
    QTest::newRow("seen line after a new one is kept")
        << Pages{{A, B, kCont}, {A, D, A, B}} << true << QStringList{A, B, D, A, B}
        << QStringList{e, md};
    // Dropping applies only to later pages; repeats within the first page are all returned.
    QTest::newRow("duplicates on the first page kept")
        << Pages{{A, A, B}} << true << QStringList{A, A, B} << QStringList{e};
    // An empty answer to MD ends paging without an error, and the MD still counts as sent.
    QTest::newRow("empty later page")
        << Pages{{A, kCont}, {}} << true << QStringList{A} << QStringList{e, md};
    // The continuation line is removed wherever it stands, but only as a page's last line does it
    // lead to an MD.
    QTest::newRow("continuation inside the page is skipped, no MD")
        << Pages{{A, kCont, B}} << true << QStringList{A, B} << QStringList{e};
    // A trailing space is enough for the line to be taken as ordinary text rather than the
    // continuation.
    QTest::newRow("near-continuation is an ordinary line")
        << Pages{{A, QStringLiteral(")<SOM/> ")}} << true
        << QStringList{A, QStringLiteral(")<SOM/> ")} << QStringList{e};
    QTest::newRow("cleaned continuation is an ordinary line")
        << Pages{{A, QStringLiteral(")>")}} << true << QStringList{A, QStringLiteral(")>")}
        << QStringList{e};
    // A page holding only the continuation line gives no lines but still leads to an MD.
    QTest::newRow("page of the continuation only")
        << Pages{{kCont}, {A}} << true << QStringList{A} << QStringList{e, md};
    // A single empty page gives an empty result, with only the entry sent.
    QTest::newRow("no lines") << Pages{{}} << true << QStringList() << QStringList{e};
}

void TestHostConversation::hostEntryPages() {
    QFETCH(Pages, pages);
    QFETCH(bool, followPages);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, sent);

    Rig rig(pages);
    const QString result = rig.conversation.HostEntry(QStringLiteral("*HTE"), followPages);

    // Both the split lines and the CRLF-joined text are checked, so a stray or missing line break
    // fails even when the lines match.
    QCOMPARE(ResponseLines(result), expected);
    QCOMPARE(result, Joined(expected));
    QCOMPARE(rig.host->sent, sent);
    // One entry is sent per page read, so sent.size() gives the number of pages the log must show.
    QCOMPARE(rig.ui.log, LogOfPages(QStringLiteral("*HTE"), pages, sent.size()));
    QCOMPARE(rig.ui.signInBoxes, 0);
}

void TestHostConversation::hostEntryJoinsLinesWithLineBreaks() {
    Rig rig(Pages{{QStringLiteral("<SOM/>*TE/1234"), QStringLiteral("NAME-DOE/J")}});
    // Every line, the last one included, is followed by CRLF.
    QCOMPARE(rig.conversation.HostEntry(QStringLiteral("*TE/1234"), false),
             QStringLiteral("<SOM/>*TE/1234\r\nNAME-DOE/J\r\n"));
}

void TestHostConversation::secondPageExampleLogsBothPagesInFull() {
    // Same pages as the "second page repeats the tail" row, with the full log written out: the
    // result drops the repeated B and C, but the log keeps both pages and the >MD between them.
    Rig rig(Pages{{S("A"), S("B"), S("C"), S(")<SOM/>")}, {S("B"), S("C"), S("D"), S("C")}});
    QCOMPARE(rig.conversation.HostEntry(S("*HTE"), true), S("A\r\nB\r\nC\r\nD\r\nC\r\n"));
    QCOMPARE(rig.ui.log, (QStringList{S(">*HTE"), S("A"), S("B"), S("C"), S(")<SOM/>"), S(">MD"),
                                      S("B"), S("C"), S("D"), S("C")}));
}

void TestHostConversation::signIn_data() {
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<bool>("followPages");

    // Answers that open with a "SIGN IN" line abort the entry. The rows vary the text after those
    // words and whether pages are followed.
    QTest::newRow("sign-in line") << Pages{{S("SIGN IN")}} << false;
    QTest::newRow("sign-in line, following pages")
        << Pages{{S("SIGN IN A"), S("NO AGENT SIGNED ON"), S(")<SOM/>")}, {S("MORE")}} << true;
    QTest::newRow("sign-in with more text, not following")
        << Pages{{S("SIGN IN REQUIRED"), S(")<SOM/>")}, {S("MORE")}} << false;
}

void TestHostConversation::signIn() {
    QFETCH(Pages, pages);
    QFETCH(bool, followPages);

    Rig rig(pages);
    // A sign-in answer returns an empty string, shows one sign-in box, and logs an abort instead
    // of the page's lines.
    QCOMPARE(rig.conversation.HostEntry(S("*R"), followPages), QString());
    QCOMPARE(rig.ui.signInBoxes, 1);
    // Only the entry is sent; the continuation line on the sign-in page is never followed.
    QCOMPARE(rig.host->sent, QStringList{S("*R")});
    QCOMPARE(rig.ui.log, (QStringList{S(">*R"), S("錯誤> Operation aborted")}));
    // Busy is switched on once and off once, whatever the outcome.
    QCOMPARE(rig.ui.BusyStates(), (QList<bool>{true, false}));
    QVERIFY(!rig.ui.busy);
}

void TestHostConversation::noHost() {
    RecordingUi ui;
    HostConversation conversation(ui); // no host given: the terminal is absent
    // Without a host the entry is still logged, followed by a single error line whose wording this
    // test does not fix.
    QCOMPARE(conversation.HostEntry(S("*R"), true), QString());
    QCOMPARE(ui.log.size(), 2);
    QCOMPARE(ui.log[0], S(">*R"));
    QVERIFY2(ui.log[1].startsWith(S("錯誤> ")), qPrintable(ui.log[1]));
    // The error must carry a message beyond the bare prefix.
    QVERIFY(ui.log[1].size() > S("錯誤> ").size());
    QCOMPARE(ui.BusyStates(), (QList<bool>{true, false}));
    QCOMPARE(ui.signInBoxes, 0);
}

void TestHostConversation::releasedHost() {
    Rig rig(Pages{{S("A")}, {S("B")}});
    QCOMPARE(rig.conversation.HostEntry(S("*R"), true), S("A\r\n"));
    rig.conversation.ReleaseHost(); // the scripted host is gone with it
    // Cleared because the pointer no longer refers to a live host.
    rig.host = nullptr;
    QCOMPARE(rig.conversation.HostEntry(S("*HTE"), true), QString());
    QCOMPARE(rig.ui.log.mid(2, 1), QStringList{S(">*HTE")});
    QCOMPARE(rig.ui.log.size(), 4);
    QVERIFY(rig.ui.log[3].startsWith(S("錯誤> ")));
    QVERIFY(!rig.ui.busy);
}

void TestHostConversation::failureKeepsCollectedLines_data() {
    QTest::addColumn<Pages>("pages");
    // failAtPage and failAtLine pick the page and line at which the scripted host fails, with -1
    // meaning never. failOnEntry is the index of the sent text that is refused: 0 for the entry, 1
    // for the first MD.
    QTest::addColumn<int>("failAtPage");
    QTest::addColumn<int>("failAtLine");
    QTest::addColumn<int>("failOnEntry");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("log");

    const Pages two{{S("A"), S("B"), S("C"), S(")<SOM/>")}, {S("C"), S("D"), S("E")}};
    // A failure at line index 2 returns the two lines read before it, then logs the error. The
    // caller gets a result, not an exception.
    QTest::newRow("first page, third line")
        << Pages{{S("A"), S("B"), S("C"), S("D")}} << 0 << 2 << -1 << QStringList{S("A"), S("B")}
        << QStringList{S(">*HTE"), S("A"), S("B"), S("錯誤> Terminal lost")};
    QTest::newRow("first line") << Pages{{S("A")}} << 0 << 0 << -1 << QStringList()
                                << QStringList{S(">*HTE"), S("錯誤> Terminal lost")};
    // Failing on the second page at line index 2: that page's C is a known tail line and is
    // dropped from the result, so only D is added. The log still shows C.
    QTest::newRow("second page") << two << 1 << 2 << -1
                                 << QStringList{S("A"), S("B"), S("C"), S("D")}
                                 << QStringList{S(">*HTE"), S("A"),       S("B"),
                                                S("C"),     S(")<SOM/>"), S(">MD"),
                                                S("C"),     S("D"),       S("錯誤> Terminal lost")};
    // The MD is logged after it was submitted; a refused MD leaves only the error.
    QTest::newRow("MD refused") << two << -1 << -1 << 1 << QStringList{S("A"), S("B"), S("C")}
                                << QStringList{S(">*HTE"),   S("A"),
                                               S("B"),       S("C"),
                                               S(")<SOM/>"), S("錯誤> Terminal failed on entry")};
    // A refused entry returns nothing and logs only the entry and the error.
    QTest::newRow("entry refused") << two << -1 << -1 << 0 << QStringList()
                                   << QStringList{S(">*HTE"), S("錯誤> Terminal failed on entry")};
}

// Only the backend's HostError is the host's failure. Any other exception is a fault of the
// program: it is not logged as the host's, it leaves the entry (for the application's
// last-resort handler), and the conversation is left idle and usable.
void TestHostConversation::otherExceptionsAreNotHostErrors() {
    Rig rig(Pages{{S("A"), S("B")}});
    rig.host->failAtPage = 0;
    rig.host->failAtLine = 1;
    rig.host->failWithStdException = true;
    // The std::runtime_error passes through HostEntry, rather than being turned into a logged
    // error and an empty result.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.conversation.HostEntry(S("*HTE"), true));
    // Only the line read before the throw is logged; no error line is added.
    QCOMPARE(rig.ui.log, (QStringList{S(">*HTE"), S("A")}));
    QCOMPARE(rig.ui.BusyStates(), (QList<bool>{true, false}));
    // Busy is lifted and the entry state cleared even on the way out through an exception, so the
    // next entry is accepted.
    QVERIFY(!rig.conversation.InEntry());
}

void TestHostConversation::failureKeepsCollectedLines() {
    QFETCH(Pages, pages);
    QFETCH(int, failAtPage);
    QFETCH(int, failAtLine);
    QFETCH(int, failOnEntry);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, log);

    Rig rig(pages);
    rig.host->failAtPage = failAtPage;
    rig.host->failAtLine = failAtLine;
    rig.host->failOnEntry = failOnEntry;
    // The partial result is the joined lines collected before the failure.
    QCOMPARE(rig.conversation.HostEntry(S("*HTE"), true), Joined(expected));
    QCOMPARE(rig.ui.log, log);
    QCOMPARE(rig.ui.BusyStates(), (QList<bool>{true, false}));
    QCOMPARE(rig.ui.signInBoxes, 0);
}

// A timer or signal handled between the host's lines must not start an entry of its own: its
// pages would interleave with the running entry's, and the running entry would read the other
// entry's answer as its own.
void TestHostConversation::entryDuringEntryIsRefused_data() {
    QTest::addColumn<bool>("query"); // the nested call is a structured query, not an entry
    QTest::newRow("terminal entry") << false;
    QTest::newRow("structured query") << true;
}

void TestHostConversation::entryDuringEntryIsRefused() {
    QFETCH(bool, query);
    Rig rig(Pages{{S("A"), S("B"), S(")<SOM/>")}, {S("C")}});
    QString nested = S("not run");
    // The recording UI calls onEvents while it handles events during the running entry, so this
    // tries to start a second request from inside the first.
    rig.ui.onEvents = [&] {
        nested = query ? rig.conversation.StructuredQuery(S("<X/>"))
                       : rig.conversation.HostEntry(S("*R"), true);
    };
    // The outer entry is unaffected: both its pages are read and returned.
    QCOMPARE(rig.conversation.HostEntry(S("*HTE"), true), Joined({S("A"), S("B"), S("C")}));
    QCOMPARE(nested, QString());
    // The nested request sends nothing to the host.
    QCOMPARE(rig.host->sent, (QStringList{S("*HTE"), S("MD")}));
    // The refusal names the refused request and the entry still running. A structured query is
    // named "Request".
    const QString refused = query ? S("錯誤> >Request refused: the host is still answering >*HTE")
                                  : S("錯誤> >*R refused: the host is still answering >*HTE");
    // The refusal is logged right after the running entry's own line, before that entry's first
    // page line.
    QCOMPARE(rig.ui.log,
             (QStringList{S(">*HTE"), refused, S("A"), S("B"), S(")<SOM/>"), S(">MD"), S("C")}));
    // The busy state was lifted once, at the end of the running entry.
    QCOMPARE(rig.ui.busyChanges, (QList<bool>{true, false}));
    // Afterwards the conversation takes entries again.
    QVERIFY(!rig.conversation.InEntry());
}

void TestHostConversation::veryLongLine() {
    QString line;
    // Each number is right-aligned with dots in a field of 10, so 7 gives ".........7", and 1000
    // fields make a 10000-character line.
    for (int i = 0; i < 1000; ++i)
        line += QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('.'));
    QCOMPARE(line.size(), 10000);
    // The second page repeats the long line, which is already known, so the result holds it once
    // while the log shows it twice.
    Rig rig(Pages{{line, S(")<SOM/>")}, {line}});
    const QString result = rig.conversation.HostEntry(S("*TE/1234"), true);
    QCOMPARE(result, line + S("\r\n"));
    QCOMPARE(rig.ui.log, (QStringList{S(">*TE/1234"), line, S(")<SOM/>"), S(">MD"), line}));
}

void TestHostConversation::thousandPages() {
    QStringList distinct;
    const Pages pages = LongListing(1000, &distinct);
    Rig rig(pages);
    const QString result = rig.conversation.HostEntry(S("*HTE"), true);
    QCOMPARE(ResponseLines(result), distinct);
    // The first page gives 20 lines, and each of the 999 later pages gives 15 new ones after five
    // repeated lines: 15005 in all.
    QCOMPARE(distinct.size(), 20 + 999 * 15);
    QCOMPARE(rig.host->sent.size(), 1000);
    QCOMPARE(rig.host->sent.count(S("MD")), 999);
    // The log holds the entry line, the 20 lines of every page, and for each of the 999 later
    // pages a >MD plus the continuation line that LongListing added after the 20 lines of the page
    // before.
    QCOMPARE(rig.ui.log.size(), 1 + 1000 * 20 + 999 * 2);
    // next reaches the page count, so every scripted page was served.
    QVERIFY(rig.host->next == pages.size());
}

// A host that answers "MD" with a page it has already sent adds nothing with it (every line of
// the page is known) and would be asked for "MD" for ever: the paging stops there, the log says
// why, and the lines collected are returned. A page that is new as a whole is followed, even
// when it brings no new line.
void TestHostConversation::repeatedPageStopsPaging_data() {
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("pagesRead");
    QTest::addColumn<QString>("stop"); // the log's last line, empty for an ordinary end

    const QString A = S("A"), B = S("B"), C = S("C"), D = S("D");
    const QStringList ab{A, B, kCont};
    const QStringList cd{C, D, kCont};
    // Page 2 equals page 1, so no MD follows it: two texts are sent, and only page 1's lines are
    // returned.
    QTest::newRow("the same page again and again")
        << Pages{ab, ab, ab, ab, ab, ab} << QStringList{A, B} << 2
        << S("錯誤> Paging stopped: page 2 repeats page 1");
    // Page 3 repeats page 1, not the page just before it, so each page is compared against every
    // page read so far.
    QTest::newRow("two pages in turn") << Pages{ab, cd, ab, cd, ab, cd} << QStringList{A, B, C, D}
                                       << 3 << S("錯誤> Paging stopped: page 3 repeats page 1");
    // Pages holding only the continuation line can repeat like any other page.
    QTest::newRow("the continuation line alone, again and again")
        << Pages{{kCont}, {kCont}, {kCont}} << QStringList() << 2
        << S("錯誤> Paging stopped: page 2 repeats page 1");
    // Page numbers in the message count from 1: the fourth page read repeats the second.
    QTest::newRow("repeat after new pages")
        << Pages{ab, cd, {B, C, D, S("E"), kCont}, cd, {S("F")}} << QStringList{A, B, C, D, S("E")}
        << 4 << S("錯誤> Paging stopped: page 4 repeats page 2");
    // A repeated last page has no continuation line, so paging ends normally with no stop message.
    QTest::newRow("the same page once more, as the last page")
        << Pages{ab, {A, B}} << QStringList{A, B} << 2 << QString();
    // Page 2's lines are all known, but the page as a whole is new, so it is followed.
    QTest::newRow("a page of known lines that is new as a whole")
        << Pages{{A, B, C, kCont}, {B, C, kCont}, {C, D}} << QStringList{A, B, C, D} << 3
        << QString();
    // Lines are matched without regard to case, but whole pages are compared with it: TKT A is
    // dropped as a line, yet its page is still followed.
    QTest::newRow("pages that differ in letter case only")
        << Pages{{S("tkt a"), kCont}, {S("TKT A"), kCont}, {S("tkt b")}}
        << QStringList{S("tkt a"), S("tkt b")} << 3 << QString();
}

void TestHostConversation::repeatedPageStopsPaging() {
    QFETCH(Pages, pages);
    QFETCH(QStringList, expected);
    QFETCH(int, pagesRead);
    QFETCH(QString, stop);

    Rig rig(pages);
    QCOMPARE(rig.conversation.HostEntry(S("*HTE"), true), Joined(expected));

    // One entry, plus one MD for each further page read.
    QStringList sent{S("*HTE")};
    while (sent.size() < pagesRead)
        sent.append(S("MD"));
    QCOMPARE(rig.host->sent, sent);
    // When paging is stopped, the stop message is the log's last line.
    QStringList log = LogOfPages(S("*HTE"), pages, pagesRead);
    if (!stop.isEmpty())
        log.append(stop);
    QCOMPARE(rig.ui.log, log);
    QCOMPARE(rig.ui.BusyStates(), (QList<bool>{true, false}));

    // The log, saved and replayed, asks the same entries and gives the same answer.
    RecordingUi replayUi;
    HostConversation replayed(replayUi);
    // ReplayHost answers from the recorded log. An empty Mismatch and a true AtEnd confirm that
    // the replay sent the same texts in the same order and used the whole log, stop line included.
    auto replay = std::make_unique<ReplayHost>(rig.ui.log);
    ReplayHost* replayHost = replay.get();
    replayed.SetHost(std::move(replay));
    QCOMPARE(replayed.HostEntry(S("*HTE"), true), Joined(expected));
    QCOMPARE(replayHost->Mismatch(), QString());
    QVERIFY(replayHost->AtEnd());
    QCOMPARE(replayUi.log, rig.ui.log);
}

// Real pages are followed however many there are; only a host still sending new pages at the
// safety cap is stopped there, without asking for the page beyond it.
void TestHostConversation::pageCap_data() {
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("pagesRead");
    QTest::addColumn<bool>("capped");

    // Rows are written relative to the cap so they hold for whatever kMaxPages is. The 300-page
    // row expects to stay under it.
    const int cap = HostConversation::kMaxPages;
    QTest::newRow("three hundred pages") << 300 << 300 << false;
    QTest::newRow("exactly the cap") << cap << cap << false;
    // With one page beyond the cap, exactly kMaxPages pages are read, and no MD is sent for the
    // next one.
    QTest::newRow("one page more than the cap") << cap + 1 << cap << true;
    QTest::newRow("far beyond the cap") << cap + 500 << cap << true;
}

void TestHostConversation::pageCap() {
    QFETCH(int, pageCount);
    QFETCH(int, pagesRead);
    QFETCH(bool, capped);

    const Pages pages = DistinctPages(pageCount);
    Rig rig(pages);
    const QStringList lines = ResponseLines(rig.conversation.HostEntry(S("*HTE"), true));

    // Two lines per page read, the first from page 1 and the last from page pagesRead.
    QCOMPARE(lines.size(), 2 * pagesRead);
    QCOMPARE(lines.first(), S("PAGE 1 LINE 1"));
    QCOMPARE(lines.last(), S("PAGE %1 LINE 2").arg(pagesRead));
    QCOMPARE(rig.host->sent.size(), pagesRead);
    QCOMPARE(rig.host->sent.count(S("MD")), pagesRead - 1);
    // next shows that the host served no page past pagesRead.
    QCOMPARE(rig.host->next, qsizetype(pagesRead));
    QStringList log = LogOfPages(S("*HTE"), pages, pagesRead);
    if (capped)
        log.append(S("錯誤> Paging stopped after %1 pages").arg(HostConversation::kMaxPages));
    // The size and the last five lines are compared first, which gives a short failure message
    // before the full comparison of a long log.
    QCOMPARE(rig.ui.log.size(), log.size());
    QCOMPARE(rig.ui.log.mid(log.size() - 5), log.mid(log.size() - 5));
    QCOMPARE(rig.ui.log, log);
}

// The agent cancels the running entry: it ends like a failure, logged, with what was collected
// before. The cancel takes effect before the entry is sent and before each further page is asked
// for; a page the host has answered is read whole, and an answer without further pages is kept.
void TestHostConversation::cancel_data() {
    QTest::addColumn<int>("turn"); // the turn of the event loop during which the agent cancels
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("log");

    const QString e = S(">*HTE");
    // Without a cancel, four pages are read; continuation lines appear in the log but not in the
    // result.
    const QStringList all{S("L1"), S("L2A"), S("L2B"), S("L3"), S("L4")};
    const QStringList allSent{S("*HTE"), S("MD"), S("MD"), S("MD")};
    const QStringList allLog{e,     S("L1"),  kCont,   S(">MD"), S("L2A"), S("L2B"),
                             kCont, S(">MD"), S("L3"), kCont,    S(">MD"), S("L4")};
    // A cancel on turn 1 comes before anything is sent: the entry is logged, then the cancel
    // message, and nothing is returned.
    QTest::newRow("before the entry is sent")
        << 1 << QStringList() << QStringList() << QStringList{e, kCancelled};
    // The cancel on turn 2 comes while page 1 is read. That page is finished, and the MD that
    // would follow it is not sent.
    QTest::newRow("during the first page") << 2 << QStringList{S("L1")} << QStringList{S("*HTE")}
                                           << QStringList{e, S("L1"), kCont, kCancelled};
    const QStringList twoPages{e, S("L1"), kCont, S(">MD"), S("L2A"), S("L2B"), kCont, kCancelled};
    QTest::newRow("while the host answers the first MD")
        << 3 << QStringList{S("L1"), S("L2A"), S("L2B")} << QStringList{S("*HTE"), S("MD")}
        << twoPages;
    // A cancel inside a page does not cut it short: its lines and continuation line are logged
    // before the cancel stops the next MD.
    QTest::newRow("inside the second page, which is read whole")
        << 4 << QStringList{S("L1"), S("L2A"), S("L2B")} << QStringList{S("*HTE"), S("MD")}
        << twoPages;
    QTest::newRow("on the third page")
        << 7 << QStringList{S("L1"), S("L2A"), S("L2B"), S("L3")}
        << QStringList{S("*HTE"), S("MD"), S("MD")}
        << QStringList{e,     S("L1"),  kCont,   S(">MD"), S("L2A"),  S("L2B"),
                       kCont, S(">MD"), S("L3"), kCont,    kCancelled};
    // A cancel while the last page is awaited has no further MD to stop, so the outcome equals
    // never cancelling.
    QTest::newRow("while the host answers the last MD") << 8 << all << allSent << allLog;
    QTest::newRow("never") << 100 << all << allSent << allLog;
}

void TestHostConversation::cancel() {
    QFETCH(int, turn);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, log);

    Rig rig(Pages{{S("L1"), kCont}, {S("L2A"), S("L2B"), kCont}, {S("L3"), kCont}, {S("L4")}});
    // The cancel holds from the given event turn onward, counted by the recording UI.
    rig.ui.cancelWhen = [&rig, turn] { return rig.ui.eventTurns >= turn; };
    QCOMPARE(rig.conversation.HostEntry(S("*HTE"), true), Joined(expected));
    QCOMPARE(rig.host->sent, sent);
    QCOMPARE(rig.ui.log, log);
    QCOMPARE(rig.ui.BusyStates(), (QList<bool>{true, false}));
    QVERIFY(!rig.conversation.InEntry());
}

// "ER" is tried again after a refusal, but not after the agent has cancelled it.
void TestHostConversation::endTransactionStopsWhenCancelled() {
    // None of these lines has a slash at index 6, so EndTransaction treats the answer as a refusal
    // and sends ER again.
    const QStringList refused{S("<SOM/>ER"), S("CHECK SEGMENT CONTINUITY")};
    const QStringList refusedPaged = refused + QStringList{kCont};
    Rig rig(Pages{refused, refusedPaged, {S("MORE")}, {S("ABC123/")}});
    // The first attempt runs whole; the agent cancels the second before its next page.
    rig.ui.cancelWhen = [&rig] { return rig.host->sent.size() == 2 && rig.ui.log.size() >= 5; };
    QCOMPARE(rig.conversation.EndTransaction(), Joined(refused));
    // Both attempts were refused, yet no third ER follows, because the cancel stopped the second
    // attempt.
    QCOMPARE(rig.host->sent, (QStringList{S("ER"), S("ER")}));
    QCOMPARE(rig.ui.log, (QStringList{S(">ER"), refused[0], refused[1], S(">ER"), refused[0],
                                      refused[1], kCont, kCancelled}));
}

void TestHostConversation::busyExactlyDuringEntry() {
    Rig rig(Pages{{S("A"), S(")<SOM/>")}, {S("B")}, {S("C")}});
    // Two entries in a row, the first one paged, give two separate busy periods.
    rig.conversation.HostEntry(S("*HTE"), true);
    rig.conversation.HostEntry(S("*R"), false);

    // Every call on the terminal happened while the animation was showing ...
    QCOMPARE(rig.host->callsWhileIdle, 0);
    // *R does not follow pages, and it receives the third scripted page.
    QCOMPARE(rig.host->sent, (QStringList{S("*HTE"), S("MD"), S("*R")}));
    // ... it was shown before the entry was logged and hidden after its last line.
    QCOMPARE(rig.ui.trace,
             (QStringList{S("busy on"), S("log >*HTE"), S("status >*HTE"), S("log A"),
                          S("log )<SOM/>"), S("log >MD"), S("log B"), S("busy off"), S("busy on"),
                          S("log >*R"), S("status >*R"), S("log C"), S("busy off")}));
    QVERIFY(!rig.ui.busy);
}

void TestHostConversation::statusShowsEntryOnly() {
    Rig rig(Pages{{S("A"), S(")<SOM/>")}, {S("B")}, {S("SIGN IN")}});
    rig.conversation.HostEntry(S("*HTE"), true);
    rig.conversation.HostEntry(S("*R"), true);
    // The status shows each entry once; neither the MD requests nor the sign-in abort of *R change
    // it.
    QCOMPARE(rig.ui.status, (QStringList{S(">*HTE"), S(">*R")}));
}

void TestHostConversation::entriesAreWrapped() {
    Rig rig(Pages{{S("A"), S(")<SOM/>")}, {S("B")}});
    rig.conversation.HostEntry(S("*TE/0161234567890"), true);
    // Every text passed to the host, MD included, is wrapped in FORMAT tags.
    QCOMPARE(rig.host->wrapped,
             (QStringList{S("<FORMAT>*TE/0161234567890</FORMAT>"), S("<FORMAT>MD</FORMAT>")}));
}

void TestHostConversation::endTransaction_data() {
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<int>("erCount");
    QTest::addColumn<QString>("expected");

    // In ended, the second line has its slash at index 6, which ends the transaction, as the rows
    // below show by varying that position.
    const QStringList ended{S("<SOM/>ER"), S("K7YT2M/WS QSBSB DCHE 12AUG"), S("1.1DOE/JOHN MR")};
    const QStringList refused{S("<SOM/>ER"), S("CHECK SEGMENT CONTINUITY"), S("ABCDEFG/")};
    const QStringList refusedAgain{S("<SOM/>ER"), S("UNABLE - RETRY")};

    // One ER suffices when an answer line has its slash at index 6.
    QTest::newRow("ended at once, second line") << Pages{ended} << 1 << Joined(ended);
    QTest::newRow("ended on the first line") << Pages{{S("ABC123/WS")}} << 1 << S("ABC123/WS\r\n");
    // A leading <SOM/> is skipped before the slash position is checked.
    QTest::newRow("ended on the first line, behind the start-of-message tag")
        << Pages{{S("<SOM/>ABC123/WS")}} << 1 << S("<SOM/>ABC123/WS\r\n");
    QTest::newRow("ended on the third line")
        << Pages{{S("A"), S("B"), S("XYZ789/")}} << 1 << S("A\r\nB\r\nXYZ789/\r\n");
    // At most three ER attempts are made; when all are refused, the last attempt's answer is
    // returned.
    QTest::newRow("never ended") << Pages{refused, refused, refusedAgain} << 3
                                 << Joined(refusedAgain);
    QTest::newRow("ended on the third attempt")
        << Pages{refused, refusedAgain, ended} << 3 << Joined(ended);
    QTest::newRow("ended on the second attempt") << Pages{refused, ended} << 2 << Joined(ended);
    // Only the first three lines are examined, so a slash on the fourth does not count; all three
    // attempts are made, and the last gives B.
    QTest::newRow("slash on the fourth line only")
        << Pages{{S("A"), S("B"), S("C"), S("ABC123/")}, {S("A")}, {S("B")}} << 3 << S("B\r\n");
    // A slash at index 5 or 7 instead of 6 does not end the transaction.
    QTest::newRow("slash in column 6 or 8")
        << Pages{{S("ABCDE/"), S("ABCDEFG/")}, {S("A")}, {S("B")}} << 3 << S("B\r\n");
    // An empty answer counts as a refused attempt, and the retries continue.
    QTest::newRow("no lines is a failed attempt")
        << Pages{{}, {}, {S("ABC123/")}} << 3 << S("ABC123/\r\n");
    QTest::newRow("no lines three times") << Pages{{}, {}, {}} << 3 << QString();
    // The lines checked are those of the collected result, so a slash line on a followed page
    // still ends the transaction.
    QTest::newRow("ended on a later page")
        << Pages{{S("A"), S(")<SOM/>")}, {S("B"), S("ABC123/")}} << 1 << S("A\r\nB\r\nABC123/\r\n");
}

void TestHostConversation::endTransaction() {
    QFETCH(Pages, pages);
    QFETCH(int, erCount);
    QFETCH(QString, expected);

    Rig rig(pages);
    QCOMPARE(rig.conversation.EndTransaction(), expected);
    // The number of ER texts sent and logged gives the number of attempts.
    QCOMPARE(rig.host->sent.count(S("ER")), erCount);
    QCOMPARE(rig.ui.log.count(S(">ER")), erCount);
}

void TestHostConversation::endTransactionWithoutHost() {
    RecordingUi ui;
    HostConversation conversation(ui);
    QCOMPARE(conversation.EndTransaction(), QString());
    // Without a host, each of the three attempts logs ">ER" and then an error: six lines,
    // alternating.
    QCOMPARE(ui.log.count(S(">ER")), 3);
    QCOMPARE(ui.log.size(), 6);
    for (int i = 1; i < 6; i += 2)
        QVERIFY(ui.log[i].startsWith(S("錯誤> ")));
    QVERIFY(!ui.busy);
}

void TestHostConversation::structuredQueryLogsBrokenXml() {
    Rig rig(Pages{});
    // The scripted host returns this for any query, and StructuredQuery passes it back unchanged.
    rig.host->queryResponse =
        S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><GenPNRInfo><RecLoc>K7YT2M</RecLoc>"
          "</GenPNRInfo></PNRBFRetrieve></AgencyPNRBFDisplay_7_8>");

    QCOMPARE(rig.conversation.StructuredQuery(kCurrentPnrRequest), rig.host->queryResponse);

    QCOMPARE(rig.host->requests, QStringList{kCurrentPnrRequest});
    // The same fixed application header is sent with the request.
    QCOMPARE(rig.host->headers,
             QStringList{S("<Application><VendorId>KORV</VendorId><VendorType>G</VendorType>"
                           "<SourceId>DELMAQ</SourceId><SourceType>G</SourceType></Application>")});
    QCOMPARE(rig.ui.log.size(), 4);
    QCOMPARE(rig.ui.log[0], S(">Request"));
    // The request is logged as one entry holding the BreakTags form of the request; the expected
    // lines show how that form splits this request.
    QCOMPARE(ResponseLines(rig.ui.log[1]),
             (QStringList{S("<AgencyPNRBFDisplay_7_8>  <PNRBFRetrieveMods>    <CurrentPNR />  "
                            "</PNRBFRetrieveMods>"),
                          S("</AgencyPNRBFDisplay_7_8>")}));
    QCOMPARE(rig.ui.log[2], S(">Response"));
    // The one-line response is logged broken before each tag, one element per line, while the
    // returned value stays as received.
    QCOMPARE(ResponseLines(rig.ui.log[3]),
             (QStringList{S("<AgencyPNRBFDisplay_7_8>"), S("<PNRBFRetrieve>"), S("<GenPNRInfo>"),
                          S("<RecLoc>K7YT2M</RecLoc>"), S("</GenPNRInfo>"), S("</PNRBFRetrieve>"),
                          S("</AgencyPNRBFDisplay_7_8>")}));
    QCOMPARE(rig.ui.signInBoxes, 0);
}

void TestHostConversation::structuredQueryFailure_data() {
    QTest::addColumn<bool>("noHost");
    QTest::newRow("query object fails") << false;
    QTest::newRow("no host") << true;
}

void TestHostConversation::structuredQueryFailure() {
    QFETCH(bool, noHost);
    Rig rig(Pages{});
    // queryFails makes the host's query object unusable, so the response set here must not reach
    // the caller.
    rig.host->queryFails = true;
    rig.host->queryResponse = S("<NotReturned/>");
    // With the host released, the failure comes from the missing host instead, with an error
    // wording not fixed here.
    if (noHost)
        rig.conversation.ReleaseHost();

    QCOMPARE(rig.conversation.StructuredQuery(kCurrentPnrRequest), QString());
    // In both cases the request is logged, followed by one error line and no response.
    QCOMPARE(rig.ui.log.size(), 3);
    QCOMPARE(rig.ui.log[0], S(">Request"));
    QCOMPARE(rig.ui.log[1], BreakTags(kCurrentPnrRequest));
    QVERIFY2(rig.ui.log[2].startsWith(S("錯誤> ")), qPrintable(rig.ui.log[2]));
    if (!noHost)
        QCOMPARE(rig.ui.log[2], S("錯誤> Query object unusable"));
}

// Runs the tests under a QCoreApplication without a GUI. The moc include supplies the Q_OBJECT
// code for this class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHostConversation)
#include "tst_hostconversation.moc"
