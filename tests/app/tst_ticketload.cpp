// The ticket list of the current PNR: the entries a load sends, what it lists and what the
// ticket view shows, proved against transcripts.

#include "TicketFixture.h"
#include "core/TicketEntry.h"
#include "host/HostConversation.h"
#include "host/ReplayHost.h"
#include "host/TicketLoad.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Ticket numbers as the load sends them after "*TE/": 13 characters without blanks. The list text
// prints the same number grouped, so "9999902702899" appears there as "999 9902 702899".
const QString kChen = QStringLiteral("9999902702899");
const QString kLin = QStringLiteral("9999902702900");
const QString kWang = QStringLiteral("9999902702901");

// Builds the runs of blanks in the expected list texts, where the name is padded out to a fixed
// width before the printed number.
QString Blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// The conversation's window side, reduced to a log: the load runs without any widget.
class LogOnlyUi final : public HostUi {
  public:
    // Keeps every logged line so a test can read the last one; the other members do nothing, so
    // the load can run without showing or waiting on anything.
    void LogLine(const QString& text) override { log.append(text); }
    void ShowEntry(const QString&) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void ShowSignInError() override {}
    QStringList log;
};

} // namespace

// Each "_data" slot fills the rows that the slot of the same name then reads with QFETCH; the
// other slots each run one scenario on a replayed transcript.
class TstTicketLoad : public QObject {
    Q_OBJECT
  private slots:
    void singleTicketShownByHte();
    void threeTicketsOneVoid();
    void loadWithoutWindow();
    void loadStops_data();
    void loadStops();
    void estimateOnly_data();
    void estimateOnly();
    void reloadEmptiesTheList_data();
    void reloadEmptiesTheList();
    void entryOfDisplay_data();
    void entryOfDisplay();
    void numberOfListLine_data();
    void numberOfListLine();
    void stateOfDisplay_data();
    void stateOfDisplay();
    void issueDate_data();
    void issueDate();
};

// "*HTE" answers with the PNR's only ticket: listed without a further "*TE/" during the load;
// choosing it then fetches its display once.
void TstTicketLoad::singleTicketShownByHte() {
    // The transcript is read once and used twice: replayed by the window's host, and searched by
    // ResponseOf for the display the view must show.
    const QStringList transcript = TranscriptFile(QStringLiteral("tickets-single.log"));
    TicketWindow w(transcript);
    w.main->LoadPnrTickets();

    // An empty mismatch here and AtEnd below together mean the entries sent followed the
    // transcript step by step and used all of it.
    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(),
             (QStringList{QStringLiteral("Request"), QStringLiteral("*R"), QStringLiteral("*HTE"),
                          QStringLiteral("*TE/") + kChen}));
    QVERIFY(w.host->AtEnd());
    // The record locator is read from the answer to the "Request" query that opens the sent
    // entries.
    QCOMPARE(w.main->Selection().RecordLocator, QStringLiteral("K2QZ7M"));

    // The header "TKT: 999 9902 702899     NAME: CHEN/WEIMR" padded to 64 columns.
    QCOMPARE(w.main->cbTickets->count(), 1);
    // Worked width: "TKT: ", the 15-character printed number, five blanks and "NAME: " put the
    // name at column 32. Up to column 64 that leaves 33 columns, so the 10-character name gets 23
    // blanks, and the number follows after one blank.
    QCOMPARE(w.main->cbTickets->itemText(0),
             QStringLiteral("CHEN/WEIMR") + Blanks(23) + QStringLiteral(" 999 9902 702899"));
    QCOMPARE(w.Records(), (QList<QStringList>{{kChen, QStringLiteral("CHEN/WEIMR")}}));
    QCOMPARE(w.main->cbTickets->currentIndex(), 0);
    QCOMPARE(w.main->Selection().SelectedTicketNo, kChen);
    QCOMPARE(w.main->Selection().SelectedPassenger, QStringLiteral("CHEN/WEIMR"));
    // The one "*TE/" sent is the fetch for the view after the load chose index 0. ViewText turns
    // that raw response into what the view holds.
    QCOMPARE(w.main->TicketScreen->toPlainText(),
             ViewText(ResponseOf(transcript, QStringLiteral("*TE/") + kChen)));
    // A load that finds tickets shows no prompt.
    QCOMPARE(w.prompts.shown.size(), 0);
}

// The load is a function of the host conversation alone: what it found comes back as a value.
void TstTicketLoad::loadWithoutWindow() {
    // The conversation needs only a HostUi, so this test builds no window at all.
    LogOnlyUi ui;
    HostConversation host(ui);
    auto replay =
        std::make_unique<ReplayHost>(TranscriptFile(QStringLiteral("tickets-three-one-void.log")));
    // A raw pointer is kept because the unique_ptr is moved into the conversation. It is read only
    // while the conversation still holds the replay, before ReleaseHost.
    ReplayHost* transcript = replay.get();
    host.SetHost(std::move(replay));

    // Unlike the window's load, this one sends nothing after listing. The sent entries stop at the
    // third "*TE/", with no repeat of the first and no "MD".
    const TicketLoad load = LoadTickets(host);
    QCOMPARE(transcript->Mismatch(), QString());
    QCOMPARE(transcript->SentEntries(),
             (QStringList{QStringLiteral("Request"), QStringLiteral("*R"), QStringLiteral("*HTE"),
                          QStringLiteral("*TE/") + kChen, QStringLiteral("*TE/") + kLin,
                          QStringLiteral("*TE/") + kWang}));
    QCOMPARE(load.pnr.outcome, CurrentPnr::Outcome::Found);
    QCOMPARE(load.pnr.recordLocator, QStringLiteral("K2QZ7M"));
    // Three numbers were displayed but only two are kept. The second one's display is void, so
    // index 1 holds the third number.
    QCOMPARE(load.tickets.size(), 2);
    QCOMPARE(load.tickets[0].number, kChen);
    QCOMPARE(load.tickets[0].name, QStringLiteral("CHEN/WEIMR"));
    QCOMPARE(load.tickets[1].number, kWang);
    // Same width rule as for the single ticket: this 10-character name also gets 23 blanks before
    // the printed number.
    QCOMPARE(load.tickets[1].text,
             QStringLiteral("WANG/HAOMR") + Blanks(23) + QStringLiteral(" 999 9902 702901"));
    // Each ticket keeps what its display showed: the issue date and the coupons' status.
    for (const TicketEntry& ticket : load.tickets) {
        QCOMPARE(ticket.issued, QStringLiteral("21MAY24"));
        QCOMPARE(ticket.status, QStringLiteral("OPEN"));
    }

    // Without a host the query finds no PNR and nothing else is sent.
    host.ReleaseHost();
    // With no host the result carries NoPnr and an empty list rather than failing outright.
    const TicketLoad none = LoadTickets(host);
    QCOMPARE(none.pnr.outcome, CurrentPnr::Outcome::NoPnr);
    QVERIFY(none.tickets.isEmpty());
    // The only trace of the failure is the last logged line, which starts with the conversation's
    // error prefix.
    QVERIFY(ui.log.constLast().startsWith(HostConversation::kErrorPrefix));
}

// Three listed tickets, the second void: one "*TE/" each, never paged during the load (the
// first display's page ends with the continuation line, and no "MD" follows); the void ticket
// is left out. Choosing a ticket fetches its display with all its pages.
void TstTicketLoad::threeTicketsOneVoid() {
    // Not const: one more step is appended so the later choice of the second list entry can be
    // replayed.
    QStringList transcript = TranscriptFile(QStringLiteral("tickets-three-one-void.log"));
    const QStringList wangDisplay = ResponseOf(transcript, QStringLiteral("*TE/") + kWang);
    // The appended step answers "*TE/" of the third number with the same display the load
    // received. That lets the later view be compared with it.
    transcript += Step(QStringLiteral("*TE/") + kWang, wangDisplay);
    TicketWindow w(transcript);
    w.main->LoadPnrTickets();

    QCOMPARE(w.host->Mismatch(), QString());
    // The last two entries are not part of listing. After choosing index 0, the window fetches the
    // first ticket again and asks for its next page with "MD".
    const QStringList loadEntries{QStringLiteral("Request"),      QStringLiteral("*R"),
                                  QStringLiteral("*HTE"),         QStringLiteral("*TE/") + kChen,
                                  QStringLiteral("*TE/") + kLin,  QStringLiteral("*TE/") + kWang,
                                  QStringLiteral("*TE/") + kChen, QStringLiteral("MD")};
    QCOMPARE(w.host->SentEntries(), loadEntries);
    QCOMPARE(w.Records(), (QList<QStringList>{{kChen, QStringLiteral("CHEN/WEIMR")},
                                              {kWang, QStringLiteral("WANG/HAOMR")}}));
    // Index 1 holds the third listed number because the void second one was left out.
    QCOMPARE(w.main->cbTickets->itemText(1),
             QStringLiteral("WANG/HAOMR") + Blanks(23) + QStringLiteral(" 999 9902 702901"));
    QCOMPARE(w.main->cbTickets->currentIndex(), 0);
    QCOMPARE(w.main->Selection().SelectedTicketNo, kChen);

    // Both pages, the rows the second page repeats shown once: the same display as the one
    // page of the single-ticket booking.
    const QStringList unpaged = ResponseOf(TranscriptFile(QStringLiteral("tickets-single.log")),
                                           QStringLiteral("*TE/") + kChen);
    QCOMPARE(w.main->TicketScreen->toPlainText(), ViewText(unpaged));

    // The change handler is called directly after moving the index. It fetches the chosen ticket
    // with one "*TE/", answered by the appended step.
    w.main->cbTickets->setCurrentIndex(1);
    w.main->cbTicketsChange();
    // Exactly one entry more than the load sent: no "MD" follows for this display.
    QCOMPARE(w.host->SentEntries(), loadEntries + QStringList{QStringLiteral("*TE/") + kWang});
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.main->Selection().SelectedTicketNo, kWang);
    QCOMPARE(w.main->Selection().SelectedPassenger, QStringLiteral("WANG/HAOMR"));
    QCOMPARE(w.main->TicketScreen->toPlainText(), ViewText(wangDisplay));
    QCOMPARE(w.prompts.shown.size(), 0);
}

// Loads that end early: what was sent, what was shown, and an empty list and view.
void TstTicketLoad::loadStops_data() {
    // Each row gives the whole transcript, the entries expected to be sent, the texts of the error
    // prompts, and the record locator left in the selection.
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("recordLocator");

    const QString request = QStringLiteral("Request");
    // Here "*HTE" is answered by a whole ticket display, marked void, instead of a list.
    const QStringList hteOneVoid =
        Step(QStringLiteral("*HTE"), TicketDisplay(kLin, QStringLiteral("LIN/MEIMS"), true));

    // A retrieve error from the PNR query: nothing is sent after "Request", and the no-PNR message
    // is shown.
    QTest::newRow("no PNR open") << PnrQueryStep(QStringLiteral(
                                        "<AgencyPNRBFDisplay_7_8><PNRBFRetrieveErr><Text>NO PNR"
                                        "</Text></PNRBFRetrieveErr></AgencyPNRBFDisplay_7_8>"))
                                 << QStringList{request}
                                 << QStringList{kError + QStringLiteral("->") + kNoPnr}
                                 << QString();
    // An empty answer to the query is treated like the retrieve error and gets the same message.
    QTest::newRow("empty query response")
        << PnrQueryStep(QString()) << QStringList{request}
        << QStringList{kError + QStringLiteral("->") + kNoPnr} << QString();
    // A PNR whose record locator is empty ends the load with no prompt. In the next row the
    // element is missing altogether, and an error names it.
    QTest::newRow("PNR without record locator")
        << PnrQueryStep(PnrXml(QString())) << QStringList{request} << QStringList{} << QString();
    QTest::newRow("PNR element without GenPNRInfo/RecLoc")
        << PnrQueryStep(
               QStringLiteral("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><AirSeg><Status>HK"
                              "</Status></AirSeg></PNRBFRetrieve></AgencyPNRBFDisplay_7_8>"))
        << QStringList{request}
        << QStringList{kError + QStringLiteral(": The PNR has no GenPNRInfo/RecLoc element")}
        << QString();
    // This "*R" display leads the load to send no "*HTE", so it ends after "*R" with the new
    // locator kept.
    QTest::newRow("*R without *HTE")
        << PnrQueryStep(PnrXml(QStringLiteral("K2QZ7M"))) +
               Step(QStringLiteral("*R"), PnrDisplay(false))
        << QStringList{request, QStringLiteral("*R")} << QStringList{} << QStringLiteral("K2QZ7M");
    // A single displayed ticket that is void lists nothing, and no "*TE/" is sent for it.
    QTest::newRow("*HTE shows one void ticket")
        << PnrQueryStep(PnrXml(QStringLiteral("K2QZ7M"))) +
               Step(QStringLiteral("*R"), PnrDisplay(true)) + hteOneVoid
        << QStringList{request, QStringLiteral("*R"), QStringLiteral("*HTE")} << QStringList{}
        << QStringLiteral("K2QZ7M");
    // The host refuses the first listed number and the second is void, so both are left out. No
    // error prompt appears, and the list ends empty.
    QTest::newRow("listed tickets unknown or void")
        << PnrQueryStep(PnrXml(QStringLiteral("K2QZ7M"))) +
               Step(QStringLiteral("*R"), PnrDisplay(true)) +
               Step(
                   QStringLiteral("*HTE"),
                   {QStringLiteral(
                        "<SOM/>*TE001<TABSTOP/> CHEN/WEIMR        9999902702899<CARRIAGE_RETURN/>"),
                    QStringLiteral("<SOM/>*TE002<TABSTOP/> LIN/MEIMS         "
                                   "9999902702900<CARRIAGE_RETURN/>")}) +
               Step(QStringLiteral("*TE/") + kChen,
                    {QStringLiteral("<SOM/>TICKET NUMBER NOT FOUND<EOM/>")}) +
               Step(QStringLiteral("*TE/") + kLin,
                    TicketDisplay(kLin, QStringLiteral("LIN/MEIMS"), true))
        << QStringList{request, QStringLiteral("*R"), QStringLiteral("*HTE"),
                       QStringLiteral("*TE/") + kChen, QStringLiteral("*TE/") + kLin}
        << QStringList{} << QStringLiteral("K2QZ7M");
}

void TstTicketLoad::loadStops() {
    QFETCH(QStringList, transcript);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, errors);
    QFETCH(QString, recordLocator);

    TicketWindow w(transcript);
    // Stale values are planted first so each row proves what the load clears or keeps. The old
    // locator never survives, even when the load stops before reading a new one.
    w.main->Selection().RecordLocator = QStringLiteral("OLDLOC");
    w.main->Selection().EstimateOnly = true;
    w.main->LoadPnrTickets();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), sent);
    QVERIFY(w.host->AtEnd());
    // Together these two checks mean the Error prompts carry exactly these texts and no prompt of
    // another kind appears.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), errors);
    QCOMPARE(w.prompts.shown.size(), errors.size());
    QCOMPARE(w.main->Selection().RecordLocator, recordLocator);
    // A load that ends before a record locator is read keeps the previous estimate flag; one
    // that read the booking's segments (all HK here) clears it.
    QCOMPARE(w.main->Selection().EstimateOnly, recordLocator.isEmpty());
    // Every row ends with an empty list and an empty view, whatever was sent.
    QCOMPARE(w.main->cbTickets->count(), 0);
    QCOMPARE(w.main->TicketScreen->toPlainText(), QString());
}

// A segment status found within "HS,FF" allows only an estimate; every load decides anew.
void TstTicketLoad::estimateOnly_data() {
    QTest::addColumn<QStringList>("statuses"); // "-": a segment without a Status element
    QTest::addColumn<bool>("estimateOnly");

    QTest::newRow("HK HK HS") << QStringList{QStringLiteral("HK"), QStringLiteral("HK"),
                                             QStringLiteral("HS")}
                              << true;
    QTest::newRow("HK only") << QStringList{QStringLiteral("HK"), QStringLiteral("HK")} << false;
    QTest::newRow("FF") << QStringList{QStringLiteral("FF")} << true;
    // The match is by containment in the string "HS,FF", not by whole code. So the single letter
    // "S" is enough, while "HK" is not.
    QTest::newRow("one letter of HS,FF")
        << QStringList{QStringLiteral("HK"), QStringLiteral("S")} << true;
    // "-" gives a segment with no Status element, which does not call for an estimate.
    QTest::newRow("segment without status") << QStringList{QStringLiteral("-")} << false;
    QTest::newRow("no segments") << QStringList{} << false;
}

void TstTicketLoad::estimateOnly() {
    QFETCH(QStringList, statuses);
    QFETCH(bool, estimateOnly);

    TicketWindow w(PnrQueryStep(PnrXml(QStringLiteral("K2QZ7M"), statuses)) +
                   Step(QStringLiteral("*R"), PnrDisplay(false)));
    // Starting from the opposite value proves the load sets the flag both ways, rather than only
    // raising or only clearing it.
    w.main->Selection().EstimateOnly = !estimateOnly;
    w.main->LoadPnrTickets();

    // PnrDisplay(false) ends the load after "*R", so the flag can only come from the segment
    // statuses in the query answer.
    QCOMPARE(w.host->SentEntries(), (QStringList{QStringLiteral("Request"), QStringLiteral("*R")}));
    QCOMPARE(w.main->Selection().EstimateOnly, estimateOnly);
}

// "ReLoad" starts from an empty list: nothing of the previous booking stays.
void TstTicketLoad::reloadEmptiesTheList_data() {
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("one ticket") << TranscriptFile(QStringLiteral("tickets-single.log"))
                                << QList<QStringList>{{kChen, QStringLiteral("CHEN/WEIMR")}}
                                << QStringList{};
    QTest::newRow("no PNR any more") << PnrQueryStep(QString()) << QList<QStringList>{}
                                     << QStringList{kError + QStringLiteral("->") + kNoPnr};
}

void TstTicketLoad::reloadEmptiesTheList() {
    QFETCH(QStringList, second);
    QFETCH(QList<QStringList>, records);
    QFETCH(QStringList, errors);

    // One window replays both loads: the three-ticket transcript first, then the second part for
    // the reload.
    TicketWindow w(TranscriptFile(QStringLiteral("tickets-three-one-void.log")) + second);
    w.main->LoadPnrTickets();
    QCOMPARE(w.main->cbTickets->count(), 2);
    // Two entries are listed before the reload, so any leftover entry would show in the records
    // compared below.
    w.main->BtnReLoadClick();

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    // "one ticket" expects one record although two were listed before, and "no PNR any more"
    // expects none. Nothing of the earlier list survives either outcome.
    QCOMPARE(w.Records(), records);
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), errors);
}

// The list entry built from a ticket display's first line.
void TstTicketLoad::entryOfDisplay_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<NameRule>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");

    const QString header = DisplayHeader(kChen, QStringLiteral("CHEN/WEIMR"));
    const QString rest = QStringLiteral("\r\n\r\nISSUED: 21MAY24          FOP:CASH\r\n");
    // 33 characters: the name fills the row to column 64.
    const QString longName = QStringLiteral("VANDERBERGHE/ALEXANDRAMARGARETMRS");
    // The check guards the row data: at 33 characters the long name fills columns 32 to 64
    // exactly, leaving no blanks under either rule.
    QCOMPARE(longName.size(), 33);
    const QString longHeader = DisplayHeader(kChen, longName);

    // ToLineEnd takes all 33 columns after "NAME: ", so the 10-character name carries 23 blanks.
    QTest::newRow("name to the line end")
        << header + rest << NameRule::ToLineEnd
        << QStringLiteral("CHEN/WEIMR") + Blanks(23) + QStringLiteral(" 999 9902 702899") << kChen
        << QStringLiteral("CHEN/WEIMR");
    // Fixed32 takes 32 columns, one fewer, so the same name carries 22 blanks.
    QTest::newRow("name in 32 columns")
        << header + rest << NameRule::Fixed32
        << QStringLiteral("CHEN/WEIMR") + Blanks(22) + QStringLiteral(" 999 9902 702899") << kChen
        << QStringLiteral("CHEN/WEIMR");
    QTest::newRow("long name to the line end")
        << longHeader + rest << NameRule::ToLineEnd << longName + QStringLiteral(" 999 9902 702899")
        << kChen << longName;
    // Fixed32 drops the name's last character from both the text and the name field. The number is
    // unaffected.
    QTest::newRow("long name cut at 32")
        << longHeader + rest << NameRule::Fixed32
        << longName.left(32) + QStringLiteral(" 999 9902 702899") << kChen << longName.left(32);
    // A host that ends every row shorter than the screen with its row-end tag.
    for (const NameRule r : {NameRule::ToLineEnd, NameRule::Fixed32}) {
        // The row-end tag ends the name field, so under either rule no blanks follow the name. The
        // text is the name, one blank, then the printed number.
        QTest::addRow("row-end tag after the name, %s",
                      r == NameRule::ToLineEnd ? "to the line end" : "in 32 columns")
            << QStringLiteral("TKT: 999 9902 702899     NAME: CHEN/WEIMR<CARRIAGE_RETURN/>") + rest
            << r << QStringLiteral("CHEN/WEIMR 999 9902 702899") << kChen
            << QStringLiteral("CHEN/WEIMR");
    }
    // Here the header ends after the number, so the name is empty and the text starts with the
    // blank before the printed number. The number is still read with its blanks removed.
    QTest::newRow("header cut short before the name")
        << QStringLiteral("TKT: 160 1234 567890\r\nISSUED: 21MAY24\r\n") << NameRule::Fixed32
        << QStringLiteral(" 160 1234 567890") << QStringLiteral("1601234567890") << QString();
}

void TstTicketLoad::entryOfDisplay() {
    QFETCH(QString, response);
    QFETCH(NameRule, rule);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, name);

    // Called with an explicit rule here; stateOfDisplay calls it without one and checks the date
    // and status instead.
    const TicketEntry entry = TicketEntryFromDisplay(response, rule);
    QCOMPARE(entry.text, text);
    QCOMPARE(entry.number, number);
    QCOMPARE(entry.name, name);
}

// Lines of the "*HTE" list after cleaning: the number in columns 28 to 40 of ">*TE" lines.
void TstTicketLoad::numberOfListLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("number");

    // Worked columns: ">*TE001; " is 9 characters, and the 10-character name plus 8 blanks reach
    // column 27. So the 13 digits fill columns 28 to 40.
    QTest::newRow("ticket line") << QStringLiteral(">*TE001; CHEN/WEIMR        9999902702899")
                                 << kChen;
    // Anything after column 40 is ignored.
    QTest::newRow("ticket line with more after the number")
        << QStringLiteral(">*TE012; LIN/MEIMS         9999902702900  21MAY") << kLin;
    QTest::newRow("heading") << QStringLiteral(">ELECTRONIC TICKET LIST BY *HTE") << QString();
    // One leading blank moves the marker off the line start, and such a line gives no number.
    QTest::newRow("not at the line start")
        << QStringLiteral(" >*TE001; CHEN/WEIMR       9999902702899") << QString();
    // A ticket line shorter than 40 characters gives an empty number rather than a partial one.
    QTest::newRow("ticket line ending early") << QStringLiteral(">*TE001; CHEN/WEIMR") << QString();
}

void TstTicketLoad::numberOfListLine() {
    QFETCH(QString, line);
    QFETCH(QString, number);
    QCOMPARE(TicketNumberOfListLine(line), number);
}

// The issue date and the coupons' status a ticket display gives its list entry, read from the
// raw response (row-end tags and all) as the load and the lookups get it.
void TstTicketLoad::stateOfDisplay_data() {
    QTest::addColumn<QStringList>("display");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QString>("status");

    const QString heading =
        QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN");
    // Builds one coupon row: three blanks, the status, then a fixed flight row whose last field is
    // the coupon number. It ends with the row-end tag, as a raw response has it.
    const auto coupon = [](const QString& status, int number) -> QString {
        return QStringLiteral("   ") + status +
               QStringLiteral(" CI   61  Y  10JUN TPEFRA  2340 OK YOW                %1"
                              "<CARRIAGE_RETURN/>")
                   .arg(number);
    };
    const QString header = DisplayHeader(kChen, QStringLiteral("CHEN/WEIMR"));
    const QString issued = QStringLiteral("ISSUED: 02MAR26          FOP:CASH<CARRIAGE_RETURN/>");
    const QString blank = QStringLiteral("<CARRIAGE_RETURN/>");
    const QString fare = QStringLiteral("FARE TWD    12500<CARRIAGE_RETURN/>");

    QTest::newRow("open ticket") << TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"))
                                 << QStringLiteral("21MAY24") << QStringLiteral("OPEN");
    QTest::newRow("void ticket") << TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"), true)
                                 << QStringLiteral("21MAY24") << QStringLiteral("VOID");
    // The status is not simply the first coupon's. USED then OPEN gives USED here, while OPEN then
    // CKIN below gives CKIN.
    QTest::newRow("first coupon used, second open")
        << QStringList{header,
                       blank,
                       issued,
                       heading,
                       coupon(QStringLiteral("USED"), 1),
                       coupon(QStringLiteral("OPEN"), 2),
                       blank,
                       fare}
        << QStringLiteral("02MAR26") << QStringLiteral("USED");
    QTest::newRow("first open, second checked in")
        << QStringList{header,
                       blank,
                       issued,
                       heading,
                       coupon(QStringLiteral("OPEN"), 1),
                       coupon(QStringLiteral("CKIN"), 2),
                       blank,
                       fare}
        << QStringLiteral("02MAR26") << QStringLiteral("CKIN");
    // A validity row under a coupon and the marker between two booklets carry no status; the
    // rows after the first blank one (the fare row) are not coupons.
    QTest::newRow("validity row and booklet marker")
        << QStringList{header,
                       blank,
                       issued,
                       heading,
                       coupon(QStringLiteral("OPEN"), 1),
                       Blanks(42) + QStringLiteral("NVB10JUN NVA10JUN<CARRIAGE_RETURN/>"),
                       QStringLiteral("----900----<CARRIAGE_RETURN/>"),
                       coupon(QStringLiteral("OPEN"), 1),
                       blank,
                       QStringLiteral("   VOID AFTER 10JUN<CARRIAGE_RETURN/>")}
        << QStringLiteral("02MAR26") << QStringLiteral("OPEN");
    // Without coupon rows the status is empty, while the date is still read.
    QTest::newRow("no coupon rows") << QStringList{header, blank, issued, blank, fare}
                                    << QStringLiteral("02MAR26") << QString();
    QTest::newRow("no issue row") << QStringList{header,  blank,
                                                 heading, coupon(QStringLiteral("OPEN"), 1),
                                                 blank,   fare}
                                  << QString() << QStringLiteral("OPEN");
    // An issue row with blanks where the date stands gives an empty date, but the coupons are
    // still read.
    QTest::newRow("issue row without a date")
        << QStringList{header, blank, QStringLiteral("ISSUED:                  FOP:CASH"), heading,
                       coupon(QStringLiteral("OPEN"), 1)}
        << QString() << QStringLiteral("OPEN");
    QTest::newRow("issue row cut short")
        << QStringList{header, blank, QStringLiteral("ISSUED: 02M")} << QString() << QString();
    // The printed date must be a real day: 31APR26 has the right form yet is rejected, as 29FEB25
    // is in issueDate.
    QTest::newRow("a day the month does not have")
        << QStringList{header, blank, QStringLiteral("ISSUED: 31APR26          FOP:CASH")}
        << QString() << QString();
    // A refusal in place of a display gives neither value.
    QTest::newRow("host refusal") << QStringList{QStringLiteral("TICKET NUMBER NOT FOUND")}
                                  << QString() << QString();
}

void TstTicketLoad::stateOfDisplay() {
    QFETCH(QStringList, display);
    QFETCH(QString, issued);
    QFETCH(QString, status);

    // The rows are joined with CR LF and end with one, keeping their row-end tags. The readers
    // thus see the same mix of tags and line breaks as a raw host response.
    const QString response = display.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QCOMPARE(IssueDateOfDisplay(response), issued);
    QCOMPARE(TicketStatusOfDisplay(response), status);
    // Called without a rule, the entry still gets the same date and status as the two separate
    // readers.
    const TicketEntry entry = TicketEntryFromDisplay(response);
    QCOMPARE(entry.issued, issued);
    QCOMPARE(entry.status, status);
}

void TstTicketLoad::issueDate_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QDate>("date");

    // Two digits of day, three upper-case letters of month and two digits of year; "26" is read as
    // 2026.
    QTest::newRow("day, month, year") << QStringLiteral("02MAR26") << QDate(2026, 3, 2);
    QTest::newRow("last day of a leap February") << QStringLiteral("29FEB24") << QDate(2024, 2, 29);
    // "00" is read as 2000, so each two-digit year in these rows lands in the 2000s.
    QTest::newRow("year 2000") << QStringLiteral("31DEC00") << QDate(2000, 12, 31);
    // A day the month lacks in that year gives an invalid QDate: February 2025 has 28 days, while
    // 29FEB24 above is valid.
    QTest::newRow("no such day") << QStringLiteral("29FEB25") << QDate();
    QTest::newRow("no such month") << QStringLiteral("02XYZ26") << QDate();
    // The day must have two digits; "2MAR26" is rejected rather than read as the 2nd.
    QTest::newRow("one-digit day") << QStringLiteral("2MAR26") << QDate();
    QTest::newRow("no year") << QStringLiteral("02MAR") << QDate();
    // Month letters must be upper case.
    QTest::newRow("lower case") << QStringLiteral("02mar26") << QDate();
    QTest::newRow("blank") << QString() << QDate();
}

void TstTicketLoad::issueDate() {
    QFETCH(QString, printed);
    QFETCH(QDate, date);
    QCOMPARE(IssueDate(printed), date);
}

QTEST_MAIN(TstTicketLoad)
#include "tst_ticketload.moc"
