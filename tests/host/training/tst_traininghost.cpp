// The training host's transactions: sign-in, end and ignore, the PNR query, void and
// revalidation with the state they leave, the filed fares and the manual fare an exchange builds
// and files, the host's refusals, and its answer delay.
#include "TrainingFixtures.h"

#include "TestFolder.h"
#include "app/HostFactory.h"
#include "core/IniFile.h"
#include "core/TicketEntry.h"
#include "host/PnrQuery.h"
#include "revalidate/CouponReader.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QTest>

// Registers the enum with Qt's meta-type system so that QTest::addColumn<CurrentPnr::Outcome> and
// QFETCH in currentPnrQuery can hold it in a test-data row.
Q_DECLARE_METATYPE(CurrentPnr::Outcome)

namespace {

// The coupon rows of a ticket display (as the ticket view holds it): status, flight columns
// and validity row of each, markers and headings left out.
QStringList CouponRowsOf(const QStringList& display) {
    // Columns are 1-based and inclusive, as Cols is used throughout. A row is kept when columns
    // 1-3 are blank and columns 4-7 hold a status such as OPEN or VOID. A validity row is blank in
    // 4-7 and is skipped. The first five lines are never looked at. The scan stops at the first
    // line that is exactly one blank or at the end of the display.
    QStringList rows;
    for (qsizetype i = 5; i < display.size() && display.at(i) != QLatin1String(" "); ++i) {
        if (Cols(display.at(i), 1, 3) == QLatin1String("   ") &&
            !Cols(display.at(i), 4, 7).trimmed().isEmpty())
            rows << display.at(i);
    }
    return rows;
}

// One page as the terminal hands it over after an entry.
QStringList PageAfter(HostAccess& host, const QString& entry) {
    // The entry is wrapped in FORMAT tags and the page is read back through
    // NumResponseLines/ResponseLine. This is done the same way for any HostAccess, so answerDelay
    // can compare the instant and the delayed host line by line.
    host.MakeEntry(QStringLiteral("<FORMAT>") + entry + QStringLiteral("</FORMAT>"));
    QStringList lines;
    for (int i = 0; i < host.NumResponseLines(); ++i)
        lines.append(host.ResponseLine(i));
    return lines;
}

// Takes the line right after the coupon row. It counts as a validity row only when NVB sits in
// columns 43-45 or NVA in 52-54. Otherwise the result is empty, which makes the caller's
// comparison fail. indexOf finds the first equal line, so the first of two identical coupon rows
// is the one used.
QString ValidityRowAfter(const QStringList& display, const QString& couponRow) {
    const QString next = display.value(display.indexOf(couponRow) + 1);
    return Cols(next, 43, 45) == QLatin1String("NVB") || Cols(next, 52, 54) == QLatin1String("NVA")
               ? next
               : QString();
}

// The compound entry that frees all twenty tax slots: FBUTAX1/+TAX2/ ... +TAX20/.
QString ClearAllTaxes() {
    // Each slot becomes "TAXn/" with nothing after the slash, and FBU is put in front only once.
    // Slot 1 gives "TAX1/", so the entry begins "FBUTAX1/+TAX2/" and ends "+TAX20/".
    QStringList pieces;
    for (int slot = 1; slot <= 20; ++slot)
        pieces << QStringLiteral("TAX%1/").arg(slot);
    return QStringLiteral("FBU") + pieces.join(u'+');
}

// Amounts in hundredths, as the worksheet works them out; a text that is no number counts 0.
qint64 Cents(const QString& amount) {
    // qRound64 absorbs binary error. "4.38" is 437.999… hundredths as a double and rounds to 438,
    // and "9800" gives 980000. An empty or non-numeric text such as "EXEMPT" gives 0, so an IT
    // fare with no amount counts as zero.
    bool ok = false;
    const double value = amount.toDouble(&ok);
    return ok ? qRound64(value * 100) : 0;
}

QString Money(qint64 cents) {
    // Splits hundredths into whole units and a two-digit remainder padded with '0'. 90000 gives
    // "900.00", 438 gives "4.38" and 5 gives "0.05". This matches the figures in the exchange data
    // rows.
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QStringList TaxTexts(const TaxList& taxes) {
    // Keeps each amount exactly as the screen shows it. "1200.00" and "1200" therefore stay
    // different here, unlike the Money(Cents()) form used in the exchange test.
    QStringList texts;
    for (const auto& [code, amount] : taxes)
        texts << code + u' ' + amount;
    return texts;
}

// One value of the manual fare being built, read from its screens.
QString Probe(Session& session, const QString& what) {
    // Every probe sends a fresh screen entry, so it reads the host's state at that moment and not
    // a cached copy. "fare" joins fare currency, fare, equivalent currency and equivalent. With no
    // equivalent this gives "TWD|9800||".
    if (what == QLatin1String("fare")) {
        const TaxScreen t = ReadTaxScreen(session.Entry(QStringLiteral("*FBTAX")));
        return QStringList{t.fareCurrency, t.fare, t.equivCurrency, t.equiv}.join(u'|');
    }
    if (what == QLatin1String("taxes"))
        return TaxTexts(ReadTaxScreen(session.Entry(QStringLiteral("*FBTAX"))).taxes).join(u',');
    // "row N" takes the text after "row " as the row index. An index past the last row yields a
    // default row from value(), and it is joined like any other row.
    if (what.startsWith(QLatin1String("row ")))
        return ReadManualFareScreen(session.Entry(QStringLiteral("*FB")))
            .rows.value(what.mid(4).toInt())
            .Joined();
    if (what == QLatin1String("calc"))
        return ReadManualFareScreen(session.Entry(QStringLiteral("*FB"))).fareCalc;
    // Rows of the tax screen below the slots: "PFC", "TB1", "TOTAL".
    const QStringList lines = session.Screen(QStringLiteral("*FBTAX"));
    QStringList rows;
    for (const QString& start : what.split(u'+'))
        rows << LineStartingWith(lines, start + u' ').simplified();
    return rows.join(u'|');
}

} // namespace

// Qt Test runs these private slots in the order they are declared. Each slot with a _data partner
// runs once per row that the partner adds, and each run builds its own Session from the row's
// scenario file.
class TestTrainingHost : public QObject {
    Q_OBJECT

  private slots:
    void signedOutAgentIsAskedToSignIn_data();
    void signedOutAgentIsAskedToSignIn();
    void endTransaction_data();
    void endTransaction();
    void ignoreAndRetrieve_data();
    void ignoreAndRetrieve();
    void currentPnrQuery_data();
    void currentPnrQuery();
    void refusals_data();
    void refusals();
    void voidChangesTheTicket_data();
    void voidChangesTheTicket();
    void revalidationChangesTheCoupon_data();
    void revalidationChangesTheCoupon();
    void ticketLoadReadsTheList();
    void revalidationThroughTheCouponReader();
    void answerDelay();
    void answerDelaySetting();
    void manualFareScreenStaysOpenUntilClosed_data();
    void manualFareScreenStaysOpenUntilClosed();
    void refusedTaxScreen();
    void fareBuildUpdatesChangeTheScreens_data();
    void fareBuildUpdatesChangeTheScreens();
    void refusedFareBuildUpdateChangesNothing_data();
    void refusedFareBuildUpdateChangesNothing();
    void filingMovesTheManualFareIntoTheBooking_data();
    void filingMovesTheManualFareIntoTheBooking();
    void filingRefusals_data();
    void filingRefusals();
    void currencyCheck_data();
    void currencyCheck();
    void exchangeScenariosWorkEndToEnd_data();
    void exchangeScenariosWorkEndToEnd();
};

// One entry from each kind of transaction: PNR, ticket list, ticket display, void, end, scroll,
// revalidation, filed fares, manual fare and fare-build update. Each row is named after its entry.
void TestTrainingHost::signedOutAgentIsAskedToSignIn_data() {
    QTest::addColumn<QString>("entry");
    for (const char* entry : {"*R", "*HTE", "*TE/1892401300450", "TRV/1892401300450", "ER", "MD",
                              "TKRETS1/TN1892401300450/C1", "*FF", "*FB1P1", "FBUTTL/"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

void TestTrainingHost::signedOutAgentIsAskedToSignIn() {
    QFETCH(QString, entry);
    Session session(QStringLiteral("signedout.json"));
    // Page gives the host's answer as a page. The test expects exactly one line, and only its
    // first seven characters are compared, so the rest of the sign-in text may differ.
    const QStringList page = session.Page(entry);
    QCOMPARE(page.size(), 1);
    QCOMPARE(page.first().left(7), QStringLiteral("SIGN IN"));
    // The program abandons the entry: nothing comes back, the sign-in box shows once.
    QCOMPARE(session.Entry(entry), QString());
    // The count is 1 after both the Page and the Entry call, so only the Entry through the program
    // raises the box.
    QCOMPARE(session.ui.signInBoxes, 1);
}

void TestTrainingHost::endTransaction_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("firstLine");
    // The first line and the locator come from different reads: one from the end answer, the other
    // from a structured query made afterwards. The "new booking is filed" row therefore shows that
    // ending gave the unfiled booking a locator.
    QTest::addColumn<QString>("recordLocator"); // the query's record locator afterwards
    QTest::newRow("booking on file")
        << QStringLiteral("demo.json") << 1 << QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 08MAR")
        << QStringLiteral("Q7DKZ2");
    QTest::newRow("new booking is filed")
        << QStringLiteral("norloc.json") << 1 << QStringLiteral("T7RN4G/AG TPEOU  3TQ4*AG 10MAR")
        << QStringLiteral("T7RN4G");
    // Without a booking the expected count of ER entries is 3, not 1, and the locator stays empty
    // afterwards.
    QTest::newRow("no booking") << QStringLiteral("nopnr.json") << 3
                                << QStringLiteral("NO PNR PRESENT") << QString();
}

void TestTrainingHost::endTransaction() {
    QFETCH(QString, scenario);
    QFETCH(int, attempts);
    QFETCH(QString, firstLine);
    QFETCH(QString, recordLocator);
    Session session(scenario);
    // The end goes through the conversation rather than a direct entry, so Sent counts every ER
    // that the conversation itself sent.
    const QString response = session.conversation.EndTransaction();
    QCOMPARE(session.Sent(QStringLiteral("ER")), attempts);
    QCOMPARE(ResponseLines(CleanScreenText(response)).value(0), firstLine);
    const CurrentPnr pnr = ReadCurrentPnr(session.conversation.StructuredQuery(kCurrentPnrRequest));
    QCOMPARE(pnr.recordLocator, recordLocator);
}

void TestTrainingHost::ignoreAndRetrieve_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("booking") << QStringLiteral("demo.json")
                             << QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 08MAR");
    QTest::newRow("no booking") << QStringLiteral("nopnr.json") << QStringLiteral("IGNORED");
}

void TestTrainingHost::ignoreAndRetrieve() {
    QFETCH(QString, scenario);
    QFETCH(QString, firstLine);
    Session session(scenario);
    // IR with a booking redisplays its header line. With none, the host answers IGNORED.
    QCOMPARE(session.Screen(QStringLiteral("IR")).value(0), firstLine);
}

void TestTrainingHost::currentPnrQuery_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("request");
    QTest::addColumn<CurrentPnr::Outcome>("outcome");
    QTest::addColumn<QString>("recordLocator");
    QTest::addColumn<bool>("estimateOnly");
    QTest::addColumn<int>("airSegments");
    using O = CurrentPnr::Outcome;
    // A booking with an HS segment is Found but flagged estimate-only. A booking not yet filed
    // still lists its 2 air segments but has no locator.
    QTest::newRow("booking") << QStringLiteral("demo.json") << kCurrentPnrRequest << O::Found
                             << QStringLiteral("Q7DKZ2") << false << 2;
    QTest::newRow("HS segment") << QStringLiteral("estimate.json") << kCurrentPnrRequest << O::Found
                                << QStringLiteral("W5HJ2C") << true << 1;
    QTest::newRow("twelve segments") << QStringLiteral("tenseg.json") << kCurrentPnrRequest
                                     << O::Found << QStringLiteral("T9VB3K") << false << 12;
    QTest::newRow("not filed") << QStringLiteral("norloc.json") << kCurrentPnrRequest
                               << O::NoRecordLocator << QString() << false << 2;
    QTest::newRow("no booking") << QStringLiteral("nopnr.json") << kCurrentPnrRequest << O::NoPnr
                                << QString() << false << 0;
    // A well-formed request of another kind, and plain terminal text, are both answered as NoPnr
    // with no AirSeg elements. So ReadCurrentPnr only reports a booking for the current-PNR
    // request.
    QTest::newRow("other request")
        << QStringLiteral("demo.json")
        << QStringLiteral("<AgencyPNRBFDisplay_7_8><PNRBFRetrieveMods><PNRAddr><RecLoc>Q7DKZ2"
                          "</RecLoc></PNRAddr></PNRBFRetrieveMods></AgencyPNRBFDisplay_7_8>")
        << O::NoPnr << QString() << false << 0;
    QTest::newRow("not XML") << QStringLiteral("demo.json") << QStringLiteral("*R") << O::NoPnr
                             << QString() << false << 0;
}

void TestTrainingHost::currentPnrQuery() {
    QFETCH(QString, scenario);
    QFETCH(QString, request);
    QFETCH(CurrentPnr::Outcome, outcome);
    QFETCH(QString, recordLocator);
    QFETCH(bool, estimateOnly);
    QFETCH(int, airSegments);
    Session session(scenario);
    const QString xml = session.conversation.StructuredQuery(request);
    QDomDocument doc;
    // setContent must succeed for every row, so even the NoPnr answers to "*R" are parsed as XML
    // before the AirSeg count is taken.
    QVERIFY(doc.setContent(xml)); // refusals are documents too
    QCOMPARE(doc.elementsByTagName(QStringLiteral("AirSeg")).size(), airSegments);
    const CurrentPnr pnr = ReadCurrentPnr(xml);
    QCOMPARE(pnr.outcome, outcome);
    QCOMPARE(pnr.recordLocator, recordLocator);
    QCOMPARE(pnr.estimateOnly, estimateOnly);
    // A NoPnr answer must carry at least one ErrText element, so the program can tell a refusal
    // from an empty booking.
    if (outcome == CurrentPnr::Outcome::NoPnr)
        QVERIFY(!doc.elementsByTagName(QStringLiteral("ErrText")).isEmpty());
}

void TestTrainingHost::refusals_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("answer"); // the first line of the response, as screen text
    QTest::addColumn<QString>("ticket"); // a ticket whose display must stay as it was

    const QString demo = QStringLiteral("demo.json");
    const QString chen = QStringLiteral("1602401384756");
    // The ticket defaults to empty. Rows naming a ticket also have its display compared before and
    // after the refused entry.
    auto row = [](const char* name, const QString& scenario, const char* entry, const char* answer,
                  const QString& ticket = QString()) {
        QTest::newRow(name) << scenario << QString::fromLatin1(entry) << QString::fromLatin1(answer)
                            << ticket;
    };
    row("unknown entry", demo, "XYZ123", "INVALID FORMAT");
    row("nothing to scroll", demo, "MD", "NOTHING TO SCROLL");
    row("PNR display without booking", QStringLiteral("nopnr.json"), "*R", "NO PNR PRESENT");
    row("ticket list without booking", QStringLiteral("nopnr.json"), "*HTE", "NO PNR PRESENT");
    row("ticket list without tickets", QStringLiteral("norloc.json"), "*HTE",
        "NO ELECTRONIC TICKETS IN PNR");
    // The number "160240138475" is one digit short of the 13 used elsewhere. "*TE005" asks for a
    // list item rather than a number.
    row("display: short number", demo, "*TE/160240138475", "CHECK TICKET NUMBER");
    row("display: unknown number", demo, "*TE/1602401399999", "TICKET NUMBER NOT FOUND");
    row("display: list item", demo, "*TE005", "ITEM NOT IN TICKET LIST");

    // Voids are checked in this order: the number's form, whether it exists, whether it is already
    // void, the issue date, coupon status, and whether the plain TRV or the TRVE form fits the
    // ticket.
    row("void: unknown number", demo, "TRV/1602401399999", "TICKET NUMBER NOT FOUND");
    row("void: not a number", demo, "TRV/16024013847AB", "CHECK TICKET NUMBER");
    row("void: already void", demo, "TRV/1602401384758", "TICKET ALREADY VOID");
    row("void: issued before today", demo, "TRV/1602401384759",
        "VOID PERIOD EXPIRED - ISSUED 08MAR25", QStringLiteral("1602401384759"));
    row("void TRVE: issued before today", demo, "TRVE/1602401384759",
        "VOID PERIOD EXPIRED - ISSUED 08MAR25", QStringLiteral("1602401384759"));
    // Issued weeks ago and flown: the issue date is what the host refuses first.
    row("void: old ticket with a used coupon", QStringLiteral("nopnr.json"), "TRV/2972401733003",
        "VOID PERIOD EXPIRED - ISSUED 18FEB25", QStringLiteral("2972401733003"));
    row("void: checked in today", QStringLiteral("nopnr.json"), "TRV/2972401733004",
        "UNABLE TO VOID - COUPON 1 STATUS CKIN", QStringLiteral("2972401733004"));
    row("void: plain entry for a TRVE ticket", demo, "TRV/1602401384757",
        "UNABLE TO VOID - ETR HELD BY PLATING CARRIER - USE TRVE", QStringLiteral("1602401384757"));
    row("void: TRVE for a plain ticket", demo, "TRVE/1602401384756",
        "TRVE NOT APPLICABLE - USE TRV", chen);

    // Revalidation entries take the shape TKRETS<segment>/TN<ticket>/C<coupon>, optionally
    // followed by /NVB and /NVA dates. Here the slash after the segment is missing. An infant
    // without a seat puts IN before the number, as the NS rows below show.
    row("revalidate: grammar", demo, "TKRETS2TN1602401384756/C2", "CHECK FORMAT", chen);
    row("revalidate: no booking", QStringLiteral("nopnr.json"), "TKRETS1/TN2972401733001/C1",
        "NO PNR PRESENT", QStringLiteral("2972401733001"));
    row("revalidate: unknown ticket", demo, "TKRETS1/TN1602401399999/C1",
        "TICKET NUMBER NOT FOUND");
    row("revalidate: no such coupon", demo, "TKRETS2/TN1602401384756/C3", "INVALID COUPON NUMBER",
        chen);
    row("revalidate: no such segment", demo, "TKRETS3/TN1602401384756/C2", "INVALID SEGMENT NUMBER",
        chen);
    row("revalidate: other city pair", demo, "TKRETS1/TN1602401384756/C2",
        "BOARD/OFF POINTS DO NOT MATCH COUPON", chen);
    row("revalidate: void coupon", demo, "TKRETS1/TN1602401384758/C1",
        "UNABLE TO REVALIDATE - COUPON STATUS VOID", QStringLiteral("1602401384758"));
    row("revalidate: used coupon", QStringLiteral("estimate.json"), "TKRETS1/TN2322401907715/C1",
        "UNABLE TO REVALIDATE - COUPON STATUS USED", QStringLiteral("2322401907715"));
    row("revalidate: HS segment", QStringLiteral("estimate.json"), "TKRETS1/TN2322401907715/C2",
        "SEGMENT NOT CONFIRMED - STATUS HS", QStringLiteral("2322401907715"));
    // The infant rows work both ways: IN on a seat coupon is refused, and an NS coupon without IN
    // is refused too.
    row("revalidate: IN for a seat", QStringLiteral("infant.json"), "TKRETS2/TNIN2972401845120/C2",
        "INFANT INDICATOR NOT VALID - COUPON NOT NS", QStringLiteral("2972401845120"));
    row("revalidate: NS without IN", QStringLiteral("infant.json"), "TKRETS2/TN2972401845121/C2",
        "NS COUPON - ENTER IN BEFORE TICKET NUMBER", QStringLiteral("2972401845121"));
    // "32MAR" names no real day and is refused before any coupon changes.
    row("revalidate: bad date", demo, "TKRETS2/TN1602401384756/C2/NVB32MAR", "INVALID DATE", chen);
    // The coupon moves to a later flight but keeps its old NVA, which would make it invalid.
    row("revalidate: old NVA before the new flight", QStringLiteral("infant.json"),
        "TKRETS2/TNIN2972401845121/C2/NVB22MAR", "FLIGHT DATE NOT WITHIN NVB/NVA - CHECK DATES",
        QStringLiteral("2972401845121"));
    row("revalidate: NVB after the flight", QStringLiteral("infant.json"),
        "TKRETS2/TNIN2972401845121/C2/NVB25MAR/NVA30MAR",
        "FLIGHT DATE NOT WITHIN NVB/NVA - CHECK DATES", QStringLiteral("2972401845121"));

    // The filed-fare and manual-fare refusals check booking, fare number, passenger and format.
    // "*FB1" without a P part is a format error, not a missing fare.
    row("filed fares: no booking", QStringLiteral("nopnr.json"), "*FF", "NO PNR PRESENT");
    row("filed fares: none filed", QStringLiteral("norloc.json"), "*FF", "NO FILED FARES");
    row("filed fare: unknown number", demo, "*FF7", "FILED FARE NOT FOUND");
    row("payment screen: none for the fare", demo, "*MR1/1", "NO PAYMENT DATA FOR FILED FARE");
    row("payment screen: passenger not in the fare", demo, "*MR2/5", "PASSENGER NOT IN FILED FARE");
    row("manual fare: unknown fare", demo, "*FB9P1", "FILED FARE NOT FOUND");
    row("manual fare: passenger not in the fare", demo, "*FB1P4", "PASSENGER NOT IN FILED FARE");
    row("manual fare: no passenger", demo, "*FB1", "CHECK FORMAT");
    row("manual fare: no booking", QStringLiteral("nopnr.json"), "*FB1P1", "NO PNR PRESENT");
    row("tax screen: no manual fare", demo, "*FBTAX", "NO MANUAL FARE SCREEN ACTIVE");
    row("fare build: no manual fare", demo, "FBUFARE/TWD9800", "NO MANUAL FARE SCREEN ACTIVE");
    row("filing: no manual fare", demo, "FBFALL", "NO MANUAL FARE SCREEN ACTIVE");
    // FZS* needs a two-letter code. One letter is a format error, while an unknown pair is
    // CURRENCY NOT FOUND.
    row("currency check: one letter", demo, "FZS*T", "CHECK FORMAT");
    row("currency check: unknown currency", demo, "FZS*ZZ", "CURRENCY NOT FOUND");
    row("received from: no booking", QStringLiteral("nopnr.json"), "R.P", "NO PNR PRESENT");
}

void TestTrainingHost::refusals() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    QFETCH(QString, ticket);
    Session session(scenario);
    // The display is taken only when the row names a ticket, because that display is what must
    // come back unchanged.
    const QString before =
        ticket.isEmpty() ? QString() : session.Entry(QStringLiteral("*TE/") + ticket);
    const QString response = session.Entry(entry);
    const QStringList lines = ResponseLines(CleanScreenText(response));
    QCOMPARE(lines.value(0), answer);
    // No refusal reads as a success to the program.
    QVERIFY(!response.contains(QLatin1String("CHANGED TO VOID STATUS")));
    QVERIFY(!response.contains(QLatin1String("ELECTRONIC TICKET REVALIDATED")));
    QVERIFY(!response.startsWith(QLatin1String("TKT:")));
    if (!ticket.isEmpty())
        QCOMPARE(session.Entry(QStringLiteral("*TE/") + ticket), before);
}

void TestTrainingHost::voidChangesTheTicket_data() {
    QTest::addColumn<QString>("scenario");
    // Entries are sent in order. Only the last may succeed, as with a TRV that is refused and then
    // the TRVE the dialog sends next.
    QTest::addColumn<QStringList>("entries"); // as the void dialogs send them
    QTest::addColumn<QString>("number");
    // 0 means the list is not checked, which covers the rows with no booking and the conjunction
    // and single-ticket bookings. In demo the expected 2 counts the ticket already void,
    // 1602401384758, plus the one voided here.
    QTest::addColumn<int>("listedVoid"); // tickets marked VOID in the list afterwards
    QTest::newRow("TRV/") << QStringLiteral("demo.json")
                          << QStringList{QStringLiteral("TRV/1602401384756")}
                          << QStringLiteral("1602401384756") << 2;
    QTest::newRow("TRV/ refused, TRVE/")
        << QStringLiteral("demo.json")
        << QStringList{QStringLiteral("TRV/1602401384757"), QStringLiteral("TRVE/1602401384757")}
        << QStringLiteral("1602401384757") << 2;
    // Fourteen digits: the host accepts the extra check digit and voids the 13-digit ticket.
    QTest::newRow("number with check digit")
        << QStringLiteral("demo.json") << QStringList{QStringLiteral("TRV/16024013847562")}
        << QStringLiteral("1602401384756") << 2;
    QTest::newRow("by number, no booking")
        << QStringLiteral("nopnr.json") << QStringList{QStringLiteral("TRV/2972401733001")}
        << QStringLiteral("2972401733001") << 0;
    // Voiding through the second booklet, 1602401556827, must void the conjunction as a whole, so
    // the display checked is that of 1602401556826.
    QTest::newRow("conjunction by its second booklet")
        << QStringLiteral("conjunction.json") << QStringList{QStringLiteral("TRV/1602401556827")}
        << QStringLiteral("1602401556826") << 0;
    QTest::newRow("single ticket")
        << QStringLiteral("single.json") << QStringList{QStringLiteral("TRV/6952401118823")}
        << QStringLiteral("6952401118823") << 0;
}

void TestTrainingHost::voidChangesTheTicket() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, entries);
    QFETCH(QString, number);
    QFETCH(int, listedVoid);
    Session session(scenario);
    QString response;
    for (const QString& entry : entries) {
        // Checked before each send, so any success before the last entry fails the row. The first
        // pass sees an empty response.
        QVERIFY(!response.contains(QLatin1String("CHANGED TO VOID STATUS")));
        response = session.Entry(entry);
    }
    QVERIFY2(response.contains(QLatin1String("CHANGED TO VOID STATUS")), qPrintable(response));

    const QString display = session.Entry(QStringLiteral("*TE/") + number);
    QVERIFY(display.startsWith(QLatin1String("TKT:")));
    QVERIFY(ShowsVoidTicket(display));
    // Every coupon row of every booklet must now show VOID in columns 4-7.
    for (const QString& row : CouponRowsOf(ResponseLines(CleanScreenText(display))))
        QCOMPARE(Cols(row, 4, 7), QStringLiteral("VOID"));
    if (listedVoid > 0) {
        QStringList voids;
        for (const QString& line : session.Screen(QStringLiteral("*HTE"))) {
            // List lines for tickets begin ">*TE". Columns 28-40 hold the 13-digit number of each
            // line that contains " VOID".
            if (line.startsWith(QLatin1String(">*TE")) && line.contains(QLatin1String(" VOID")))
                voids << Cols(line, 28, 40);
        }
        QCOMPARE(voids.size(), listedVoid);
        QVERIFY(voids.contains(number));
    }
    // Sending the successful entry again must now be refused as already void, so a second void
    // cannot go through.
    QCOMPARE(session.Screen(entries.last()).value(0), QStringLiteral("TICKET ALREADY VOID"));
}

void TestTrainingHost::revalidationChangesTheCoupon_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("number");   // the ticket to display afterwards
    // The index counts coupon rows as CouponRowsOf returns them, over all booklets. In the
    // conjunction row, 5 is the second coupon of the second booklet.
    QTest::addColumn<int>("coupon");       // its coupon row, counted from 0 over all booklets
    QTest::addColumn<QString>("flight");   // columns 9-32 of the coupon row afterwards
    QTest::addColumn<QString>("validity"); // the validity row afterwards, trimmed
    QTest::newRow("rebooked return, NVB and NVA")
        << QStringLiteral("demo.json")
        << QStringLiteral("TKRETS2/TN1602401384756/C2/NVB03APR/NVA03APR")
        << QStringLiteral("1602401384756") << 1 << QStringLiteral("CX  408  V  03APR HKGTPE")
        << QStringLiteral("NVB03APR NVA03APR");
    // "NVA5APR" has a one-digit day and shows as 05APR. NVB is not given, so it keeps its earlier
    // 31MAR.
    QTest::newRow("NVA only keeps NVB")
        << QStringLiteral("demo.json") << QStringLiteral("TKRETS2/TN1602401384757/C2/NVA5APR")
        << QStringLiteral("1602401384757") << 1 << QStringLiteral("CX  408  V  03APR HKGTPE")
        << QStringLiteral("NVB31MAR NVA05APR");
    // The NVA "09APR25" carries a year, yet the row shows the same five-character date as the
    // others.
    QTest::newRow("same flight, new dates")
        << QStringLiteral("single.json")
        << QStringLiteral("TKRETS1/TN6952401118823/C1/NVB09APR/NVA09APR25")
        << QStringLiteral("6952401118823") << 0 << QStringLiteral("BR  205  K  09APR TPEBKK")
        << QStringLiteral("NVB09APR NVA09APR");
    QTest::newRow("second booklet of a conjunction")
        << QStringLiteral("conjunction.json")
        << QStringLiteral("TKRETS6/TN1602401556827/C2/NVB26APR/NVA26APR")
        << QStringLiteral("1602401556826") << 5 << QStringLiteral("CX  734  Q  26APR SINHKG")
        << QStringLiteral("NVB26APR NVA26APR");
    QTest::newRow("infant without seat")
        << QStringLiteral("infant.json")
        << QStringLiteral("TKRETS2/TNIN2972401845121/C2/NVB22MAR/NVA22MAR")
        << QStringLiteral("2972401845121") << 1 << QStringLiteral("CI  107  Q  22MAR NRTTPE")
        << QStringLiteral("NVB22MAR NVA22MAR");
}

void TestTrainingHost::revalidationChangesTheCoupon() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QString, number);
    QFETCH(int, coupon);
    QFETCH(QString, flight);
    QFETCH(QString, validity);
    Session session(scenario);
    const QString response = session.Entry(entry);
    QVERIFY2(response.contains(QLatin1String("ELECTRONIC TICKET REVALIDATED")),
             qPrintable(response));
    const QStringList display = session.Screen(QStringLiteral("*TE/") + number);
    // A missing row gives an empty string from value(), and the status comparison that follows
    // then fails.
    const QString row = CouponRowsOf(display).value(coupon);
    QCOMPARE(Cols(row, 4, 7), QStringLiteral("OPEN"));
    QCOMPARE(Cols(row, 9, 32), flight);
    const QString validityRow = ValidityRowAfter(display, row);
    // simplified() collapses the column gaps, so "NVB03APR NVA03APR" compares whatever the spacing
    // is. The exact columns are checked next.
    QCOMPARE(QString(validityRow).simplified(), validity);
    // mid(3, 5) of "NVB03APR NVA03APR" is "03APR", which must sit in columns 46-50 right after NVB
    // in 43-45. right(5) is the NVA date in 55-59 after NVA in 52-54.
    if (validity.contains(QLatin1String("NVB")))
        QCOMPARE(Cols(validityRow, 46, 50), validity.mid(3, 5));
    QCOMPARE(Cols(validityRow, 55, 59), validity.right(5));
}

// The ticket load of the main window: the list's numbers, one display each without paging,
// void tickets left out.
void TestTrainingHost::ticketLoadReadsTheList() {
    Session session(QStringLiteral("demo.json"));
    // The PNR display must offer the ticket list entry, just as the main window finds it there
    // before loading.
    QVERIFY(session.Entry(QStringLiteral("*R")).contains(QLatin1String("*HTE")));
    QStringList entries;
    for (const QString& raw : ResponseLines(session.Entry(QStringLiteral("*HTE")))) {
        // Lines that name no ticket, such as headings, give an empty number and are skipped.
        const QString number = TicketNumberOfListLine(CleanScreenText(raw));
        if (number.isEmpty())
            continue;
        const QString display = session.Entry(QStringLiteral("*TE/") + number, false);
        // Refused displays (no "TKT:") and void tickets are left out. The expected list therefore
        // lacks 1602401384758, the ticket the refusals data shows as already void.
        if (display.startsWith(QLatin1String("TKT:")) && !ShowsVoidTicket(display)) {
            const TicketEntry entry = TicketEntryFromDisplay(display);
            // Number, name and the entry's text are joined with '|', so one comparison covers all
            // three fields.
            entries << entry.number + u'|' + entry.name + u'|' + entry.text.trimmed();
        }
    }
    QCOMPARE(entries, QStringList({QStringLiteral("1602401384756|CHEN/MEIHUA MS|CHEN/MEIHUA MS"
                                                  "                    160 2401 384756"),
                                   QStringLiteral("1602401384757|LIN/CHIHHAO MR|LIN/CHIHHAO MR"
                                                  "                    160 2401 384757"),
                                   QStringLiteral("1602401384759|LIN/CHENGEN MSTR|LIN/CHENGEN MSTR"
                                                  "                  160 2401 384759")}));
}

// The revalidation dialog's reader on the host's screens: coupons matched with segments, the
// entries it plans accepted by the host, the display read again afterwards.
void TestTrainingHost::revalidationThroughTheCouponReader() {
    auto segmentNumbers = [](const QList<CouponRow>& rows) {
        QStringList numbers;
        for (const CouponRow& row : rows)
            numbers << row.segmentNumber;
        return numbers;
    };
    {
        Session session(QStringLiteral("demo.json"));
        const QStringList pnr = ResponseLines(session.Entry(QStringLiteral("*R")));
        // Reads the ticket display again on each call, so the second read sees the coupon as it is
        // after revalidation.
        auto read = [&] {
            return ReadCouponRows(session.Screen(QStringLiteral("*TE/1602401384756")), pnr);
        };
        QList<CouponRow> rows = read();
        // The return was rebooked: its coupon finds no segment until it is revalidated.
        QCOMPARE(segmentNumbers(rows), QStringList({QStringLiteral("1"), QString()}));
        QCOMPARE(rows.at(1).flight, QStringLiteral("CX  402  V  31MAR HKGTPE  1605"));
        // Sets what the agent would pick in the dialog: the coupon is selected, paired with
        // segment 2, and given new NVB and NVA dates.
        rows[1].isSel = true;
        rows[1].segmentNumber = QStringLiteral("2");
        rows[1].nvb = QStringLiteral("03APR");
        rows[1].nva = QStringLiteral("03APR");
        const QList<PlannedEntry> plan = PlanRevalidation(rows, QStringLiteral("1602401384756"));
        QCOMPARE(plan.size(), 1);
        QVERIFY(IsRevalidated(session.Entry(plan.first().entry)));
        // After the one planned entry is accepted, the rebooked coupon now pairs with segment 2
        // like the first coupon pairs with 1.
        QCOMPARE(segmentNumbers(read()), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    }
    {
        Session session(QStringLiteral("conjunction.json"));
        const QStringList pnr = ResponseLines(session.Entry(QStringLiteral("*R")));
        QList<CouponRow> rows =
            ReadCouponRows(session.Screen(QStringLiteral("*TE/1602401556826")), pnr);
        // The row after the fourth coupon reads "__827__", the last three digits of the second
        // booklet 1602401556827. The last coupon has no segment until one is chosen.
        QCOMPARE(segmentNumbers(rows),
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("__827__"), QStringLiteral("5"),
                              QString()}));
        rows[6].isSel = true;
        rows[6].segmentNumber = QStringLiteral("6");
        const QList<PlannedEntry> plan = PlanRevalidation(rows, QStringLiteral("1602401556826"));
        QCOMPARE(plan.size(), 1);
        // The planned entry names the booklet that holds the coupon, 1602401556827, and its coupon
        // 2, not the ticket number passed to PlanRevalidation.
        QCOMPARE(plan.first().entry, QStringLiteral("TKRETS6/TN1602401556827/C2"));
        QVERIFY(IsRevalidated(session.Entry(plan.first().entry)));
    }
    {
        // Segments 10 to 12 begin with a digit: their coupons are left for the agent.
        Session session(QStringLiteral("tenseg.json"));
        const QStringList pnr = ResponseLines(session.Entry(QStringLiteral("*R")));
        const QList<CouponRow> rows =
            ReadCouponRows(session.Screen(QStringLiteral("*TE/2322401220410")), pnr);
        // Fourteen rows are read. Segments 1 to 9 pair with coupons, two rows carry booklet marks,
        // and the coupons of segments 10 to 12 stay unpaired.
        QCOMPARE(segmentNumbers(rows),
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("__411__"), QStringLiteral("5"),
                              QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                              QStringLiteral("__412__"), QStringLiteral("9"), QString(), QString(),
                              QString()}));
    }
}

// With an answer delay every terminal call that asks the host something (entries, "MD", the
// structured query) takes at least that long, and the answers are those of the undelayed host.
void TestTrainingHost::answerDelay() {
    constexpr int kDelayMs = 50;
    // Two hosts are built from the same scenario so that one gives the expected pages. Both
    // receive the same entries in the same order, so their states stay in step even after the void
    // changes the ticket.
    const auto instant = TrainingHost::FromFile(ScenarioPath(QStringLiteral("long.json")), kToday);
    // A host read from file starts with no delay.
    QCOMPARE(instant->AnswerDelay(), 0);
    const auto slow = TrainingHost::FromFile(ScenarioPath(QStringLiteral("long.json")), kToday);
    slow->SetAnswerDelay(kDelayMs);
    QCOMPARE(slow->AnswerDelay(), kDelayMs);

    QElapsedTimer timer;
    for (const QString& entry : {QStringLiteral("*TE/2972401600598"), QStringLiteral("MD"),
                                 QStringLiteral("TRV/2972401600598")}) {
        const QStringList expected = PageAfter(*instant, entry);
        timer.start();
        const QStringList page = PageAfter(*slow, entry);
        const qint64 elapsed = timer.elapsed();
        // Only a lower bound is checked, because timing on a busy machine can run long but never
        // short.
        QVERIFY2(elapsed >= kDelayMs,
                 qPrintable(QStringLiteral("%1 answered in %2 ms").arg(entry).arg(elapsed)));
        QVERIFY(!page.isEmpty());
        QCOMPARE(page, expected);
    }

    const QString expected = instant->ExecuteXMLQuery(kCurrentPnrRequest, QString());
    timer.start();
    const QString answer = slow->ExecuteXMLQuery(kCurrentPnrRequest, QString());
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= kDelayMs,
             qPrintable(QStringLiteral("query answered in %1 ms").arg(elapsed)));
    QVERIFY(answer.contains(QLatin1String("AirSeg")));
    QCOMPARE(answer, expected);

    // A negative delay is stored as 0.
    slow->SetAnswerDelay(-5);
    QCOMPARE(slow->AnswerDelay(), 0);
}

// The settings file's TrainingLatencyMs reaches the training host the program creates; without
// the key the host answers at once.
void TestTrainingHost::answerDelaySetting() {
    TestFolder folder;
    folder.CopyShipped(QStringLiteral("scenarios/demo.json"));
    // Writes the settings file, reads the host choice from it with the folder as base path, and
    // builds the host the way the program does. It returns the host and any failure text. The
    // choice is reported through the pointer so its latency can be checked.
    const auto createdHost = [&folder](const QString& settingsText, HostChoice* choice) {
        folder.Write(QStringLiteral("vardex.ini"), settingsText);
        *choice = HostChoiceFromSettings(IniFile(folder.FilePath(QStringLiteral("vardex.ini"))),
                                         folder.Path());
        QString failure;
        auto host = CreateHostAccess(*choice, &failure);
        return std::make_pair(std::move(host), failure);
    };

    HostChoice choice;
    auto [slow, failure] =
        createdHost(QStringLiteral("[System]\nHost=training\nTrainingLatencyMs=60\n"), &choice);
    QCOMPARE(failure, QString());
    QCOMPARE(choice.latencyMs, 60);
    // The cast shows the factory made a training host, whose delay can then be read directly.
    auto* training = dynamic_cast<TrainingHost*>(slow.get());
    QVERIFY(training != nullptr);
    QCOMPARE(training->AnswerDelay(), 60);
    RecordingUi ui;
    HostConversation conversation(ui);
    // After the host is handed to the conversation, `slow` is no longer used. `training` is kept
    // only for the second check below.
    conversation.SetHost(std::move(slow));
    QElapsedTimer timer;
    timer.start();
    // The delay also applies to entries made through the conversation, not only to direct host
    // calls.
    const QString pnr = conversation.HostEntry(QStringLiteral("*R"), true);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= 60, qPrintable(QStringLiteral("*R answered in %1 ms").arg(elapsed)));
    QVERIFY(pnr.contains(QLatin1String("*HTE")));

    // The same choice object is reused. Without TrainingLatencyMs its latency must come back as 0,
    // not as the 60 from before.
    auto [instant, noFailure] = createdHost(QStringLiteral("[System]\nHost=training\n"), &choice);
    QCOMPARE(noFailure, QString());
    QCOMPARE(choice.latencyMs, 0);
    training = dynamic_cast<TrainingHost*>(instant.get());
    QVERIFY(training != nullptr);
    QCOMPARE(training->AnswerDelay(), 0);
}

void TestTrainingHost::manualFareScreenStaysOpenUntilClosed_data() {
    QTest::addColumn<QString>("closer");
    QTest::addColumn<QString>("answer"); // its first line
    const QString booking = QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 08MAR");
    QTest::newRow("ignore and retrieve") << QStringLiteral("IR") << booking;
    QTest::newRow("ignore") << QStringLiteral("I") << QStringLiteral("IGNORED");
    QTest::newRow("filed for the passenger")
        << QStringLiteral("FBF") << QStringLiteral("MANUAL FARE FILED");
    QTest::newRow("filed for all")
        << QStringLiteral("FBFALL") << QStringLiteral("MANUAL FARE FILED");
    QTest::newRow("end of transaction") << QStringLiteral("ER") << booking;
}

// One manual-fare screen at a time: a second "*FB" is refused, whatever fare it asks for, until
// the open one is filed or ignored; the worksheet's "IR" and second try then open it.
void TestTrainingHost::manualFareScreenStaysOpenUntilClosed() {
    QFETCH(QString, closer);
    QFETCH(QString, answer);
    Session session(QStringLiteral("demo.json"));
    QVERIFY(session.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    // A second open is refused both for the same fare and passenger and for another fare.
    for (const QString& again : {QStringLiteral("*FB1P1"), QStringLiteral("*FB2P1")}) {
        QCOMPARE(session.Screen(again).value(0),
                 QStringLiteral("MANUAL FARES SCREEN ALREADY EXISTS"));
    }
    QVERIFY(session.Entry(QStringLiteral("*FBTAX")).startsWith(QLatin1String("<SOM/>*FBTAX")));
    // "*FB" without a fare redisplays the screen already open, here the one for fare 1 passenger
    // 1.
    QVERIFY(session.Entry(QStringLiteral("*FB")).startsWith(QLatin1String("<SOM/>*FB1P1")));

    QCOMPARE(session.Screen(closer).value(0), answer);
    // After closing, every manual-fare entry is refused, including a further filing.
    for (const QString& entry : {QStringLiteral("*FBTAX"), QStringLiteral("*FB"),
                                 QStringLiteral("FBUTTL/"), QStringLiteral("FBF")})
        QCOMPARE(session.Screen(entry).value(0), QStringLiteral("NO MANUAL FARE SCREEN ACTIVE"));
    // Another fare now opens, so the closer really freed the single screen.
    QVERIFY(session.Entry(QStringLiteral("*FB2P1")).startsWith(QLatin1String("<SOM/>*FB2P1")));
}

// A filed fare whose tax screen the host refuses: "*FBTAX" answers the refusal alone, and the
// manual-fare screen stays open until it is ignored; the booking's other fare shows its tax
// screen.
void TestTrainingHost::refusedTaxScreen() {
    Session session(QStringLiteral("exchange-taxscreen.json"));
    QVERIFY(session.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    // The whole answer is the one refusal line. Nothing from a tax screen follows it.
    QCOMPARE(session.Screen(QStringLiteral("*FBTAX")),
             QStringList{QStringLiteral("INVALID FORMAT")});
    QVERIFY(session.Entry(QStringLiteral("*FB")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    QCOMPARE(session.Screen(QStringLiteral("*FB2P1")).value(0),
             QStringLiteral("MANUAL FARES SCREEN ALREADY EXISTS"));
    // IR closes the screen whose tax screen was refused, so the other fare can be opened.
    session.Entry(QStringLiteral("IR"));
    QVERIFY(session.Entry(QStringLiteral("*FB2P1")).startsWith(QLatin1String("<SOM/>*FB2P1")));
    const TaxScreen taxes = ReadTaxScreen(session.Entry(QStringLiteral("*FBTAX")));
    QCOMPARE(taxes.fareCurrency + u' ' + taxes.fare, QStringLiteral("TWD 8900"));
    QCOMPARE(TaxTexts(taxes.taxes),
             (QStringList{QStringLiteral("TW 500"), QStringLiteral("YQ 1100"),
                          QStringLiteral("LI 430")}));
}

void TestTrainingHost::fareBuildUpdatesChangeTheScreens_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("probe"); // what is read back (see Probe)
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString demo = QStringLiteral("demo.json");
    const QString xfzp = QStringLiteral("exchange-xfzp.json");
    auto row = [](const char* name, const QString& scenario, const QStringList& entries,
                  const char* probe, const char* before, const char* after) {
        QTest::newRow(name) << scenario << entries << QString::fromLatin1(probe)
                            << QString::fromLatin1(before) << QString::fromLatin1(after);
    };
    // The fare probe reads fare currency, fare, equivalent currency and equivalent. An empty
    // equivalent shows as the trailing "||".
    row("new fare", demo, {QStringLiteral("FBUFARE/TWD9900")}, "fare", "TWD|9800||", "TWD|9900||");
    row("fare in another currency, equivalent", demo,
        {QStringLiteral("FBUFARE/USD320.00"), QStringLiteral("FBUEQ/TWD9950")}, "fare",
        "TWD|9800||", "USD|320.00|TWD|9950");
    row("equivalent cleared", QStringLiteral("exchange-equiv.json"), {QStringLiteral("FBUEQ/")},
        "fare", "USD|330.00|TWD|10750", "USD|330.00||");
    // After all twenty slots are cleared, only slots 1 and 3 are filled. The listing shows two
    // taxes, so an empty slot is not listed, and EXEMPT-XY shows as code XY with amount EXEMPT.
    row("slots cleared and refilled", demo,
        {ClearAllTaxes(), QStringLiteral("FBUTAX1/100YR+TAX3/EXEMPT-XY")}, "taxes",
        "TW 500,YR 1100,HK 490,G3 225,I5 365", "YR 100,XY EXEMPT");
    // The amount is kept as typed, "1200.00", while the untouched slots keep "1100" style amounts.
    row("one slot changed", demo, {QStringLiteral("FBUTAX2/1200.00YR")}, "taxes",
        "TW 500,YR 1100,HK 490,G3 225,I5 365", "TW 500,YR 1200.00,HK 490,G3 225,I5 365");
    // Row fields are mark, segment text, fare basis, designator, NVB, NVA and baggage, with one
    // more field after them. The empty NVA2/ clears that field.
    row("segment fields", demo, {QStringLiteral("FBUFB2/VFLXHK+TD2/CH25+NVB2/5APR+NVA2/+BG2/1PC")},
        "row 1", " |HKG CX 408 V 03APR  2015 OK|VLOWHK||03APR|03APR|20K|2",
        " |HKG CX 408 V 03APR  2015 OK|VFLXHK|CH25|05APR||1PC|2");
    // "+X" names the segment before the row: the connection is at the city where it ends.
    row("connection mark", demo, {QStringLiteral("FBUX1/X")}, "row 1",
        " |HKG CX 408 V 03APR  2015 OK|VLOWHK||03APR|03APR|20K|2",
        "X|HKG CX 408 V 03APR  2015 OK|VLOWHK||03APR|03APR|20K|2");
    row("connection mark removed", xfzp, {QStringLiteral("FBUX1/")}, "row 1",
        "X|SFO UA1534 L 21MAR  0905 OK|LLOWTW||21MAR|21MAR|2PC|2",
        " |SFO UA1534 L 21MAR  0905 OK|LLOWTW||21MAR|21MAR|2PC|2");
    // The rate is not part of the typed fare calculation. The screen appends "END ROE" with the
    // current rate, so changing the ROE changes the calculation's ending.
    row("fare calculation and rate", demo,
        {QStringLiteral("FBUFC/TPE CX HKG 160.00CX TPE 160.00NUC320.00"),
         QStringLiteral("FBUROE/31.5")},
        "calc", "TPE CX HKG 157.88CX TPE 157.88NUC315.76END ROE31.035",
        "TPE CX HKG 160.00CX TPE 160.00NUC320.00END ROE31.5");
    row("PFC and ZP added", xfzp, {QStringLiteral("FBUPFC/SFO4.5"), QStringLiteral("FBUTB1/ZPSFO")},
        "PFC+TB1", "PFC ..|TB1 ..", "PFC SFO4.5|TB1 ZPSFO");
    row("PFC and ZP removed again", xfzp,
        {QStringLiteral("FBUPFC/SFO4.5"), QStringLiteral("FBUTB1/ZPSFO"), QStringLiteral("FBUPFC/"),
         QStringLiteral("FBUTB1/")},
        "PFC+TB1", "PFC ..|TB1 ..", "PFC ..|TB1 ..");
    // The total is 9800 fare plus 500+1100+490+225+365 in taxes, which gives 12480. It stays at
    // that figure, marked as not updated, until FBUTTL/ works it out again.
    row("total out of date", demo, {QStringLiteral("FBUTAX2/1200YR")}, "TOTAL", "TOTAL TWD 12480",
        "TOTAL TWD 12480 NOT UPDATED - ENTER FBUTTL/");
    // 12480 plus 100 for YR going from 1100 to 1200 plus 100 for the fare going from 9800 to 9900
    // gives 12680.
    row("total worked out again", demo,
        {QStringLiteral("FBUTAX2/1200YR"), QStringLiteral("FBUFARE/TWD9900"),
         QStringLiteral("FBUTTL/")},
        "TOTAL", "TOTAL TWD 12480", "TOTAL TWD 12680");
}

// Every update the worksheet sends is accepted with "DATA ACCEPTED *" and shows on the screens
// read next.
void TestTrainingHost::fareBuildUpdatesChangeTheScreens() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, entries);
    QFETCH(QString, probe);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Session session(scenario);
    QVERIFY(session.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    // The starting value is checked first, so the after value shows the update made the change.
    QCOMPARE(Probe(session, probe), before);
    for (const QString& entry : entries) {
        const QString response = session.Entry(entry);
        QVERIFY2(response.contains(QLatin1String("DATA ACCEPTED *")),
                 qPrintable(entry + QStringLiteral(": ") + response));
    }
    QCOMPARE(Probe(session, probe), after);
}

void TestTrainingHost::refusedFareBuildUpdateChangesNothing_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("answer");
    const QString demo = QStringLiteral("demo.json");
    auto row = [&](const char* name, const char* entry, const char* answer,
                   const QString& scenario = QString()) {
        // The lambda captures demo by reference and uses it when no scenario is given. Only the
        // surface-sector row names another file.
        QTest::newRow(name) << (scenario.isEmpty() ? demo : scenario) << QString::fromLatin1(entry)
                            << QString::fromLatin1(answer);
    };
    row("tax slot 21", "FBUTAX21/100YR", "INVALID TAX NUMBER");
    row("tax slot 0", "FBUTAX0/100YR", "INVALID TAX NUMBER");
    row("XT is no tax", "FBUTAX1/100XT", "INVALID TAX CODE - XT");
    row("code beginning with a digit", "FBUTAX1/1005Y", "INVALID TAX CODE - 5Y");
    row("amount not a number", "FBUTAX1/ABCYR", "INVALID TAX AMOUNT");
    // The amount must fit the slot's width, just as the designator and equivalent rows check their
    // own widths.
    row("amount wider than its slot", "FBUTAX1/123456789YR", "INVALID TAX AMOUNT");
    // A compound update is taken whole or not at all. The valid TAX1 piece must not be applied,
    // which the unchanged tax screen afterwards confirms.
    row("good piece before a bad one", "FBUTAX1/100YR+TAX21/5YQ", "INVALID TAX NUMBER");
    row("unknown segment", "FBUFB7/VLOWHK", "INVALID SEGMENT NUMBER");
    row("segment field of a surface sector", "FBUNVB3/20MAR", "INVALID SEGMENT NUMBER",
        QStringLiteral("exchange-addcoll.json"));
    // X marks name the segment before a row, so row 0 has none. In demo, 2 is past the last
    // segment that can carry one.
    row("mark on the first row", "FBUX0/X", "INVALID SEGMENT NUMBER");
    row("mark after the last segment", "FBUX2/X", "INVALID SEGMENT NUMBER");
    row("mark neither X nor O", "FBUX1/Y", "INVALID STOPOVER INDICATOR");
    row("no such date", "FBUNVB1/31FEB", "INVALID DATE");
    row("baggage", "FBUBG1/20KG", "INVALID BAGGAGE ALLOWANCE");
    row("fare basis with lower-case form", "FBUFB1/V-LOW", "INVALID FARE BASIS");
    row("designator wider than the field", "FBUTD1/CH25ABCDEF",
        "FARE BASIS/DESIGNATOR TOO LONG - SEGMENT 1");
    row("fare without currency", "FBUFARE/9800", "INVALID FARE AMOUNT");
    row("equivalent wider than its columns", "FBUEQ/TWD12345678901", "INVALID EQUIVALENT AMOUNT");
    row("rate with a comma", "FBUROE/31,5", "INVALID ROE");
    row("breakdown of another tax", "FBUTB1/XFSFO", "INVALID TAX BREAKDOWN");
    row("unknown field", "FBUXX1/A", "CHECK FORMAT");
    row("total with a value", "FBUTTL/TWD1", "CHECK FORMAT");
    row("designator with a hyphen", "FBUTD1/CH-25", "INVALID TICKET DESIGNATOR");
    // Fifteen copies of the 17-character "TPE CX HKG 157.88" make 255 characters, five more than
    // the limit.
    QTest::newRow("fare calculation beyond 250 characters")
        << demo << QStringLiteral("FBUFC/") + QStringLiteral("TPE CX HKG 157.88").repeated(15)
        << QStringLiteral("FARE CALCULATION TOO LONG");
}

// A refused update answers with the host's reason, changes nothing, and keeps the screen open.
void TestTrainingHost::refusedFareBuildUpdateChangesNothing() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    Session session(scenario);
    QVERIFY(session.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    // Both screens are captured before the refused update, so any change to either shows in the
    // byte-for-byte comparison afterwards.
    const QString taxes = session.Entry(QStringLiteral("*FBTAX"));
    const QString screen = session.Entry(QStringLiteral("*FB"));
    const QString response = session.Entry(entry);
    QCOMPARE(ResponseLines(CleanScreenText(response)).value(0), answer);
    QVERIFY(!response.contains(QLatin1String("DATA ACCEPTED")));
    QCOMPARE(session.Entry(QStringLiteral("*FBTAX")), taxes);
    QCOMPARE(session.Entry(QStringLiteral("*FB")), screen);
    // The screen is still open after the refusal, so a second open is still refused.
    QCOMPARE(session.Screen(QStringLiteral("*FB1P1")).value(0),
             QStringLiteral("MANUAL FARES SCREEN ALREADY EXISTS"));
}

void TestTrainingHost::filingMovesTheManualFareIntoTheBooking_data() {
    QTest::addColumn<QString>("entry");
    // FBF files only for the passenger the screen was opened for, passenger 2. FBFALL gives all
    // three the new 9900.
    QTest::addColumn<QStringList>("fares"); // passengers 1 to 3 of filed fare 1 afterwards
    QTest::newRow("one passenger")
        << QStringLiteral("FBF")
        << QStringList({QStringLiteral("9800"), QStringLiteral("9900"), QStringLiteral("9800")});
    QTest::newRow("all passengers")
        << QStringLiteral("FBFALL")
        << QStringList({QStringLiteral("9900"), QStringLiteral("9900"), QStringLiteral("9900")});
}

// Filing makes the manual fare the filed fare of the passenger it was built for (or of every
// passenger of the fare): "*FF" marks the fare "FB" and shows the new amounts, and a new "*FB"
// starts from what was filed.
void TestTrainingHost::filingMovesTheManualFareIntoTheBooking() {
    QFETCH(QString, entry);
    QFETCH(QStringList, fares);
    Session session(QStringLiteral("demo.json"));
    // The screen is opened for passenger 2, so FBF has to leave passengers 1 and 3 at 9800.
    QVERIFY(session.Entry(QStringLiteral("*FB1P2")).startsWith(QLatin1String("<SOM/>*FB1P2")));
    // FBUTTL/ comes last because filing is refused while the total is out of date, as
    // filingRefusals shows.
    for (const QString& update :
         {QStringLiteral("FBUFARE/TWD9900"), QStringLiteral("FBUTAX2/1200YR"),
          QStringLiteral("FBUBG1/30K"), QStringLiteral("FBUTTL/")})
        QVERIFY(session.Entry(update).contains(QLatin1String("DATA ACCEPTED *")));
    QCOMPARE(session.Screen(entry).value(0), QStringLiteral("MANUAL FARE FILED"));
    QCOMPARE(session.Screen(QStringLiteral("*FBTAX")).value(0),
             QStringLiteral("NO MANUAL FARE SCREEN ACTIVE"));

    const QStringList list = ResponseLines(session.Entry(QStringLiteral("*FF")));
    // Fare 1 is now listed as FB and shown as a manual fare, while fare 2 keeps its FQ line.
    QVERIFY(LineStartingWith(list, QStringLiteral("FB1")).contains(QLatin1String("MANUAL FARE")));
    QVERIFY(!LineStartingWith(list, QStringLiteral("FQ2")).isEmpty());
    QStringList shown;
    // Each line starting " P" is followed by a line with the amount in columns 10-18. Only the
    // first three are taken, which are the passengers of fare 1.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).startsWith(QLatin1String(" P")) && shown.size() < 3)
            shown << Cols(list.value(i + 1), 10, 18).trimmed();
    }
    QCOMPARE(shown, fares);

    // For each passenger, fare 9900, YR 1200, 30K baggage and a total of 12680 appear only where
    // the fare was filed. The IR at the end closes the screen so the next passenger's open is not
    // refused.
    for (int passenger = 1; passenger <= 3; ++passenger) {
        const QString open = QStringLiteral("*FB1P%1").arg(passenger);
        QVERIFY(session.Entry(open).startsWith(QStringLiteral("<SOM/>") + open));
        const bool filed = fares.at(passenger - 1) == QLatin1String("9900");
        QCOMPARE(Probe(session, QStringLiteral("fare")),
                 QStringLiteral("TWD|%1||").arg(fares.at(passenger - 1)));
        // value(1) is the second listed tax, the YR slot that the update changed from 1100 to
        // 1200.
        QCOMPARE(ReadTaxScreen(session.Entry(QStringLiteral("*FBTAX"))).taxes.value(1).second,
                 filed ? QStringLiteral("1200") : QStringLiteral("1100"));
        // Field 6 of the row probe is the baggage field.
        QCOMPARE(Probe(session, QStringLiteral("row 0")).section(u'|', 6, 6),
                 filed ? QStringLiteral("30K") : QStringLiteral("20K"));
        QCOMPARE(Probe(session, QStringLiteral("TOTAL")),
                 filed ? QStringLiteral("TOTAL TWD 12680") : QStringLiteral("TOTAL TWD 12480"));
        QCOMPARE(session.Screen(QStringLiteral("IR")).value(0),
                 QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 08MAR"));
    }
}

void TestTrainingHost::filingRefusals_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("updates");
    QTest::addColumn<QString>("answer");
    const QString demo = QStringLiteral("demo.json");
    const QString xfzp = QStringLiteral("exchange-xfzp.json");
    QTest::newRow("XF without PFC")
        << xfzp << QStringList() << QStringLiteral("PFC DATA REQUIRED FOR XF TAX");
    // PFC data alone is not enough. The ZP tax also needs its breakdown line before the fare can
    // be filed.
    QTest::newRow("ZP without breakdown") << xfzp << QStringList({QStringLiteral("FBUPFC/SFO4.5")})
                                          << QStringLiteral("ZP BREAKDOWN REQUIRED FOR ZP TAX");
    // FBUTTL/ is sent after clearing the fare, so the refusal comes from the missing amount and
    // not from an out-of-date total.
    QTest::newRow("fare cleared") << demo
                                  << QStringList(
                                         {QStringLiteral("FBUFARE/"), QStringLiteral("FBUTTL/")})
                                  << QStringLiteral("FARE AMOUNT REQUIRED");
    QTest::newRow("fare basis cleared") << demo << QStringList({QStringLiteral("FBUFB2/")})
                                        << QStringLiteral("FARE BASIS REQUIRED - SEGMENT 2");
    QTest::newRow("total out of date") << demo << QStringList({QStringLiteral("FBUFARE/TWD9900")})
                                       << QStringLiteral("TOTAL NOT UPDATED - ENTER FBUTTL/");
}

// A manual fare the host cannot file stays open and unfiled.
void TestTrainingHost::filingRefusals() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, updates);
    QFETCH(QString, answer);
    Session session(scenario);
    // The filed fare is captured before any update, to show afterwards that a refused filing left
    // it as it was.
    const QString filed = session.Entry(QStringLiteral("*FF1"));
    QVERIFY(session.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    for (const QString& update : updates)
        QVERIFY(session.Entry(update).contains(QLatin1String("DATA ACCEPTED *")));
    const QString response = session.Entry(QStringLiteral("FBF"));
    QCOMPARE(ResponseLines(CleanScreenText(response)).value(0), answer);
    QVERIFY(!response.contains(QLatin1String("MANUAL FARE FILED")));
    // A refused filing leaves the manual-fare screen open, so its tax screen still opens.
    QVERIFY(session.Entry(QStringLiteral("*FBTAX")).startsWith(QLatin1String("<SOM/>*FBTAX")));
    QCOMPARE(session.Entry(QStringLiteral("*FF1")), filed);
}

void TestTrainingHost::currencyCheck_data() {
    QTest::addColumn<QString>("entry");
    // The rate is compared as text, so all six decimals must match, e.g. "0.030490" and not
    // "0.03049".
    QTest::addColumn<QString>("rate"); // US dollars for one unit
    QTest::newRow("Taiwan") << QStringLiteral("FZS*TW") << QStringLiteral("0.030490");
    QTest::newRow("Hong Kong") << QStringLiteral("FZS*HK") << QStringLiteral("0.128600");
    QTest::newRow("Malaysia") << QStringLiteral("FZS*MY") << QStringLiteral("0.224500");
    QTest::newRow("United States") << QStringLiteral("FZS*US") << QStringLiteral("1.000000");
}

// The worksheet's currency check reads the characters between "USD" and the next blank as a
// number.
void TestTrainingHost::currencyCheck() {
    QFETCH(QString, entry);
    QFETCH(QString, rate);
    Session session(QStringLiteral("demo.json"));
    const QString response = session.Entry(entry);
    const qsizetype at = response.indexOf(QLatin1String("USD"));
    QVERIFY(at >= 0);
    // indexOf from the position of USD finds the blank after the number. Requiring it past `at`
    // guarantees the number is bounded. For "USD0.128600 …", mid(at+3, blank-at-3) gives
    // "0.128600".
    const qsizetype blank = response.indexOf(u' ', at);
    QVERIFY(blank > at);
    const QString number = response.mid(at + 3, blank - at - 3);
    bool ok = false;
    number.toDouble(&ok);
    QVERIFY2(ok, qPrintable(number));
    QCOMPARE(number, rate);
}

void TestTrainingHost::exchangeScenariosWorkEndToEnd_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QStringList>("fares");    // "fare/passenger" listed for the ticket's name
    QTest::addColumn<QString>("pick");         // the one read (from the passenger menu if none)
    // Left empty when the fares are equal or the difference runs the other way. At most one of
    // collection and refund is non-empty in any row.
    QTest::addColumn<QString>("collection");   // new fare minus old, when more
    QTest::addColumn<QString>("refund");       // old fare minus new, when more
    QTest::addColumn<QStringList>("newTaxes"); // still to collect
    QTest::addColumn<QStringList>("refunds");  // taxes to refund
    QTest::addColumn<bool>("issue");           // the fare can be filed and the ticket reissued
    auto list = [](const char* text) {
        // Commas separate entries and empty pieces are dropped, so "" gives an empty list, as for
        // a name with no filed fare.
        return QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts);
    };
    auto row = [&](const char* name, const char* scenario, const char* ticket, const char* fares,
                   const char* pick, const char* collection, const char* refund,
                   const char* newTaxes, const char* refunds, bool issue = true) {
        QTest::newRow(name) << QString::fromLatin1(scenario) << QString::fromLatin1(ticket)
                            << list(fares) << QString::fromLatin1(pick)
                            << QString::fromLatin1(collection) << QString::fromLatin1(refund)
                            << list(newTaxes) << list(refunds) << issue;
    };
    // In demo the adult's new fare screen shows 9800 with YR 1100. The row expects 900.00 more
    // fare and YR 100.00 still to collect.
    row("demo: adult", "demo.json", "1602401384756", "1/1", "1/1", "900.00", "", "YR 100.00", "");
    row("demo: adult by card", "demo.json", "1602401384757", "1/2", "1/2", "900.00", "",
        "YR 100.00", "");
    row("demo: child, payment screen", "demo.json", "1602401384759", "2/1", "2/1", "670.00", "", "",
        "");
    row("even", "exchange-even.json", "6952401470110", "1/1", "1/1", "", "", "", "");
    row("additional collection", "exchange-addcoll.json", "2972401470210", "1/1", "1/1", "2500.00",
        "", "YQ 900.00", "");
    row("tax refund", "exchange-refund.json", "2972401470310", "1/1", "1/1", "", "", "ZR 20.00",
        "YQ 20.00,XY 10.00");
    row("equivalent", "exchange-equiv.json", "6952401470410", "1/1", "1/1", "1650.00", "", "", "");
    // The IT fare counts nothing until the agent types the amount paid.
    row("IT fare", "exchange-it.json", "2972401470510", "1/1", "1/1", "12500.00", "", "", "");
    row("name not filed", "exchange-othername.json", "1602401470610", "", "1/1", "400.00", "", "",
        "");
    row("passenger in two fares", "exchange-othername.json", "1602401470611", "1/2,2/1", "2/1",
        "3700.00", "", "", "");
    row("XF and ZP", "exchange-xfzp.json", "6952401470710", "1/1", "1/1", "2500.00", "",
        "XF 145.00,ZP 160.00,AY 180.00", "");
    // The booking holds an HS segment, so issue is false. The test stops after the tax comparison
    // and files nothing.
    row("estimate only", "estimate.json", "2322401907715", "1/1", "1/1", "170.00", "", "YQ 30.00",
        "MY 73.00,D8 4.38", false);
    row("more than twenty taxes", "exchange-manytax.json", "2972401470810", "1/1", "1/1", "", "",
        "YQ 500.00", "CN 390.00,YR 800.00");
    row("two forms of payment", "exchange-twofop.json", "6952401470910", "1/1", "1/1", "2500.00",
        "", "", "");
    row("refund on an EMD", "exchange-emd.json", "2972401471910", "1/1", "1/1", "", "1800.00", "",
        "");
    row("locked modifiers", "exchange-locked.json", "6952401471010", "1/1", "1/1", "", "", "", "");
    row("large equivalent", "exchange-longequiv.json", "1602401471210", "1/1", "1/1", "7776.00", "",
        "", "");
    row("fare beside one without a calculation", "exchange-nocalc.json", "6182401471410", "1/1,2/1",
        "1/1", "40.00", "", "", "");
    row("fare beside one whose tax screen is refused", "exchange-taxscreen.json", "2972401471610",
        "1/1,2/1", "2/1", "600.00", "", "YQ 200.00", "");
}

// Each exchange scenario read as the worksheet reads it (ticket display, filed-fare list,
// modifiers, payment screen, manual-fare and tax screens, tax comparison) gives the figures it was
// written for; then the issue's updates, the filing, "R.P" and the end of transaction go through,
// and the fare filed holds the taxes still to collect. The exchange screen then carries the
// original taxes not refunded as paid, the host settles the worksheet's figures (collection,
// refund or even), and "R.P" and "ER" reissue the ticket.
void TestTrainingHost::exchangeScenariosWorkEndToEnd() {
    QFETCH(QString, scenario);
    QFETCH(QString, ticket);
    QFETCH(QStringList, fares);
    QFETCH(QString, pick);
    QFETCH(QString, collection);
    QFETCH(QString, refund);
    QFETCH(QStringList, newTaxes);
    QFETCH(QStringList, refunds);
    QFETCH(bool, issue);
    Session session(scenario);

    // The old ticket.
    const QStringList display = session.Screen(QStringLiteral("*TE/") + ticket);
    // The passenger name is read from column 32 of the display's first line.
    const QString name = ColsFrom(display.value(0), 32).trimmed();
    const QString fareRow = LineStartingWith(display, QStringLiteral("FARE "));
    const QString equivRow = display.value(display.indexOf(fareRow) + 2);
    const bool equivalent = equivRow.startsWith(QLatin1String("EQUIV "));
    // With an EQUIV line two lines below the fare, the old fare and currency come from that line.
    // Otherwise the currency comes from fare columns 6-8, or, when those are blank, from columns
    // 7-9 of the next line.
    const QString oldCurrency = equivalent ? Cols(equivRow, 7, 9).trimmed()
                                : Cols(fareRow, 6, 8).trimmed().isEmpty()
                                    ? Cols(display.value(display.indexOf(fareRow) + 1), 7, 9)
                                    : Cols(fareRow, 6, 8).trimmed();
    // A fare text that is no number counts 0 through Cents. For the IT ticket the whole new fare,
    // 12500.00, is therefore the collection.
    const qint64 oldFare =
        Cents(equivalent ? Cols(equivRow, 10, 18).trimmed() : Cols(fareRow, 9, 17).trimmed());
    const TaxList original = ReadTaxes(display);
    QVERIFY(!original.isEmpty());

    // The filed fares of the passenger.
    QStringList listed;
    // Only fares listed under the old ticket's exact name count. "name not filed" matches nothing,
    // and the pick falls back to 1/1.
    for (const FiledFareItem& item : ReadFiledFareList(session.Entry(QStringLiteral("*FF")))) {
        if (item.name == name)
            listed << item.fare + u'/' + item.passenger;
    }
    QCOMPARE(listed, fares);
    const QString fare = pick.section(u'/', 0, 0);
    const QString passenger = pick.section(u'/', 1, 1);

    const QString modifiers = ReadModifierText(session.Entry(QStringLiteral("*FF") + fare));
    QVERIFY(!modifiers.isEmpty());
    // When the first modifier begins FMR, the fare's payment screen for passenger 1 must open.
    if (modifiers.split(u'/').first().startsWith(QLatin1String("FMR"))) {
        QVERIFY(session.Entry(QStringLiteral("*MR%1/1").arg(fare))
                    .startsWith(QLatin1String("<SOM/>*MR")));
    }
    const QString open = QStringLiteral("*FB%1P%2").arg(fare, passenger);
    const QString screen = session.Entry(open);
    QVERIFY(screen.startsWith(QStringLiteral("<SOM/>") + open));
    const ManualFare manualFare = ReadManualFareScreen(screen);
    // A fare with at least two rows, ending at a destination, and carrying a rate. The issue below
    // sends the rate back with FBUROE.
    QVERIFY(manualFare.rows.size() >= 2);
    QVERIFY(manualFare.rows.last().destination);
    QVERIFY(!manualFare.roe.isEmpty());
    const TaxScreen taxScreen = ReadTaxScreen(session.Entry(QStringLiteral("*FBTAX")));

    // Fare difference in the currency the old ticket was paid in.
    const qint64 newFare = oldCurrency == taxScreen.fareCurrency    ? Cents(taxScreen.fare)
                           : oldCurrency == taxScreen.equivCurrency ? Cents(taxScreen.equiv)
                                                                    : 0;
    QCOMPARE(newFare > oldFare ? Money(newFare - oldFare) : QString(), collection);
    QCOMPARE(oldFare > newFare ? Money(oldFare - newFare) : QString(), refund);

    // Tax comparison: what is still to collect stays, what was paid in excess is refunded.
    TaxList remaining = taxScreen.taxes;
    QStringList refunded;
    for (const auto& [code, amount] : original) {
        bool matched = false;
        for (auto& [newCode, newAmount] : remaining) {
            if (newCode != code)
                continue;
            matched = true;
            const qint64 was = Cents(amount);
            const qint64 is = Cents(newAmount);
            if (was > is)
                refunded << code + u' ' + Money(was - is);
            if (was >= is)
                newCode.clear();
            else
                newAmount = Money(is - was);
        }
        // A tax paid before with no slot of its code on the new fare is refunded in full.
        if (!matched)
            refunded << code + u' ' + Money(Cents(amount));
    }
    QStringList collect;
    // Amounts still to collect are rewritten through Money(Cents()), so "900" becomes "900.00" and
    // compares with the data rows.
    for (const auto& [code, amount] : remaining) {
        if (!code.isEmpty())
            collect << code + u' ' + Money(Cents(amount));
    }
    QCOMPARE(collect, newTaxes);
    QCOMPARE(refunded, refunds);
    if (!issue)
        return;

    // Issue: the manual fare takes what the worksheet files, then it is filed and the
    // transaction ended.
    QStringList entries{ClearAllTaxes()};
    QStringList pieces;
    for (qsizetype i = 0; i < collect.size(); ++i)
        pieces << QStringLiteral("TAX%1/%2%3")
                      .arg(i + 1)
                      .arg(collect.at(i).section(u' ', 1), collect.at(i).section(u' ', 0, 0));
    if (!pieces.isEmpty())
        entries << QStringLiteral("FBU") + pieces.join(u'+');
    // Only the calculation before "END ROE" is sent, because the screen appends that ending itself
    // from the rate, which follows as FBUROE/.
    entries << QStringLiteral("FBUFC/") +
                   manualFare.fareCalc.section(QStringLiteral("END ROE"), 0, 0)
            << QStringLiteral("FBUROE/") + manualFare.roe;
    const bool xf = newTaxes.join(u',').contains(QLatin1String("XF "));
    const bool zp = newTaxes.join(u',').contains(QLatin1String("ZP "));
    // A fare with XF or ZP has the currency check run first. It also needs PFC and ZP breakdown
    // lines, since filing refuses it without them.
    if (xf || zp)
        QVERIFY(session.Entry(QStringLiteral("FZS*TW")).contains(QLatin1String("USD0.")));
    if (xf)
        entries << QStringLiteral("FBUPFC/SFO4.5");
    if (zp)
        entries << QStringLiteral("FBUTB1/ZPSFO");
    // FBUTTL/ goes last so the total matches every update, otherwise filing is refused.
    entries << QStringLiteral("FBUTTL/");
    for (const QString& entry : entries) {
        const QString response = session.Entry(entry);
        QVERIFY2(response.contains(QLatin1String("DATA ACCEPTED *")),
                 qPrintable(entry + QStringLiteral(": ") + response));
    }
    QVERIFY(session.Entry(QStringLiteral("FBF")).contains(QLatin1String("MANUAL FARE FILED")));
    QCOMPARE(session.Screen(QStringLiteral("R.P")).value(0), QStringLiteral("RECEIVED FROM - P"));
    const QString ended = session.conversation.EndTransaction();
    // EndTransaction sent ER exactly once.
    QCOMPARE(session.Sent(QStringLiteral("ER")), 1);
    // The seventh character of the first line must be '/', right after a six-character record
    // locator as in "Q7DKZ2/".
    QCOMPARE(ResponseLines(ended).value(0).mid(6, 1), QStringLiteral("/"));

    // The filed fare now starts with FB, and the reopened screen shows the taxes that were filed,
    // normalized the same way.
    QVERIFY(session.Entry(QStringLiteral("*FF") + fare).startsWith(QStringLiteral("FB") + fare));
    QVERIFY(session.Entry(open).startsWith(QStringLiteral("<SOM/>") + open));
    QStringList filed;
    for (const auto& [code, amount] : ReadTaxScreen(session.Entry(QStringLiteral("*FBTAX"))).taxes)
        filed << code + u' ' + Money(Cents(amount));
    QCOMPARE(filed, newTaxes);
    QCOMPARE(ReadManualFareScreen(session.Entry(QStringLiteral("*FB"))).fareCalc,
             manualFare.fareCalc);
    // IR closes the reopened manual-fare screen.
    session.Entry(QStringLiteral("IR"));

    // The exchange: the original taxes less what the worksheet refunds are carried as paid, in
    // the exchange screen's eight slots or, with more taxes, in the paid-tax screen's twenty.
    TaxList carried;
    // The taxes carried as paid are each original amount less every refund of its code. Only
    // amounts left above zero are kept, so a tax refunded in full is not carried.
    for (const auto& [code, amount] : original) {
        qint64 left = Cents(amount);
        for (const QString& r : refunds) {
            if (r.section(u' ', 0, 0) == code)
                left -= Cents(r.section(u' ', 1));
        }
        if (left > 0)
            carried.append({code, Money(left)});
    }
    QStringList exchangeScreen = ResponseLines(
        CleanScreenText(session.Entry(QStringLiteral("TMU%1FEX%2").arg(fare, ticket))));
    QVERIFY(exchangeScreen.value(0).startsWith(QLatin1String(">*EX **TICKET FOR**: ")));
    // Builds one entry from the screen rows. The first row loses its first character and is padded
    // to 63 columns; every other row is padded to 64. With whole false the last row is left out.
    // leftJustified only pads, so a longer row is not cut.
    auto send = [&](const QStringList& rows, bool whole) {
        QString entry;
        for (qsizetype i = 0; i < (whole ? rows.size() : rows.size() - 1); ++i)
            entry += i == 0 ? rows.at(i).mid(1).leftJustified(63) : rows.at(i).leftJustified(64);
        return session.Entry(entry);
    };
    // Returns a reference into exchangeScreen, so replacing text in it changes the rows that
    // send() passes on. Without a matching row the first row is returned.
    auto paidRow = [&](const QString& start) -> QString& {
        for (QString& row : exchangeScreen) {
            if (row.startsWith(start))
                return row;
        }
        return exchangeScreen.first();
    };
    // The first four carried taxes go on the PD T1 row and the next four on PD T5. For i = 5 the
    // amount lands at index 22 and the code at 31, and dots pad the amount to 8 characters.
    for (qsizetype i = 0; i < std::min<qsizetype>(carried.size(), 8); ++i) {
        QString& row = paidRow(i < 4 ? QStringLiteral("PD T1:") : QStringLiteral("PD T5:"));
        // Readable columns: amounts 8, 23, 38, 53; codes 17, 32, 47, 62.
        row.replace(7 + 15 * (i % 4), 8, carried.at(i).second.leftJustified(8, u'.'));
        row.replace(16 + 15 * (i % 4), 2, carried.at(i).first);
    }
    // The TTL VALUE as the worksheet works it out: the fare paid and the taxes refunded.
    qint64 totalValue = oldFare;
    for (const QString& r : refunds)
        totalValue += Cents(r.section(u' ', 1));
    QString& totals = paidRow(QStringLiteral(" TTL VALUE:"));
    totals.replace(12, 12, QString(oldCurrency + Money(totalValue)).leftJustified(12, u'.'));
    QString answer = send(exchangeScreen, false);
    // With more than eight carried taxes the host answers with the paid-tax screen. Up to twenty
    // taxes are filled there, four per row below the PAID TAXES heading. For i = 6 that is the
    // second row after the heading, with the amount at index 36 and the code at 45.
    if (answer.contains(QLatin1String("*TP **TICKET FOR**"))) {
        QStringList taxRows = ResponseLines(CleanScreenText(answer));
        const qsizetype heading = taxRows.indexOf(QStringLiteral("PAID TAXES"));
        QVERIFY(carried.size() > 8 && heading > 0);
        for (qsizetype i = 0; i < std::min<qsizetype>(carried.size(), 20); ++i) {
            QString& row = taxRows[heading + 1 + i / 4];
            // Readable columns 16(k-1)+5 for the amount, 16(k-1)+14 for the code.
            row.replace(4 + 16 * (i % 4), 8, carried.at(i).second.leftJustified(8, u'.'));
            row.replace(13 + 16 * (i % 4), 2, carried.at(i).first);
        }
        answer = send(taxRows, true);
    }

    // What the host settles: the fare difference and the new taxes, less the taxes refunded.
    qint64 balance = Cents(collection) - Cents(refund);
    for (const QString& t : newTaxes)
        balance += Cents(t.section(u' ', 1));
    for (const QString& t : refunds)
        balance -= Cents(t.section(u' ', 1));
    const QStringList settled = ResponseLines(CleanScreenText(answer));
    const QString first = settled.value(0).simplified();
    // The amount is the last word of the first line, after collapsing blanks.
    const QString amount = first.section(u' ', -1);
    if (balance > 0) {
        QVERIFY2(first.startsWith(QStringLiteral(">*MR TOTAL ADD COLLECT ") + oldCurrency + u' '),
                 qPrintable(first));
        QCOMPARE(Cents(amount), balance);
        // The collect line is sent back without its first character, followed by a cash form of
        // payment. The modifiers must then be updated.
        QVERIFY(session.Entry(settled.first().mid(1) + QStringLiteral(" /F;CASH"))
                    .contains(QLatin1String("TICKET MODIFIERS UPDATED")));
    } else if (balance < 0) {
        QVERIFY2(first.startsWith(QStringLiteral(">*ER REFUND DUE ") + oldCurrency + u' '),
                 qPrintable(first));
        QCOMPARE(Cents(amount), -balance);
        QStringList answered = settled;
        // The refund prompt is answered Y in place of the '.'. When an EMDRB refund screen
        // follows, as in the EMD scenario, it is sent back as shown before the modifiers update.
        answered.replaceInStrings(QStringLiteral(" Y/N;."), QStringLiteral(" Y/N;Y"));
        answer = send(answered, false);
        if (answer.contains(QLatin1String("EMDRB *REFUND")))
            answer = send(ResponseLines(CleanScreenText(answer)), false);
        QVERIFY2(answer.contains(QLatin1String("TICKET MODIFIERS UPDATED")), qPrintable(answer));
    } else {
        QCOMPARE(first, QStringLiteral("EVEN EXCHANGE - NO COLLECTION OR REFUND"));
    }
    // The exchange screen for the fare and passenger can still be displayed after it has been
    // settled.
    QVERIFY(session.Entry(QStringLiteral("*EX%1/%2").arg(fare, passenger))
                .contains(QLatin1String("*EX **TICKET FOR**")));
    // R.P and the end of transaction reissue the ticket. The list must come back with its heading,
    // and the old ticket must show EXCH coupons and none left OPEN.
    session.Entry(QStringLiteral("R.P"));
    session.conversation.EndTransaction();
    const QString list = session.Entry(QStringLiteral("*HTE"));
    QVERIFY2(list.startsWith(QLatin1String("ELECTRONIC TICKET LIST")), qPrintable(list));
    const QString old = session.Entry(QStringLiteral("*TE/") + ticket);
    QVERIFY(old.contains(QLatin1String("   EXCH ")));
    QVERIFY(!old.contains(QLatin1String("   OPEN ")));
}

// Runs the tests with a core application only, since no widgets are needed. The moc include is
// required because the Q_OBJECT test class is declared in this source file.
QTEST_GUILESS_MAIN(TestTrainingHost)
#include "tst_traininghost.moc"
