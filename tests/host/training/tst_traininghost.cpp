// The training host's transactions: sign-in, end and ignore, the PNR query, void and
// revalidation with the state they leave, the host's refusals, and its answer delay.
#include "TrainingFixtures.h"

#include "TestFolder.h"
#include "app/shell/HostFactory.h"
#include "app/shell/IniFile.h"
#include "app/shell/TicketEntry.h"
#include "host/PnrQuery.h"
#include "revalidate/CouponReader.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QTest>

Q_DECLARE_METATYPE(CurrentPnr::Outcome)

namespace {

// The coupon rows of a ticket display (as the ticket view holds it): status, flight columns
// and validity row of each, markers and headings left out.
QStringList CouponRowsOf(const QStringList& display) {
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
    host.MakeEntry(QStringLiteral("<FORMAT>") + entry + QStringLiteral("</FORMAT>"));
    QStringList lines;
    for (int i = 0; i < host.NumResponseLines(); ++i)
        lines.append(host.ResponseLine(i));
    return lines;
}

QString ValidityRowAfter(const QStringList& display, const QString& couponRow) {
    const QString next = display.value(display.indexOf(couponRow) + 1);
    return Cols(next, 43, 45) == QLatin1String("NVB") || Cols(next, 52, 54) == QLatin1String("NVA")
               ? next
               : QString();
}

} // namespace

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
};

void TestTrainingHost::signedOutAgentIsAskedToSignIn_data() {
    QTest::addColumn<QString>("entry");
    for (const char* entry : {"*R", "*HTE", "*TE/1892401300450", "TRV/1892401300450", "ER", "MD",
                              "TKRETS1/TN1892401300450/C1"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

void TestTrainingHost::signedOutAgentIsAskedToSignIn() {
    QFETCH(QString, entry);
    Session session(QStringLiteral("signedout.json"));
    const QStringList page = session.Page(entry);
    QCOMPARE(page.size(), 1);
    QCOMPARE(page.first().left(7), QStringLiteral("SIGN IN"));
    // The program abandons the entry: nothing comes back, the sign-in box shows once.
    QCOMPARE(session.Entry(entry), QString());
    QCOMPARE(session.ui.signInBoxes, 1);
}

void TestTrainingHost::endTransaction_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("recordLocator"); // the query's record locator afterwards
    QTest::newRow("booking on file")
        << QStringLiteral("demo.json") << 1 << QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 08MAR")
        << QStringLiteral("Q7DKZ2");
    QTest::newRow("new booking is filed")
        << QStringLiteral("norloc.json") << 1 << QStringLiteral("T7RN4G/AG TPEOU  3TQ4*AG 10MAR")
        << QStringLiteral("T7RN4G");
    QTest::newRow("no booking") << QStringLiteral("nopnr.json") << 3
                                << QStringLiteral("NO PNR PRESENT") << QString();
}

void TestTrainingHost::endTransaction() {
    QFETCH(QString, scenario);
    QFETCH(int, attempts);
    QFETCH(QString, firstLine);
    QFETCH(QString, recordLocator);
    Session session(scenario);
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
    QVERIFY(doc.setContent(xml)); // refusals are documents too
    QCOMPARE(doc.elementsByTagName(QStringLiteral("AirSeg")).size(), airSegments);
    const CurrentPnr pnr = ReadCurrentPnr(xml);
    QCOMPARE(pnr.outcome, outcome);
    QCOMPARE(pnr.recordLocator, recordLocator);
    QCOMPARE(pnr.estimateOnly, estimateOnly);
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
    row("display: short number", demo, "*TE/160240138475", "CHECK TICKET NUMBER");
    row("display: unknown number", demo, "*TE/1602401399999", "TICKET NUMBER NOT FOUND");
    row("display: list item", demo, "*TE005", "ITEM NOT IN TICKET LIST");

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
    row("revalidate: IN for a seat", QStringLiteral("infant.json"), "TKRETS2/TNIN2972401845120/C2",
        "INFANT INDICATOR NOT VALID - COUPON NOT NS", QStringLiteral("2972401845120"));
    row("revalidate: NS without IN", QStringLiteral("infant.json"), "TKRETS2/TN2972401845121/C2",
        "NS COUPON - ENTER IN BEFORE TICKET NUMBER", QStringLiteral("2972401845121"));
    row("revalidate: bad date", demo, "TKRETS2/TN1602401384756/C2/NVB32MAR", "INVALID DATE", chen);
    // The coupon moves to a later flight but keeps its old NVA, which would make it invalid.
    row("revalidate: old NVA before the new flight", QStringLiteral("infant.json"),
        "TKRETS2/TNIN2972401845121/C2/NVB22MAR", "FLIGHT DATE NOT WITHIN NVB/NVA - CHECK DATES",
        QStringLiteral("2972401845121"));
    row("revalidate: NVB after the flight", QStringLiteral("infant.json"),
        "TKRETS2/TNIN2972401845121/C2/NVB25MAR/NVA30MAR",
        "FLIGHT DATE NOT WITHIN NVB/NVA - CHECK DATES", QStringLiteral("2972401845121"));
}

void TestTrainingHost::refusals() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    QFETCH(QString, ticket);
    Session session(scenario);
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
    QTest::addColumn<QStringList>("entries"); // as the void dialogs send them
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("listedVoid"); // tickets marked VOID in the list afterwards
    QTest::newRow("TRV/") << QStringLiteral("demo.json")
                          << QStringList{QStringLiteral("TRV/1602401384756")}
                          << QStringLiteral("1602401384756") << 2;
    QTest::newRow("TRV/ refused, TRVE/")
        << QStringLiteral("demo.json")
        << QStringList{QStringLiteral("TRV/1602401384757"), QStringLiteral("TRVE/1602401384757")}
        << QStringLiteral("1602401384757") << 2;
    QTest::newRow("number with check digit")
        << QStringLiteral("demo.json") << QStringList{QStringLiteral("TRV/16024013847562")}
        << QStringLiteral("1602401384756") << 2;
    QTest::newRow("by number, no booking")
        << QStringLiteral("nopnr.json") << QStringList{QStringLiteral("TRV/2972401733001")}
        << QStringLiteral("2972401733001") << 0;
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
        QVERIFY(!response.contains(QLatin1String("CHANGED TO VOID STATUS")));
        response = session.Entry(entry);
    }
    QVERIFY2(response.contains(QLatin1String("CHANGED TO VOID STATUS")), qPrintable(response));

    const QString display = session.Entry(QStringLiteral("*TE/") + number);
    QVERIFY(display.startsWith(QLatin1String("TKT:")));
    QVERIFY(ShowsVoidTicket(display));
    for (const QString& row : CouponRowsOf(ResponseLines(CleanScreenText(display))))
        QCOMPARE(Cols(row, 4, 7), QStringLiteral("VOID"));
    if (listedVoid > 0) {
        QStringList voids;
        for (const QString& line : session.Screen(QStringLiteral("*HTE"))) {
            if (line.startsWith(QLatin1String(">*TE")) && line.contains(QLatin1String(" VOID")))
                voids << Cols(line, 28, 40);
        }
        QCOMPARE(voids.size(), listedVoid);
        QVERIFY(voids.contains(number));
    }
    QCOMPARE(session.Screen(entries.last()).value(0), QStringLiteral("TICKET ALREADY VOID"));
}

void TestTrainingHost::revalidationChangesTheCoupon_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("number");   // the ticket to display afterwards
    QTest::addColumn<int>("coupon");       // its coupon row, counted from 0 over all booklets
    QTest::addColumn<QString>("flight");   // columns 9-32 of the coupon row afterwards
    QTest::addColumn<QString>("validity"); // the validity row afterwards, trimmed
    QTest::newRow("rebooked return, NVB and NVA")
        << QStringLiteral("demo.json")
        << QStringLiteral("TKRETS2/TN1602401384756/C2/NVB03APR/NVA03APR")
        << QStringLiteral("1602401384756") << 1 << QStringLiteral("CX  408  V  03APR HKGTPE")
        << QStringLiteral("NVB03APR NVA03APR");
    QTest::newRow("NVA only keeps NVB")
        << QStringLiteral("demo.json") << QStringLiteral("TKRETS2/TN1602401384757/C2/NVA5APR")
        << QStringLiteral("1602401384757") << 1 << QStringLiteral("CX  408  V  03APR HKGTPE")
        << QStringLiteral("NVB31MAR NVA05APR");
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
    const QString row = CouponRowsOf(display).value(coupon);
    QCOMPARE(Cols(row, 4, 7), QStringLiteral("OPEN"));
    QCOMPARE(Cols(row, 9, 32), flight);
    const QString validityRow = ValidityRowAfter(display, row);
    QCOMPARE(QString(validityRow).simplified(), validity);
    if (validity.contains(QLatin1String("NVB")))
        QCOMPARE(Cols(validityRow, 46, 50), validity.mid(3, 5));
    QCOMPARE(Cols(validityRow, 55, 59), validity.right(5));
}

// The ticket load of the main window: the list's numbers, one display each without paging,
// void tickets left out.
void TestTrainingHost::ticketLoadReadsTheList() {
    Session session(QStringLiteral("demo.json"));
    QVERIFY(session.Entry(QStringLiteral("*R")).contains(QLatin1String("*HTE")));
    QStringList entries;
    for (const QString& raw : ResponseLines(session.Entry(QStringLiteral("*HTE")))) {
        const QString number = TicketNumberOfListLine(CleanScreenText(raw));
        if (number.isEmpty())
            continue;
        const QString display = session.Entry(QStringLiteral("*TE/") + number, false);
        if (display.startsWith(QLatin1String("TKT:")) && !ShowsVoidTicket(display)) {
            const TicketEntry entry = TicketEntryFromDisplay(display);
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
        auto read = [&] {
            return ReadCouponRows(session.Screen(QStringLiteral("*TE/1602401384756")), pnr);
        };
        QList<CouponRow> rows = read();
        // The return was rebooked: its coupon finds no segment until it is revalidated.
        QCOMPARE(segmentNumbers(rows), QStringList({QStringLiteral("1"), QString()}));
        QCOMPARE(rows.at(1).flight, QStringLiteral("CX  402  V  31MAR HKGTPE  1605"));
        rows[1].isSel = true;
        rows[1].segmentNumber = QStringLiteral("2");
        rows[1].nvb = QStringLiteral("03APR");
        rows[1].nva = QStringLiteral("03APR");
        const QList<PlannedEntry> plan = PlanRevalidation(rows, QStringLiteral("1602401384756"));
        QCOMPARE(plan.size(), 1);
        QVERIFY(IsRevalidated(session.Entry(plan.first().entry)));
        QCOMPARE(segmentNumbers(read()), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    }
    {
        Session session(QStringLiteral("conjunction.json"));
        const QStringList pnr = ResponseLines(session.Entry(QStringLiteral("*R")));
        QList<CouponRow> rows =
            ReadCouponRows(session.Screen(QStringLiteral("*TE/1602401556826")), pnr);
        QCOMPARE(segmentNumbers(rows),
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("__827__"), QStringLiteral("5"),
                              QString()}));
        rows[6].isSel = true;
        rows[6].segmentNumber = QStringLiteral("6");
        const QList<PlannedEntry> plan = PlanRevalidation(rows, QStringLiteral("1602401556826"));
        QCOMPARE(plan.size(), 1);
        QCOMPARE(plan.first().entry, QStringLiteral("TKRETS6/TN1602401556827/C2"));
        QVERIFY(IsRevalidated(session.Entry(plan.first().entry)));
    }
    {
        // Segments 10 to 12 begin with a digit: their coupons are left for the agent.
        Session session(QStringLiteral("tenseg.json"));
        const QStringList pnr = ResponseLines(session.Entry(QStringLiteral("*R")));
        const QList<CouponRow> rows =
            ReadCouponRows(session.Screen(QStringLiteral("*TE/2322401220410")), pnr);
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
    const auto instant = TrainingHost::FromFile(ScenarioPath(QStringLiteral("long.json")), kToday);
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

    slow->SetAnswerDelay(-5);
    QCOMPARE(slow->AnswerDelay(), 0);
}

// The settings file's TrainingLatencyMs reaches the training host the program creates; without
// the key the host answers at once.
void TestTrainingHost::answerDelaySetting() {
    TestFolder folder;
    folder.CopyShipped(QStringLiteral("scenarios/demo.json"));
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
    auto* training = dynamic_cast<TrainingHost*>(slow.get());
    QVERIFY(training != nullptr);
    QCOMPARE(training->AnswerDelay(), 60);
    RecordingUi ui;
    HostConversation conversation(ui);
    conversation.SetHost(std::move(slow));
    QElapsedTimer timer;
    timer.start();
    const QString pnr = conversation.HostEntry(QStringLiteral("*R"), true);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= 60, qPrintable(QStringLiteral("*R answered in %1 ms").arg(elapsed)));
    QVERIFY(pnr.contains(QLatin1String("*HTE")));

    auto [instant, noFailure] = createdHost(QStringLiteral("[System]\nHost=training\n"), &choice);
    QCOMPARE(noFailure, QString());
    QCOMPARE(choice.latencyMs, 0);
    training = dynamic_cast<TrainingHost*>(instant.get());
    QVERIFY(training != nullptr);
    QCOMPARE(training->AnswerDelay(), 0);
}

QTEST_GUILESS_MAIN(TestTrainingHost)
#include "tst_traininghost.moc"
