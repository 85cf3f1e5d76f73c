// The training host's exchange (reissue) after the fare is filed: the exchange screen and its
// columns, its submission with each outcome (even, collection, refund, EMD), the paid-tax screen,
// the ticketing modifier entries, ignoring and ending the transaction, and the displays of the
// exchange once filed. The screens are filled in as the program fills them: values written into
// the readable rows at their columns, the rows sent back padded and joined.
#include "TrainingFixtures.h"

#include "host/training/TrainingExchange.h"
#include "host/training/TrainingExchangeScreens.h"

#include <QTest>

namespace {

// A field of a screen in readable form: the row that begins with `row` (or the one after it,
// `next`), its 1-based column and its width. These are the columns the program works with.
struct Spot {
    const char* row;
    bool next;
    int column;
    int width;
};

const Spot kEquivalent{"  NEW FARE:", false, 35, 12};
const Spot kFirstTicket{" *EXCH TICKET*:", true, 17, 14};
const Spot kThru{" *EXCH TICKET*:", true, 34, 1};
const Spot kLastTicket{" *EXCH TICKET*:", true, 39, 14};
const Spot kCouponCount{" *EXCH TICKET*:", true, 57, 2};
const Spot kCoupons[] = {{"  COUPONS FOR", false, 22, 4},
                         {"  COUPONS FOR", false, 35, 4},
                         {"  COUPONS FOR", false, 47, 4},
                         {"  COUPONS FOR", false, 59, 4}};
const Spot kTotalValue{" TTL VALUE:", false, 13, 12};
const Spot kBsr{" TTL VALUE:", false, 31, 6};
const Spot kOrigFop{" TTL VALUE:", false, 48, 15};
const Spot kOrigTicket{" *ORIG ISSUE*:", true, 16, 14};
const Spot kOrigCityPair{" *ORIG ISSUE*:", true, 32, 7};
const Spot kOrigCity{" *ORIG ISSUE*:", true, 42, 3};
const Spot kOrigDate{" *ORIG ISSUE*:", true, 47, 7};
const Spot kOrigIata{" *ORIG ISSUE*:", true, 56, 7};

// Paid tax n (1 to 8) of the exchange screen: amount and code.
Spot PaidAmount(int n) {
    static const int columns[] = {8, 23, 38, 53};
    return {n <= 4 ? "PD T1:" : "PD T5:", false, columns[(n - 1) % 4], 8};
}
Spot PaidCode(int n) {
    static const int columns[] = {17, 32, 47, 62};
    return {n <= 4 ? "PD T1:" : "PD T5:", false, columns[(n - 1) % 4], 2};
}

// A screen the host sent, held in readable form as the program holds it.
struct Form {
    QStringList rows;

    explicit Form(const QString& response) : rows(ResponseLines(CleanScreenText(response))) {}

    qsizetype Row(const Spot& spot) const {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).startsWith(QLatin1String(spot.row)))
                return spot.next ? i + 1 : i;
        }
        return -1;
    }
    QString Get(const Spot& spot) const {
        return Cols(rows.value(Row(spot)), spot.column, spot.column + spot.width - 1);
    }
    // The value filled with dots to the field's width, written over the field.
    void Set(const Spot& spot, const QString& value) {
        const qsizetype row = Row(spot);
        QVERIFY2(row >= 0, spot.row);
        rows[row] = rows[row].leftJustified(spot.column - 1 + spot.width);
        rows[row].replace(spot.column - 1, spot.width, value.leftJustified(spot.width, u'.'));
    }
    void SetPaid(int n, const QString& amount, const QString& code) {
        Set(PaidAmount(n), amount);
        Set(PaidCode(n), code);
    }
    // The entry that sends the screen back: the first row without its ">" filled with blanks
    // to 63 columns, every further row to 64, joined; the prompt row is left out unless the
    // screen is sent whole.
    QString Entry(bool whole = false) const {
        QString entry;
        const qsizetype count = whole ? rows.size() : rows.size() - 1;
        for (qsizetype i = 0; i < count; ++i)
            entry += i == 0 ? rows.at(i).mid(1).leftJustified(63) : rows.at(i).leftJustified(64);
        return entry;
    }
};

// The fields that stand at these raw columns of a row of the raw exchange screen.
QString RawAt(const QString& line, int column, int width) {
    return line.mid(column - 1, width);
}

// The booking's electronic ticket list: "number ISSUED" per ticket, from "*HTE".
QStringList TicketList(Session& s) {
    QStringList tickets;
    for (const QString& line : s.Screen(QStringLiteral("*HTE"))) {
        if (line.startsWith(QLatin1String(">*TE")))
            tickets << Cols(line, 28, 40) + u' ' + Cols(line, 43, 49);
    }
    return tickets;
}

// The status column of each coupon row of a ticket display.
QStringList CouponStatuses(const QStringList& display) {
    QStringList statuses;
    for (const QString& line : display) {
        if (Cols(line, 1, 3) == QLatin1String("   ") && !Cols(line, 4, 7).trimmed().isEmpty() &&
            Cols(line, 62, 62).size() == 1 && Cols(line, 62, 62).at(0).isDigit())
            statuses << Cols(line, 4, 7);
    }
    return statuses;
}

QStringList TaxTexts(const TaxList& taxes) {
    QStringList texts;
    for (const auto& [code, amount] : taxes)
        texts << code + u' ' + amount;
    return texts;
}

// The first row of a response in readable form.
QString FirstRow(const QString& response) {
    return ResponseLines(CleanScreenText(response)).value(0);
}

const QString kUpdated = QStringLiteral("TICKET MODIFIERS UPDATED");

// Files fare 1 for its passenger as the exchange worksheet does: every tax slot freed, then the
// new taxes still to collect ("500YQ"), the total worked out again, the fare filed.
void FileAsTheWorksheet(Session& s, const QString& taxes) {
    QVERIFY(s.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    QStringList clear;
    for (int slot = 1; slot <= 20; ++slot)
        clear << QStringLiteral("TAX%1/").arg(slot);
    QStringList pieces;
    for (const QString& tax : taxes.split(u',', Qt::SkipEmptyParts))
        pieces << QStringLiteral("TAX%1/").arg(pieces.size() + 1) + tax;
    QStringList entries{QStringLiteral("FBU") + clear.join(u'+'), QStringLiteral("FBUTTL/")};
    if (!pieces.isEmpty())
        entries.insert(1, QStringLiteral("FBU") + pieces.join(u'+'));
    for (const QString& entry : entries)
        QVERIFY2(s.Entry(entry).contains(QLatin1String("DATA ACCEPTED *")), qPrintable(entry));
    QVERIFY(s.Entry(QStringLiteral("FBF")).contains(QLatin1String("MANUAL FARE FILED")));
}

} // namespace

class TestTrainingExchange : public QObject {
    Q_OBJECT

  private slots:
    void exchangeScreenColumns_data();
    void exchangeScreenColumns();
    void exchangeScreenOfAConjunctionTicket();
    void fetchRefusals_data();
    void fetchRefusals();
    void submissionRefusals_data();
    void submissionRefusals();
    void refusalWithoutTheScreen_data();
    void refusalWithoutTheScreen();
    void submissionOutcomes_data();
    void submissionOutcomes();
    void collection_data();
    void collection();
    void refundAnswers_data();
    void refundAnswers();
    void emdRefund();
    void paidTaxScreenRoundTrip();
    void modifierEntries_data();
    void modifierEntries();
    void ignoreDropsTheExchange_data();
    void ignoreDropsTheExchange();
    void endingTheTransactionReissues();
    void exchangeAndPaymentDisplaysAfterwards();
    void hostAmounts_data();
    void hostAmounts();
};

void TestTrainingExchange::exchangeScreenColumns_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // raw
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, int line, int column, const char* text) {
        QTest::newRow(name) << line << column << QString::fromLatin1(text);
    };
    row("title", 0, 1, "<SOM/>*EX **TICKET FOR**: KUO/PEIYU MR");
    row("PSGR", 0, 57, "PSGR 01/01");
    row("fare", 1, 1, "  NEW FARE: TWD     17900  EQUIV:<TABSTOP/>............");
    row("taxes", 2, 1, "TX1:     500TW TX2:    4100YQ TX3:    1020SG TX4:     580XT");
    row("exchanged tickets heading", 3, 1, " *EXCH TICKET*: TICKET NUMBER");
    row("first ticket", 4, 16, "<TABSTOP/>2972401470210.");
    row("THRU", 4, 42, "<TABSTOP/>.");
    row("last ticket", 4, 56, "<TABSTOP/>..............");
    row("number of coupons", 4, 83, "<TABSTOP/>..");
    row("coupons label", 5, 1, "  COUPONS FOR  TKT1:<TABSTOP/>12..");
    row("TKT2", 5, 35, "   TKT2:<TABSTOP/>....");
    row("TKT3", 5, 57, "  TKT3:<TABSTOP/>....");
    row("TKT4", 5, 78, "  TKT4:<TABSTOP/>....");
    row("PD T1 amount", 6, 1, "PD T1:<TABSTOP/>........<TABSTOP/>..");
    row("PD T2", 6, 37, " 2:<TABSTOP/>........<TABSTOP/>..");
    row("PD T3", 6, 70, " 3:<TABSTOP/>........<TABSTOP/>..");
    row("PD T4", 6, 103, " 4:<TABSTOP/>........<TABSTOP/>..<CARRIAGE_RETURN/>");
    row("PD T5", 7, 1, "PD T5:<TABSTOP/>........<TABSTOP/>.. 6:");
    row("PD T8", 7, 103, " 8:<TABSTOP/>........<TABSTOP/>..");
    row("TTL VALUE", 8, 1, " TTL VALUE:<TABSTOP/>............ BSR:<TABSTOP/>......");
    row("ORIG FOP", 8, 55, " ORIG FOP:<TABSTOP/>CASH...........<CARRIAGE_RETURN/>");
    row("original issue heading", 9, 1, " *ORIG ISSUE*: TICKET NUMBER");
    row("original ticket", 10, 15, "<TABSTOP/>2972401470210.");
    row("original city pair", 10, 40, "<TABSTOP/>TPETPE.");
    row("original city", 10, 59, "<TABSTOP/>TPE");
    row("original date", 10, 73, "<TABSTOP/>08FEB25");
    row("original IATA", 10, 91, "<TABSTOP/>3431234<CARRIAGE_RETURN/>");
    row("tab stop row", 11, 1, "<TABSTOP/><CARRIAGE_RETURN/>");
}

// The raw screen as the host sends it, at the raw columns of its layout; the program reads and
// writes it at these columns.
void TestTrainingExchange::exchangeScreenColumns() {
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, text);
    Session s(QStringLiteral("exchange-addcoll.json"));
    const QStringList raw = s.Page(QStringLiteral("TMU1FEX2972401470210"));
    QCOMPARE(raw.size(), 13);
    QCOMPARE(raw.last(), QStringLiteral("<SOM/>"));
    QCOMPARE(RawAt(raw.value(line), column, int(text.size())), text);
    for (qsizetype i = 0; i + 1 < raw.size(); ++i) {
        QVERIFY2(raw.at(i).endsWith(QLatin1String("<CARRIAGE_RETURN/>")), qPrintable(raw.at(i)));
        QVERIFY2(CleanScreenText(raw.at(i)).size() <= 64, qPrintable(raw.at(i)));
    }
    // The layout's constants are the columns the screen is built on.
    namespace ex = training::exchange_screen;
    QCOMPARE(RawAt(raw.at(4), ex::kTickets[0].column, 13), QStringLiteral("2972401470210"));
    QCOMPARE(RawAt(raw.at(5), ex::kCoupons[0].column, 4), QStringLiteral("12.."));
    QCOMPARE(RawAt(raw.at(8), ex::kTotals[2].column, 4), QStringLiteral("CASH"));
    QCOMPARE(RawAt(raw.at(10), ex::kOriginalIssue[3].column, 7), QStringLiteral("08FEB25"));
    QCOMPARE(training::ReadableColumn(ex::kPaidTaxes[7], 8), 62);
}

void TestTrainingExchange::exchangeScreenOfAConjunctionTicket() {
    // The old ticket of the collection scenario as a conjunction of two booklets, coupon 1 of
    // the second booklet flown.
    QJsonObject json = ScenarioJson(QStringLiteral("exchange-addcoll.json"));
    QJsonArray tickets = json.value(QLatin1String("tickets")).toArray();
    QJsonObject ticket = tickets.at(0).toObject();
    QJsonArray coupons = ticket.value(QLatin1String("coupons")).toArray();
    const QJsonArray two = coupons;
    for (const QJsonValue& c : two)
        coupons.append(c);
    QJsonObject flown = coupons.at(0).toObject();
    flown.insert(QStringLiteral("status"), QStringLiteral("USED"));
    coupons.append(flown);
    coupons.append(two.at(1));
    ticket.insert(QStringLiteral("coupons"), coupons);
    tickets.replace(0, ticket);
    json.insert(QStringLiteral("tickets"), tickets);
    Session s(json);
    Form screen(s.Entry(QStringLiteral("TMU1FEX2972401470210")));
    QCOMPARE(screen.Get(kFirstTicket), QStringLiteral("2972401470210."));
    QCOMPARE(screen.Get(kLastTicket), QStringLiteral("2972401470211."));
    QCOMPARE(screen.Get(kCoupons[0]), QStringLiteral("1234"));
    QCOMPARE(screen.Get(kCoupons[1]), QStringLiteral("2..."));
    QCOMPARE(screen.Get(kCoupons[2]), QStringLiteral("...."));
    // A flown coupon cannot be exchanged.
    screen.Set(kCoupons[1], QStringLiteral("12"));
    const QString refused = s.Entry(screen.Entry());
    QCOMPARE(FirstRow(refused), QStringLiteral("COUPON 1 NOT EXCHANGEABLE - STATUS USED"));
    QVERIFY(refused.contains(QLatin1String("*EX **TICKET FOR**")));
}

void TestTrainingExchange::fetchRefusals_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("answer");
    auto row = [](const char* name, const char* scenario, const char* entry, const char* answer) {
        QTest::newRow(name) << QString::fromLatin1(scenario) << QString::fromLatin1(entry)
                            << QString::fromLatin1(answer);
    };
    row("fare not filed", "demo.json", "TMU5FEX1602401384756", "FILED FARE NOT FOUND");
    row("no filed fares", "single.json", "TMU1FEX6952401118823", "NO FILED FARES");
    row("unknown ticket", "demo.json", "TMU1FEX1602401384799", "TICKET NUMBER NOT FOUND");
    row("void ticket", "demo.json", "TMU1FEX1602401384758", "VOID TICKET - NOT EXCHANGEABLE");
    row("another passenger's ticket", "demo.json", "TMU2FEX1602401384756",
        "TICKET NAME NOT IN FILED FARE");
    row("renamed passenger in another fare", "exchange-othername.json", "TMU2FEX1602401470610",
        "TICKET NAME NOT IN FILED FARE");
    row("no booking", "nopnr.json", "TMU1FEX2972401733001", "NO PNR PRESENT");
    row("submission without a screen", "exchange-even.json", "*EX **TICKET FOR**: HSIEH/YAWEN MS",
        "NO EXCHANGE SCREEN ACTIVE");
    row("exchange display before any", "exchange-even.json", "*EX1/1",
        "NO EXCHANGE FOR FILED FARE");
    row("collection without a prompt", "exchange-even.json",
        "*MR       TOTAL ADD COLLECT   TWD      100 /F;CASH", "NO ADDITIONAL COLLECTION PENDING");
    row("refund without a prompt", "exchange-even.json",
        "*ER REFUND DUE                TWD       10", "NO REFUND PENDING");
}

void TestTrainingExchange::fetchRefusals() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    Session s(scenario);
    const QString response = s.Entry(entry);
    QCOMPARE(FirstRow(response), answer);
    QVERIFY(!response.contains(QLatin1String("*EX **TICKET")));
}

void TestTrainingExchange::submissionRefusals_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QStringList>("fields"); // "field=value", written before sending
    QTest::addColumn<QString>("answer");
    auto row = [](const char* name, const char* scenario, const char* ticket, const char* fields,
                  const char* answer) {
        QTest::newRow(name) << QString::fromLatin1(scenario) << QString::fromLatin1(ticket)
                            << QString::fromLatin1(fields).split(u'|', Qt::SkipEmptyParts)
                            << QString::fromLatin1(answer);
    };
    const char* addcoll = "exchange-addcoll.json";
    const char* kuo = "2972401470210";
    row("carrier refuses", "exchange-refused.json", "6182401471110", "bsr=31.035",
        "NON-EXCHANGEABLE TICKET - SEE FARE RULE");
    row("other first ticket", addcoll, kuo, "first=2972401470211", "CHECK EXCHANGE TICKET NUMBER");
    row("no coupons", addcoll, kuo, "cpn1=", "COUPON NUMBERS REQUIRED");
    row("coupon not in ticket", addcoll, kuo, "cpn1=13", "INVALID COUPON NUMBER - TKT1");
    row("second booklet missing", addcoll, kuo, "cpn2=1", "INVALID COUPON NUMBER - TKT2");
    row("number of coupons", addcoll, kuo, "count=3", "NUMBER OF COUPONS DOES NOT MATCH");
    row("no conjunction", addcoll, kuo, "last=2972401470211", "CHECK CONJUNCTION TICKET NUMBER");
    row("tax amount", addcoll, kuo, "pd3=5X0/TW", "INVALID PAID TAX AMOUNT - T3");
    row("tax code", addcoll, kuo, "pd8=500/T", "INVALID PAID TAX CODE - T8");
    row("tax without amount", addcoll, kuo, "pd2=/YQ", "PAID TAX AMOUNT REQUIRED - T2");
    row("tax not paid", addcoll, kuo, "pd1=500/XY", "TAX XY NOT PAID ON ORIGINAL TICKET");
    row("tax beyond what was paid", addcoll, kuo, "pd1=3200.00/YQ|pd5=100/YQ",
        "PAID TAX YQ EXCEEDS ORIGINAL TICKET");
    row("total value", addcoll, kuo, "ttl=ABOUT 20700", "INVALID TTL VALUE");
    row("BSR", addcoll, kuo, "bsr=RATE", "INVALID BSR");
    row("original ticket", addcoll, kuo, "orig=", "ORIGINAL ISSUE TICKET NUMBER REQUIRED");
    row("original date", addcoll, kuo, "date=31FEB25", "INVALID ORIGINAL ISSUE DATE");
    row("equivalent", addcoll, kuo, "equiv=TWD ONE", "INVALID EQUIVALENT AMOUNT");
    row("used coupon", "estimate.json", "2322401907715", "cpn1=12",
        "COUPON 1 NOT EXCHANGEABLE - STATUS USED");
}

// A refused submission shows the screen again, the refusal first and the agent's values kept.
void TestTrainingExchange::submissionRefusals() {
    QFETCH(QString, scenario);
    QFETCH(QString, ticket);
    QFETCH(QStringList, fields);
    QFETCH(QString, answer);
    Session s(scenario);
    Form screen(s.Entry(QStringLiteral("TMU1FEX") + ticket));
    const QMap<QString, Spot> spots{
        {QStringLiteral("first"), kFirstTicket}, {QStringLiteral("last"), kLastTicket},
        {QStringLiteral("count"), kCouponCount}, {QStringLiteral("cpn1"), kCoupons[0]},
        {QStringLiteral("cpn2"), kCoupons[1]},   {QStringLiteral("ttl"), kTotalValue},
        {QStringLiteral("bsr"), kBsr},           {QStringLiteral("orig"), kOrigTicket},
        {QStringLiteral("date"), kOrigDate},     {QStringLiteral("equiv"), kEquivalent}};
    for (const QString& field : fields) {
        const QString name = field.section(u'=', 0, 0);
        const QString value = field.section(u'=', 1);
        if (name.startsWith(QLatin1String("pd")))
            screen.SetPaid(name.mid(2).toInt(), value.section(u'/', 0, 0), value.section(u'/', 1));
        else
            screen.Set(spots.value(name), value);
    }
    const QString response = s.Entry(screen.Entry());
    QCOMPARE(FirstRow(response), answer);
    QVERIFY(response.contains(QLatin1String("*EX **TICKET FOR**")));
    Form shown(response);
    for (const QString& field : fields) {
        const QString name = field.section(u'=', 0, 0);
        if (!name.startsWith(QLatin1String("pd")) && name != QLatin1String("equiv"))
            QCOMPARE(shown.Get(spots.value(name)), screen.Get(spots.value(name)));
    }
    // The screen stays open: sent again as the host first gave it, it is taken.
    Session again(scenario);
    const QString fresh = again.Entry(QStringLiteral("TMU1FEX") + ticket);
    if (scenario != QLatin1String("exchange-refused.json"))
        QVERIFY(!again.Entry(Form(fresh).Entry()).contains(QLatin1String("*EX **TICKET FOR**")));
}

void TestTrainingExchange::refusalWithoutTheScreen_data() {
    QTest::addColumn<bool>("refused"); // the ticket keeps its "submissionRefusal"
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("as shipped") << true << QStringList{QStringLiteral("CHECK TAX DATA - INVALID")};
    QTest::newRow("without the refusal")
        << false
        << QStringList{QStringLiteral("EVEN EXCHANGE - NO COLLECTION OR REFUND"), kUpdated,
                       QStringLiteral("END TRANSACTION TO REISSUE")};
}

// A ticket with a submission refusal: the exchange screen opens as usual, and every submission
// of it is answered with the refusal alone, without the screen. The exchange stays unaccepted:
// "ER" leaves the old ticket as it was. Without the refusal the booking is an even exchange.
void TestTrainingExchange::refusalWithoutTheScreen() {
    QFETCH(bool, refused);
    QFETCH(QStringList, answer);
    const QString ticket = QStringLiteral("6952401471510");
    QJsonObject json = ScenarioJson(QStringLiteral("exchange-taxdata.json"));
    if (!refused) {
        QJsonArray tickets = json.value(QLatin1String("tickets")).toArray();
        QJsonObject t = tickets.at(0).toObject();
        QVERIFY(t.contains(QLatin1String("submissionRefusal")));
        t.remove(QStringLiteral("submissionRefusal"));
        tickets.replace(0, t);
        json.insert(QStringLiteral("tickets"), tickets);
    }
    Session s(json);
    Form screen(s.Entry(QStringLiteral("TMU1FEX") + ticket));
    QCOMPARE(screen.Get(kFirstTicket), ticket + u'.');
    const QString response = s.Entry(screen.Entry());
    QCOMPARE(ResponseLines(CleanScreenText(response)), answer);
    QVERIFY(!response.contains(QLatin1String("*EX **TICKET")));
    if (refused) {
        // Sent again, the same answer; the exchange is not shown as filed.
        QCOMPARE(ResponseLines(CleanScreenText(s.Entry(screen.Entry()))), answer);
        QCOMPARE(FirstRow(s.Entry(QStringLiteral("*EX1/1"))),
                 QStringLiteral("NO EXCHANGE FOR FILED FARE"));
    }
    s.Entry(QStringLiteral("R.P"));
    s.conversation.EndTransaction();
    const QStringList coupons = CouponStatuses(s.Screen(QStringLiteral("*TE/") + ticket));
    QCOMPARE(coupons, QStringList(2, refused ? QStringLiteral("OPEN") : QStringLiteral("EXCH")));
}

void TestTrainingExchange::submissionOutcomes_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    // code/amount written into the paid-tax slots, or ttl= and the TTL VALUE
    QTest::addColumn<QStringList>("paid");
    QTest::addColumn<QString>("answer"); // the response's first row
    auto row = [](const char* name, const char* scenario, const char* entry, const char* paid,
                  const char* answer) {
        QTest::newRow(name) << QString::fromLatin1(scenario) << QString::fromLatin1(entry)
                            << QString::fromLatin1(paid).split(u',', Qt::SkipEmptyParts)
                            << QString::fromLatin1(answer);
    };
    // The fares as shipped hold every new tax: nothing is carried as paid, and the old ticket's
    // whole value stands against the new one's.
    row("even", "exchange-even.json", "TMU1FEX6952401470110", "",
        "EVEN EXCHANGE - NO COLLECTION OR REFUND");
    row("collection", "exchange-addcoll.json", "TMU1FEX2972401470210", "",
        ">*MR       TOTAL ADD COLLECT  TWD      3400");
    row("refund", "exchange-refund.json", "TMU1FEX2972401470310", "",
        ">*ER REFUND DUE               TWD        10");
    row("collection in the equivalent's currency", "exchange-equiv.json", "TMU1FEX6952401470410",
        "", ">*MR       TOTAL ADD COLLECT  TWD      1650");
    row("MYR with decimals", "estimate.json", "TMU1FEX2322401907715", "",
        ">*MR       TOTAL ADD COLLECT  MYR    122.62");
    // Taxes carried as paid stand on the new ticket too: what is carried is not refunded.
    row("taxes carried", "exchange-even.json", "TMU1FEX6952401470110", "TW/500,YQ/2600.00",
        ">*MR       TOTAL ADD COLLECT  TWD      3100");
    row("exempt tax counts nothing", "exchange-even.json", "TMU1FEX6952401470110", "TW/EXEMPT",
        "EVEN EXCHANGE - NO COLLECTION OR REFUND");
    // The TTL VALUE the agent writes is what the old ticket is worth besides the taxes carried:
    // a change fee kept from it is collected; more than was paid is refused.
    row("total value less a fee", "exchange-even.json", "TMU1FEX6952401470110", "ttl=TWD13670",
        ">*MR       TOTAL ADD COLLECT  TWD      1000");
    row("total value with a tax carried", "exchange-even.json", "TMU1FEX6952401470110",
        "TW/500,ttl=TWD 14170.00", ">*MR       TOTAL ADD COLLECT  TWD       500");
    row("total value above the ticket's", "exchange-even.json", "TMU1FEX6952401470110",
        "ttl=TWD14680", "TTL VALUE EXCEEDS ORIGINAL TICKET");
}

void TestTrainingExchange::submissionOutcomes() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QStringList, paid);
    QFETCH(QString, answer);
    Session s(scenario);
    Form screen(s.Entry(entry));
    int slot = 0;
    for (const QString& value : paid) {
        if (value.startsWith(QLatin1String("ttl=")))
            screen.Set(kTotalValue, value.mid(4));
        else
            screen.SetPaid(++slot, value.section(u'/', 1), value.section(u'/', 0, 0));
    }
    const QString response = s.Entry(screen.Entry());
    QCOMPARE(FirstRow(response), answer);
    const bool refused = answer.startsWith(QLatin1String("TTL"));
    QCOMPARE(response.contains(QLatin1String("*EX **TICKET FOR**")), refused);
    // Only an exchange taken as it stands is answered as updated; a prompt or a refusal is not.
    QCOMPARE(response.contains(kUpdated),
             answer == QLatin1String("EVEN EXCHANGE - NO COLLECTION OR REFUND"));
    // The prompts come as screens: first row after the start-of-message tag, prompt row last.
    if (response.contains(QLatin1String("*MR ")) || response.contains(QLatin1String("*ER "))) {
        QVERIFY(response.startsWith(QLatin1String("<SOM/>")));
        QCOMPARE(ResponseLines(response).last(), QStringLiteral("<SOM/>"));
    }
}

void TestTrainingExchange::collection_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("payment");
    QTest::addColumn<QString>("answer");
    auto row = [](const char* name, const char* scenario, const char* payment, const char* answer) {
        QTest::newRow(name) << QString::fromLatin1(scenario)
                            << QString::fromLatin1(payment).split(u'+', Qt::SkipEmptyParts)
                            << QString::fromLatin1(answer);
    };
    const char* two = "exchange-twofop.json"; // collects 2500
    row("cash", two, "CASH", "TICKET MODIFIERS UPDATED");
    row("card with the amount", two, "CCVI4111111111111111/D1226$2500", "TICKET MODIFIERS UPDATED");
    row("cash and card", two, "CASH$1000+CCVI4111111111111111/D1226$1500",
        "TICKET MODIFIERS UPDATED");
    row("three", two, "CASH$1000+CHECK$500+CCVI4111111111111111/D1226$1000",
        "TICKET MODIFIERS UPDATED");
    row("amounts short", two, "CASH$1000+CCVI4111111111111111/D1226$1000",
        "FORM OF PAYMENT AMOUNTS NOT EQUAL TO TWD 2500");
    row("one amount short", two, "CASH$2000", "FORM OF PAYMENT AMOUNTS NOT EQUAL TO TWD 2500");
    row("amount left out", two, "CASH$1000+CCVI4111111111111111/D1226",
        "AMOUNT REQUIRED FOR EACH FORM OF PAYMENT");
    row("four", two, "CASH$500+CASH$500+CASH$500+CASH$1000", "MAXIMUM 3 FORMS OF PAYMENT");
    row("none", two, "", "FORM OF PAYMENT REQUIRED");
    row("card number", two, "CCVI4111111111111112/D1226", "INVALID CARD NUMBER");
    row("card expired", two, "CCVI4111111111111111/D0225", "CARD EXPIRED");
    row("expiry month", two, "CCVI4111111111111111/D1326", "INVALID EXPIRATION DATE");
    row("unknown form", two, "VOUCHER", "INVALID FORM OF PAYMENT - VOUCHER");
    row("amount not a number", two, "CASH$TEN", "INVALID AMOUNT - CASH$TEN");
}

// The prompt's first row is sent back with " /F;" and each form of payment.
void TestTrainingExchange::collection() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, payment);
    QFETCH(QString, answer);
    Session s(scenario);
    const QString fetched = s.Entry(QStringLiteral("TMU1FEX6952401470910"));
    const QString prompt = s.Entry(Form(fetched).Entry());
    QString entry = Form(prompt).rows.first().mid(1);
    QVERIFY2(entry.startsWith(QLatin1String("*MR       TOTAL ADD COLLECT")), qPrintable(prompt));
    for (const QString& fop : payment)
        entry += QStringLiteral(" /F;") + fop;
    const QString response = s.Entry(entry);
    QCOMPARE(FirstRow(response), answer);
    // Paid, the exchange is ready to be ended and shown; refused, the prompt stays for another
    // payment.
    const bool paid = answer == kUpdated;
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("*EX1/1"))).startsWith(QLatin1String(">*EX **")),
             paid);
    QCOMPARE(FirstRow(s.Entry(Form(prompt).rows.first().mid(1) + QStringLiteral(" /F;CASH"))),
             paid ? QStringLiteral("NO ADDITIONAL COLLECTION PENDING") : kUpdated);
}

void TestTrainingExchange::refundAnswers_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("answers"); // one character per question
    QTest::addColumn<QString>("answer");
    const QStringList proceed{QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N")};
    const QStringList emd = proceed + QStringList{QStringLiteral("CREATE EMD Y/N")};
    auto row = [](const char* name, const char* scenario, const char* ticket,
                  const QStringList& questions, const char* answers, const char* answer) {
        QTest::newRow(name) << QString::fromLatin1(scenario) << QString::fromLatin1(ticket)
                            << questions << QString::fromLatin1(answers)
                            << QString::fromLatin1(answer);
    };
    const char* refund = "exchange-refund.json";
    row("yes", refund, "2972401470310", proceed, "Y", "TICKET MODIFIERS UPDATED");
    // No to going on leaves the exchange undone.
    row("no", refund, "2972401470310", proceed, "N", "E-TICKET EXCHANGE NOT PROCESSED");
    row("not answered", refund, "2972401470310", proceed, ".", "ANSWER Y OR N");
    row("other answer", refund, "2972401470310", proceed, "X", "ANSWER Y OR N");
    row("EMD declined", "exchange-emd.json", "2972401471910", emd, "YN",
        "TICKET MODIFIERS UPDATED");
    row("exchange declined, EMD asked for", "exchange-emd.json", "2972401471910", emd, "NY",
        "E-TICKET EXCHANGE NOT PROCESSED");
    row("EMD one unanswered", "exchange-emd.json", "2972401471910", emd, "Y.", "ANSWER Y OR N");
    row("EMD", "exchange-emd.json", "2972401471910", emd, "YY", ">EMDRB *REFUND*  RESIDUAL VALUE");
}

// The refund screen comes back whole, each ";." of its questions answered.
void TestTrainingExchange::refundAnswers() {
    QFETCH(QString, scenario);
    QFETCH(QString, ticket);
    QFETCH(QStringList, questions);
    QFETCH(QString, answers);
    QFETCH(QString, answer);
    Session s(scenario);
    const QString prompt = s.Entry(Form(s.Entry(QStringLiteral("TMU1FEX") + ticket)).Entry());
    QVERIFY2(prompt.contains(QLatin1String("*ER REFUND DUE")), qPrintable(prompt));
    Form form(prompt);
    QStringList asked;
    qsizetype next = 0;
    for (QString& row : form.rows) {
        const qsizetype at = row.indexOf(QLatin1String(" Y/N;."));
        if (at < 0)
            continue;
        asked << row.left(at + 4);
        row.replace(at + 5, 1, answers.at(next++));
    }
    QCOMPARE(asked, questions);
    QCOMPARE(FirstRow(s.Entry(form.Entry())), answer);
    // Only an exchange the host went on with can be ended into a new ticket.
    if (answer == QLatin1String("E-TICKET EXCHANGE NOT PROCESSED")) {
        QCOMPARE(FirstRow(s.Entry(QStringLiteral("*EX1/1"))),
                 QStringLiteral("NO EXCHANGE FOR FILED FARE"));
    }
}

void TestTrainingExchange::emdRefund() {
    Session s(QStringLiteral("exchange-emd.json"));
    Form screen(s.Entry(QStringLiteral("TMU1FEX2972401471910")));
    QCOMPARE(screen.Get(kOrigFop), QStringLiteral("..............."));
    screen.Set(kOrigFop, QStringLiteral("CCVI4XXXXXXXXXX"));
    Form refund(s.Entry(screen.Entry()));
    QCOMPARE(refund.rows.first(), QStringLiteral(">*ER REFUND DUE               TWD      1800"));
    for (QString& row : refund.rows)
        row.replace(QLatin1String(" Y/N;."), QLatin1String(" Y/N;Y"));
    const QString emd = s.Entry(refund.Entry());
    QVERIFY(emd.contains(QLatin1String("EMDRB *REFUND")));
    QVERIFY(!emd.contains(kUpdated));

    // The endorsement rows: 48, 60 and 39 columns of dots after their tab stops.
    Form form(emd);
    const qsizetype at = form.rows.indexOf(QStringLiteral(" ENDORSEMENT ;") + QString(48, u'.'));
    QVERIFY(at > 0);
    QCOMPARE(form.rows.value(at + 1), QStringLiteral(" ;") + QString(60, u'.'));
    QCOMPARE(form.rows.value(at + 2), QStringLiteral(" ;") + QString(39, u'.'));
    QCOMPARE(form.rows.last(), QStringLiteral(">"));

    // Too long a line is refused; the screen stays for another try.
    Form tooLong = form;
    tooLong.rows[at + 2] = QStringLiteral(" ;") + QString(40, u'X');
    QCOMPARE(FirstRow(s.Entry(tooLong.Entry())), QStringLiteral("ENDORSEMENT TOO LONG - LINE 3"));

    // As the program writes it: the text in place of the dots, the rest of the row blank.
    form.rows[at] = QStringLiteral(" ENDORSEMENT ;RESIDUAL OF 2972401471910");
    form.rows[at + 1] = QStringLiteral(" ;NONREF");
    form.rows[at + 2] = QStringLiteral(" ;");
    QCOMPARE(FirstRow(s.Entry(form.Entry())), kUpdated);
    s.Entry(QStringLiteral("R.P"));
    s.conversation.EndTransaction();

    QCOMPARE(TicketList(s), (QStringList{QStringLiteral("2972401471910 13FEB25"),
                                         QStringLiteral("2972401471999 10MAR25")}));
    const QStringList display = s.Screen(QStringLiteral("*TE/2972401471999"));
    QVERIFY(display.contains(QStringLiteral("RESIDUAL EMD TWD 1800")));
    QVERIFY(display.contains(QStringLiteral("EMD RESIDUAL OF 2972401471910 NONREF")));
    QCOMPARE(ColsFrom(display.value(2), 30), QStringLiteral("EXCH"));
}

void TestTrainingExchange::paidTaxScreenRoundTrip() {
    Session s(QStringLiteral("exchange-manytax.json"));
    // Filed as the worksheet files it: of the new taxes only the YQ still to collect.
    FileAsTheWorksheet(s, QStringLiteral("500YQ"));
    Form screen(s.Entry(QStringLiteral("TMU1FEX2972401470810")));
    screen.SetPaid(1, QStringLiteral("500"), QStringLiteral("TW"));
    const QString response = s.Entry(screen.Entry());
    QVERIFY2(response.startsWith(QLatin1String("<SOM/>*TP **TICKET FOR**: LAI/ZIHAN MS")),
             qPrintable(response));
    Form taxes(response);
    const qsizetype heading = taxes.rows.indexOf(QStringLiteral("PAID TAXES"));
    QVERIFY(heading > 0);
    QVERIFY(taxes.rows.value(1).startsWith(QLatin1String("  NEW FARE: TWD     58600")));
    // Slot k of row r: "T" and the number at 16(k-1)+1, the amount at +4, the code at +13;
    // what the exchange screen carried is there already.
    for (int r = 0; r < 5; ++r) {
        const QString& row = taxes.rows.at(heading + 1 + r);
        QCOMPARE(row.size(), 64);
        for (int k = 1; k <= 4; ++k) {
            const int n = 4 * r + k;
            const int at = 16 * (k - 1);
            QCOMPARE(Cols(row, at + 1, at + 4),
                     QStringLiteral("T%1").arg(n).leftJustified(3) + u';');
            QCOMPARE(Cols(row, at + 13, at + 13), QStringLiteral(";"));
            QCOMPARE(Cols(row, at + 5, at + 12),
                     n == 1 ? QStringLiteral("500.....") : QStringLiteral("........"));
        }
    }
    QCOMPARE(taxes.rows.value(heading + 6), QStringLiteral(" "));
    QVERIFY(taxes.rows.value(heading + 7).startsWith(QLatin1String("U.S. PASSENGER FACILITY")));

    // The old ticket's twenty first taxes written into the slots, as the program writes them.
    const TaxList old = ReadTaxes(s.Screen(QStringLiteral("*TE/2972401470810")));
    QCOMPARE(old.size(), 22);
    auto write = [&](Form& form, int n, const QString& amount, const QString& code) {
        QString& row = form.rows[heading + 1 + (n - 1) / 4];
        const int at = 16 * ((n - 1) % 4);
        row.replace(at + 4, 8, amount.leftJustified(8, u'.'));
        row.replace(at + 13, 2, code.leftJustified(2, u'.'));
    };
    Form refused = taxes;
    write(refused, 20, QStringLiteral("410"), QStringLiteral("1N"));
    const QString again = s.Entry(refused.Entry(true));
    QCOMPARE(FirstRow(again), QStringLiteral("INVALID PAID TAX CODE - T20"));
    QVERIFY(again.contains(QLatin1String("*TP **TICKET FOR**")));

    for (int n = 1; n <= 20; ++n)
        write(taxes, n, old.at(n - 1).second + QStringLiteral(".00"), old.at(n - 1).first);
    // Carried: the twenty; collected: YQ 500; left over: CN 390 and YR 800.
    Form refund(s.Entry(taxes.Entry(true)));
    QCOMPARE(refund.rows.first(), QStringLiteral(">*ER REFUND DUE               TWD       690"));
    refund.rows.replaceInStrings(QStringLiteral(" Y/N;."), QStringLiteral(" Y/N;Y"));
    QCOMPARE(FirstRow(s.Entry(refund.Entry())), kUpdated);
    s.conversation.EndTransaction();

    // The new ticket carries the twenty as paid, the last of them too, then the YQ collected;
    // "*EX" shows the first eight in its paid-tax rows.
    TaxList expected;
    for (int n = 0; n < 20; ++n)
        expected.append({old.at(n).first, old.at(n).second + QStringLiteral(".00")});
    expected.append({QStringLiteral("YQ"), QStringLiteral("500")});
    QCOMPARE(ReadTaxes(s.Screen(QStringLiteral("*TE/2972401470811"))), expected);
    Form shown(s.Entry(QStringLiteral("*EX1/1")));
    QCOMPARE(shown.Get(PaidAmount(8)), QStringLiteral("130.00.."));
    QCOMPARE(shown.Get(PaidCode(8)), QStringLiteral("OP"));
}

void TestTrainingExchange::modifierEntries_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("modifiers");    // of "*FF1" afterwards
    const char* kuo = "exchange-addcoll.json"; // FCASH/Z0/EBNONREF CHG FEE APPLY
    const char* before = "FCASH/Z0/EBNONREF CHG FEE APPLY";
    auto row = [](const char* name, const char* scenario, const char* entry, const char* answer,
                  const char* modifiers) {
        QTest::newRow(name) << QString::fromLatin1(scenario) << QString::fromLatin1(entry)
                            << QString::fromLatin1(answer) << QString::fromLatin1(modifiers);
    };
    const char* ok = "TICKET MODIFIERS UPDATED";
    row("endorsement and commission", kuo, "TMU1EBNONREF*EBCHG FEE/Z5", ok,
        "FCASH/EBNONREF*EBCHG FEE/Z5");
    row("form of payment before its deletion", kuo, "TMU1FCHECK/F@/EB@", ok, "Z0/FCHECK");
    row("deletion before the addition", kuo, "TMU1EB@/F@/FCHECK", ok, "Z0/FCHECK");
    row("card with its expiry", kuo, "TMU1F@/FCCVI4111111111111111/D1226", ok,
        "Z0/EBNONREF CHG FEE APPLY/FCCVI4111111111111111/D1226");
    row("original card", kuo, "TMU1OFPVI4111111111111111", ok,
        "FCASH/Z0/EBNONREF CHG FEE APPLY/OFPVI4111111111111111");
    row("option", kuo, "TMU1DTD", ok, "FCASH/Z0/EBNONREF CHG FEE APPLY/DTD");
    row("option after a slash", kuo, "TMU1/DTDAD", ok, "FCASH/Z0/EBNONREF CHG FEE APPLY/DTDAD");
    row("original card after a slash", kuo, "TMU1/OFPCA5555555555554444", ok,
        "FCASH/Z0/EBNONREF CHG FEE APPLY/OFPCA5555555555554444");
    row("a slash alone", kuo, "TMU1/", "CHECK FORMAT", before);
    row("the other option", "exchange-it.json", "TMU1DTDAD", ok, "FCASH/Z0/IT/TCCI25TYO01/DTDAD");
    row("IT turned into BT", "exchange-it.json", "TMU1IT@/BT", ok, "FCASH/Z0/TCCI25TYO01/BT");
    row("tour code away", "exchange-it.json", "TMU1TC@", ok, "FCASH/Z0/IT");
    row("codes, fees and flags", kuo, "TMU1NFTWD15000/AI-CI123/VC-CI/ASF500/NR/IF12.00", ok,
        "FCASH/Z0/EBNONREF CHG FEE APPLY/NFTWD15000/AI-CI123/VC-CI/ASF500/NR/IF12.00");
    row("commission amount", kuo, "TMU1Z$350", ok, "FCASH/EBNONREF CHG FEE APPLY/Z$350");
    row("commission not a number", kuo, "TMU1Z5X", "INVALID COMMISSION", before);
    row("commission above 100", kuo, "TMU1Z150", "INVALID COMMISSION", before);
    row("endorsement line too long", kuo, "TMU1EB@/EBNONREF*EBNOT VALID BEFORE 20MAR NOR AFTER",
        "ENDORSEMENT EXCEEDS 29 CHARACTERS", before);
    row("unknown item", kuo, "TMU1Z5/XX1", "INVALID MODIFIER - XX1", before);
    row("deletion of nothing known", kuo, "TMU1FCASH@", "INVALID MODIFIER - FCASH@", before);
    row("form of payment", kuo, "TMU1FVOUCHER", "INVALID FORM OF PAYMENT - VOUCHER", before);
    row("twice the same kind", kuo, "TMU1FCASH/FCHECK", "DUPLICATE MODIFIER - F", before);
    row("nothing", kuo, "TMU1", "CHECK FORMAT", before);
    row("empty item", kuo, "TMU1Z5//NR", "CHECK FORMAT", before);
    row("tour code", kuo, "TMU1TC", "INVALID TOUR CODE", before);
    row("AI code", kuo, "TMU1AICI123", "INVALID AI CODE", before);
    row("fare not filed", kuo, "TMU7Z5", "FILED FARE NOT FOUND", before);
    row("locked endorsement", "exchange-locked.json", "TMU1EB@/EBNONEND",
        "MODIFIER EB RESTRICTED BY CARRIER", "FCASH/Z0/EBNONEND NONRERTE");
    row("locked commission", "exchange-locked.json", "TMU1FCHECK/F@/Z5",
        "MODIFIER Z RESTRICTED BY CARRIER", "FCASH/Z0/EBNONEND NONRERTE");
    row("unlocked item", "exchange-locked.json", "TMU1FCHECK/F@", ok,
        "Z0/EBNONEND NONRERTE/FCHECK");
}

// Each entry is taken whole or refused whole; "*FF" shows the modifiers it leaves.
void TestTrainingExchange::modifierEntries() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    QFETCH(QString, modifiers);
    Session s(scenario);
    QCOMPARE(FirstRow(s.Entry(entry)), answer);
    QCOMPARE(ReadModifierText(s.Entry(QStringLiteral("*FF1"))), modifiers);
}

void TestTrainingExchange::ignoreDropsTheExchange_data() {
    QTest::addColumn<QString>("ignore");
    QTest::addColumn<QString>("answer");
    QTest::newRow("IR") << QStringLiteral("IR") << QStringLiteral("H8WZ3D/AG TPEOU  3TQ4*AG 08FEB");
    QTest::newRow("I") << QStringLiteral("I") << QStringLiteral("IGNORED");
}

// Ignoring drops the exchange in progress and the modifiers changed since it began; the ticket
// is not reissued.
void TestTrainingExchange::ignoreDropsTheExchange() {
    QFETCH(QString, ignore);
    QFETCH(QString, answer);
    Session s(QStringLiteral("exchange-addcoll.json"));
    const QString fetched = s.Entry(QStringLiteral("TMU1FEX2972401470210"));
    const QString prompt = s.Entry(Form(fetched).Entry());
    QVERIFY(
        s.Entry(Form(prompt).rows.first().mid(1) + QStringLiteral(" /F;CASH")).contains(kUpdated));
    QVERIFY(s.Entry(QStringLiteral("TMU1EB@/Z5")).contains(kUpdated));
    QCOMPARE(ReadModifierText(s.Entry(QStringLiteral("*FF1"))), QStringLiteral("FCASH/Z5"));

    QCOMPARE(FirstRow(s.Entry(ignore)), answer);
    QCOMPARE(ReadModifierText(s.Entry(QStringLiteral("*FF1"))),
             QStringLiteral("FCASH/Z0/EBNONREF CHG FEE APPLY"));
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("*EX1/1"))),
             QStringLiteral("NO EXCHANGE FOR FILED FARE"));
    QCOMPARE(FirstRow(s.Entry(Form(fetched).Entry())), QStringLiteral("NO EXCHANGE SCREEN ACTIVE"));
    s.conversation.EndTransaction();
    QCOMPARE(CouponStatuses(s.Screen(QStringLiteral("*TE/2972401470210"))),
             (QStringList{QStringLiteral("OPEN"), QStringLiteral("OPEN")}));
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("*HTE"))).left(4), QStringLiteral("TKT:"));

    // The changes of a transaction that ends are kept; the next one's are dropped.
    QVERIFY(s.Entry(QStringLiteral("TMU1Z5")).contains(kUpdated));
    s.conversation.EndTransaction();
    QVERIFY(s.Entry(QStringLiteral("TMU1NR")).contains(kUpdated));
    s.Entry(ignore);
    QCOMPARE(ReadModifierText(s.Entry(QStringLiteral("*FF1"))),
             QStringLiteral("FCASH/EBNONREF CHG FEE APPLY/Z5"));
}

// "R.P" and "ER" after an accepted exchange: the old ticket's exchanged coupons are EXCH, the
// new ticket is issued today in the booking with the new fare, the taxes carried and
// collected, the forms of payment and the original issue. An exchange not accepted is dropped.
void TestTrainingExchange::endingTheTransactionReissues() {
    Session s(QStringLiteral("exchange-twofop.json"));
    // Not accepted yet: ending drops it.
    s.Entry(QStringLiteral("TMU1FEX6952401470910"));
    QCOMPARE(FirstRow(s.conversation.EndTransaction()).mid(6, 1), QStringLiteral("/"));
    QCOMPARE(TicketList(s), QStringList());

    Form screen(s.Entry(QStringLiteral("TMU1FEX6952401470910")));
    screen.SetPaid(1, QStringLiteral("500"), QStringLiteral("TW"));
    screen.SetPaid(2, QStringLiteral("2100"), QStringLiteral("YQ"));
    screen.Set(kBsr, QStringLiteral("31.035"));
    screen.Set(kCouponCount, QStringLiteral("2"));
    const Form prompt(s.Entry(screen.Entry()));
    // The fare holds TW and YQ as well: carried, they are counted again.
    QCOMPARE(prompt.rows.first(), QStringLiteral(">*MR       TOTAL ADD COLLECT  TWD      5100"));
    QVERIFY(s.Entry(prompt.rows.first().mid(1) +
                    QStringLiteral(" /F;CASH$2100 /F;CCVI4111111111111111/D1226$3000"))
                .contains(kUpdated));
    QVERIFY(s.Entry(QStringLiteral("TMU1EB@/EBVALID CX ONLY*EBNONREF")).contains(kUpdated));
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("R.P"))), QStringLiteral("RECEIVED FROM - P"));
    const QString ended = s.conversation.EndTransaction();
    QCOMPARE(s.Sent(QStringLiteral("ER")), 2);
    QCOMPARE(FirstRow(ended), QStringLiteral("W7HK2P/AG TPEOU  3TQ4*AG 26FEB"));

    QCOMPARE(TicketList(s), (QStringList{QStringLiteral("6952401470910 26FEB25"),
                                         QStringLiteral("6952401470999 10MAR25")}));
    QCOMPARE(CouponStatuses(s.Screen(QStringLiteral("*TE/6952401470910"))),
             (QStringList{QStringLiteral("EXCH"), QStringLiteral("EXCH")}));
    const QStringList display = s.Screen(QStringLiteral("*TE2"));
    QCOMPARE(display.value(0),
             QStringLiteral("TKT: 695 2401 470999     NAME: WANG/CHIENMING MR").leftJustified(64));
    QCOMPARE(display.value(2), QStringLiteral("ISSUED: 10MAR25          FOP:CASH$2100"));
    QCOMPARE(display.value(3), QStringLiteral("                             "
                                              "CCVI4111111111111111/D1226$3000"));
    QCOMPARE(CouponStatuses(display),
             (QStringList{QStringLiteral("OPEN"), QStringLiteral("OPEN")}));
    QVERIFY(display.contains(QStringLiteral("   OPEN CX  402  M  21MAR HKGTPE  1905 OK MLOWTW"
                                            "             2")));
    // Fare and the taxes: carried TW 500 and YQ 2100 marked paid, then the fare's four.
    QCOMPARE(LineStartingWith(display, QStringLiteral("FARE ")),
             QStringLiteral("FARE TWD    14500 TAX      500TW TAX     2100YQ TAX     3315XT"));
    QCOMPARE(LineStartingWith(display, QStringLiteral("TOTAL ")),
             QStringLiteral("TOTAL TWD    20415"));
    QCOMPARE(TaxTexts(ReadTaxes(display)),
             QStringList({QStringLiteral("TW 500"), QStringLiteral("YQ 2100"),
                          QStringLiteral("TW 500"), QStringLiteral("YQ 2100"),
                          QStringLiteral("HK 490"), QStringLiteral("G3 225")}));
    QVERIFY(display.contains(QStringLiteral("VALID CX ONLY")));
    QVERIFY(display.contains(QStringLiteral("NONREF")));
    QVERIFY(display.contains(QStringLiteral("EXCH: 6952401470910")));
    QVERIFY(
        display.contains(QStringLiteral("ORIG ISSUE: 6952401470910 TPETPE TPE 26FEB25 3431234")));

    // The old ticket cannot be exchanged again; the new one is a ticket like any other.
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("TMU1FEX6952401470910"))),
             QStringLiteral("NO OPEN COUPONS - TICKET NOT EXCHANGEABLE"));
    Form next(s.Entry(QStringLiteral("TMU1FEX6952401470999")));
    QCOMPARE(next.Get(kOrigTicket), QStringLiteral("6952401470910."));
    QCOMPARE(next.Get(kOrigDate), QStringLiteral("26FEB25"));
    QCOMPARE(next.Get(kOrigFop), QStringLiteral("CASH$2100......"));
}

// After the exchange "*EX" shows the screen as the agent filed it (read at the readable columns
// the result view reads), and "*MR" the collection with its forms of payment.
void TestTrainingExchange::exchangeAndPaymentDisplaysAfterwards() {
    Session s(QStringLiteral("exchange-twofop.json"));
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("*MR1/1"))),
             QStringLiteral("NO PAYMENT DATA FOR FILED FARE"));
    Form screen(s.Entry(QStringLiteral("TMU1FEX6952401470910")));
    screen.Set(kEquivalent, QStringLiteral("TWD    14500"));
    screen.Set(kThru, QStringLiteral("-"));
    screen.Set(kCouponCount, QStringLiteral("2"));
    screen.Set(kTotalValue, QStringLiteral("TWD15315"));
    screen.Set(kBsr, QStringLiteral("1"));
    screen.Set(kOrigFop, QStringLiteral("CASH"));
    screen.Set(kOrigCity, QStringLiteral("KHH"));
    // A first issue of its own, so that it cannot pass for the exchanged ticket's number.
    screen.Set(kOrigTicket, QStringLiteral("6952401470001"));
    const Form prompt(s.Entry(screen.Entry()));
    QCOMPARE(prompt.rows.first(), QStringLiteral(">*MR       TOTAL ADD COLLECT  TWD      2500"));
    QVERIFY(s.Entry(prompt.rows.first().mid(1) +
                    QStringLiteral(" /F;CASH$1000 /F;CCVI4111111111111111/D1230$1500"))
                .contains(kUpdated));
    s.Entry(QStringLiteral("R.P"));
    s.conversation.EndTransaction();

    const QString shown = s.Entry(QStringLiteral("*EX1/1"));
    QVERIFY(shown.contains(QLatin1String("*EX **TICKET FOR**")));
    Form filed(shown);
    const QStringList raw = ResponseLines(shown);
    QCOMPARE(Cols(raw.at(0), 62, 66), QStringLiteral("01/01"));
    QCOMPARE(Cols(filed.rows.at(1), 13, 15), QStringLiteral("TWD"));
    QCOMPARE(Cols(filed.rows.at(1), 17, 25), QStringLiteral("    14500"));
    for (const Spot& spot :
         {kEquivalent, kFirstTicket, kThru, kLastTicket, kCouponCount, kCoupons[0], kCoupons[1],
          kTotalValue, kBsr, kOrigFop, kOrigTicket, kOrigCityPair, kOrigCity, kOrigDate, kOrigIata})
        QCOMPARE(filed.Get(spot), screen.Get(spot));
    QCOMPARE(filed.Get(kOrigCity), QStringLiteral("KHH"));

    const QStringList payment = ResponseLines(CleanScreenText(s.Entry(QStringLiteral("*MR1/1"))));
    QVERIFY(payment.value(0).startsWith(QLatin1String(">*MR TOTAL AMOUNT RECEIVABLE")));
    QCOMPARE(Cols(payment.value(0), 31, 43), QStringLiteral("TWD      2500"));
    QCOMPARE(payment.value(1), QStringLiteral(" /F CASH$1000").leftJustified(63, u'.'));
    QCOMPARE(payment.value(2),
             QStringLiteral(" /F CCVI4111111111111111/D1230$1500").leftJustified(63, u'.'));
    QCOMPARE(payment.value(3), QStringLiteral(" /F ").leftJustified(63, u'.'));
    // Another fare's passenger has no exchange.
    QCOMPARE(FirstRow(s.Entry(QStringLiteral("*EX1/2"))),
             QStringLiteral("PASSENGER NOT IN FILED FARE"));
}

// The amounts of the exchange: what the host reads as an amount, and how it writes a balance
// with the decimals of the amounts it came from (cut, not rounded).
void TestTrainingExchange::hostAmounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("written"); // with `decimals` decimals

    QTest::newRow("whole") << "3400" << true << 0 << "3400";
    QTest::newRow("whole, two decimals asked") << "3400" << true << 2 << "3400.00";
    QTest::newRow("one decimal padded") << "4.5" << true << 2 << "4.50";
    QTest::newRow("second decimal cut") << "12.35" << true << 1 << "12.3";
    QTest::newRow("decimals cut, not rounded") << "12.99" << true << 0 << "12";
    QTest::newRow("blanks around") << " 170.00 " << true << 2 << "170.00";
    QTest::newRow("twelve digits") << "999999999999.99" << true << 2 << "999999999999.99";
    QTest::newRow("zero") << "0" << true << 1 << "0.0";
    QTest::newRow("thirteen digits") << "1000000000000" << false << 0 << "";
    QTest::newRow("three decimals") << "5.125" << false << 0 << "";
    QTest::newRow("sign") << "-5" << false << 0 << "";
    QTest::newRow("no digit before the point") << ".5" << false << 0 << "";
    QTest::newRow("exponent") << "1e3" << false << 0 << "";
    QTest::newRow("exempt") << "EXEMPT" << false << 0 << "";
    QTest::newRow("empty") << "" << false << 0 << "";
}

void TestTrainingExchange::hostAmounts() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(int, decimals);
    QFETCH(QString, written);
    const std::optional<Amount> amount = training::HostAmount(text);
    QCOMPARE(amount.has_value(), read);
    if (amount)
        QCOMPARE(training::HostAmountText(*amount, decimals), written);
}

QTEST_GUILESS_MAIN(TestTrainingExchange)
#include "tst_trainingexchange.moc"
