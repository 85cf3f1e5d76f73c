// The worksheet's sums and choices apart from its widgets: the passenger's filed fares, the fare
// difference, the totals, the XF/ZP flags, the fare calculation's length and the page joining.

#include "exchange/WorksheetLogic.h"

#include <QtTest>

namespace {

// A passenger line of "*FF": " P", the passenger's number, the name from column 6, and an
// optional text in columns 49-63.
QString PassengerLine(int number, const QString& name, const QString& extra = {}) {
    // The line is " P", the number and two blanks, so with a one-digit number the name starts at
    // column 6. For example, PassengerLine(1, "LIN/MEI MS", "CHD") is " P1  LIN/MEI MS", 15
    // characters, padded with 33 blanks and then "CHD".
    QString line = QStringLiteral(" P%1  ").arg(number) + name;
    if (!extra.isEmpty())
        line = line.leftJustified(48) + extra;
    return line;
}

// Fills FareFields by aggregate initialisation in argument order. The new equivalent pair defaults
// to empty for fares with no equivalent.
FareFields Fares(const char* oldCur, const char* paid, const char* eqvCur, const char* eqv,
                 const char* newCur, const char* newFare, const char* newEqvCur = "",
                 const char* newEqv = "") {
    return {QString::fromUtf8(oldCur),    QString::fromUtf8(paid),   QString::fromUtf8(eqvCur),
            QString::fromUtf8(eqv),       QString::fromUtf8(newCur), QString::fromUtf8(newFare),
            QString::fromUtf8(newEqvCur), QString::fromUtf8(newEqv)};
}

} // namespace

// Each *_data slot declares columns and rows, and QTest runs the slot of the same name once per
// row, reading each column with QFETCH as the declared type.
class TestWorksheetLogic : public QObject {
    Q_OBJECT
  private slots:
    void filedFaresOfPassenger();
    void passengerTextLength_data();
    void passengerTextLength();
    void fareDifference_data();
    void fareDifference();
    void totals();
    void totalValue_data();
    void totalValue();
    void taxFlags_data();
    void taxFlags();
    void fareCalcLength_data();
    void fareCalcLength();
    void joinPages();
    void customerBalance_data();
    void customerBalance();
};

void TestWorksheetLogic::filedFaresOfPassenger() {
    const QString chen = QStringLiteral("CHEN/MEIHUA MS");
    // The "FQ1" header and the first passenger line carry <SOM/> and <CARRIAGE_RETURN/> tags, and
    // a " T " line and a second header "FB2" sit among the passenger lines. The expected results
    // count exactly two fares and three passenger lines, so none of these may hide or add a
    // passenger.
    const QStringList lines = {
        QStringLiteral("<SOM/>FQ1 - S1-2   13DEC26 TPE HKG TWD  8900<CARRIAGE_RETURN/>"),
        PassengerLine(1, chen) + QStringLiteral("<CARRIAGE_RETURN/>"),
        PassengerLine(2, QStringLiteral("LIN/CHIHHAO MR")),
        QStringLiteral(" T FCASH/Z0"),
        QStringLiteral("FB2 - S1-2   13DEC26 TPE HKG TWD  9900"),
        PassengerLine(3, chen),
        QStringLiteral("<SOM/>"),
    };
    const FiledFareList list = ListFiledFares(lines, chen);
    // The same passenger in two fares: two choices, each with its own number in that fare.
    QCOMPARE(list.fares, (QList<FiledFareChoice>{{QStringLiteral("1"), QStringLiteral("1")},
                                                 {QStringLiteral("2"), QStringLiteral("3")}}));
    // There is one menu entry per passenger line, whatever the name: Chen twice and Lin once.
    QCOMPARE(list.menu.size(), 3);
    // The caption is the fare number, " - " and the whole passenger line. The number beside it is
    // the passenger's number within that fare, 2 here.
    QCOMPARE(list.menu[1],
             (PassengerMenuItem{
                 QStringLiteral("1 - ") + PassengerLine(2, QStringLiteral("LIN/CHIHHAO MR")), 2}));
    // MenuFareNo and MenuPassenger read the caption back: "1" before the dash, and the name
    // without its " P2  " prefix.
    QCOMPARE(MenuFareNo(list.menu[1].caption), QStringLiteral("1"));
    QCOMPARE(MenuPassenger(list.menu[1].caption), QStringLiteral("LIN/CHIHHAO MR"));
    // The name of each passenger line, then the ticket's passenger.
    QCOMPARE(list.logLines,
             (QStringList{chen, chen, QStringLiteral("LIN/CHIHHAO MR"), chen, chen, chen}));

    // Not letter for letter the same name: no fare for the passenger, the menu still lists all.
    const FiledFareList other = ListFiledFares(lines, QStringLiteral("CHEN/MEIHUA"));
    QVERIFY(other.fares.isEmpty());
    QCOMPARE(other.menu.size(), 3);
    // With no lines at all there is no passenger line, so the menu is empty.
    QVERIFY(ListFiledFares({}, chen).menu.isEmpty());
}

// A passenger line with text in columns 49-63 is cut to 31 characters, so a long name loses its
// end and no longer matches.
void TestWorksheetLogic::passengerTextLength_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("passenger");
    QTest::addColumn<bool>("matches");
    // The 28-character name after the five-character " P1  " makes a 33-character line, which fits
    // within 48 but not within 31.
    const QString longName = QStringLiteral("WANGWANGWANG/XIAOMINGMING MR"); // 28 characters
    QTest::newRow("no text after the name: 48") << PassengerLine(1, longName) << longName << true;
    // Cut to 31, the line keeps " P1  " and 26 characters of the name, "WANGWANGWANG/XIAOMINGMING
    // ". The " MR" is lost, so the full name no longer matches.
    QTest::newRow("text in 49-63: 31")
        << PassengerLine(1, longName, QStringLiteral("ADT")) << longName << false;
    // " P1  LIN/MEI MS" is 15 characters, well inside 31, so the cut takes nothing from the name.
    QTest::newRow("text in 49-63, name within 31")
        << PassengerLine(1, QStringLiteral("LIN/MEI MS"), QStringLiteral("CHD"))
        << QStringLiteral("LIN/MEI MS") << true;
    // left(26) ends with the blank before "MR", and trimmed drops it. The resulting 25-character
    // name is what the cut line holds.
    QTest::newRow("cut name matches its first 26 characters")
        << PassengerLine(1, longName, QStringLiteral("ADT")) << longName.left(26).trimmed() << true;
}

void TestWorksheetLogic::passengerTextLength() {
    QFETCH(QString, line);
    QFETCH(QString, passenger);
    QFETCH(bool, matches);
    // Each row builds a fare with one passenger line under the header "FQ1", so a match gives
    // exactly one choice and no match gives none.
    const QStringList lines{QStringLiteral("FQ1"), line};
    QCOMPARE(ListFiledFares(lines, passenger).fares.size(), matches ? 1 : 0);
}

void TestWorksheetLogic::fareDifference_data() {
    QTest::addColumn<FareFields>("fields");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("coll");
    // 1200.00 - 1000.00 leaves 200.00 to collect. Format "0.00" writes two decimals, and the side
    // with nothing is an empty string, not "0.00".
    QTest::newRow("higher new fare, same currency")
        << Fares("TWD", "1000.00", "", "", "TWD", "1200.00") << QStringLiteral("0.00") << QString()
        << QStringLiteral("200.00");
    // The new fare is 200 lower, so 200 goes to refund, and format "0" writes no decimals.
    QTest::newRow("lower new fare") << Fares("TWD", "1200", "", "", "TWD", "1000")
                                    << QStringLiteral("0") << QStringLiteral("200") << QString();
    // Equal fares leave both sides empty.
    QTest::newRow("even") << Fares("TWD", "8900", "", "", "TWD", "8900") << QStringLiteral("0")
                          << QString() << QString();
    // The old fare was paid as TWD 9300, so the new TWD equivalent 9920 gives 9920 - 9300 = 620 to
    // collect. The USD amounts 300 and 320 play no part.
    QTest::newRow("equivalent paid: compared with the new equivalent")
        << Fares("USD", "300.00", "TWD", "9300", "USD", "320.00", "TWD", "9920")
        << QStringLiteral("0") << QString() << QStringLiteral("620");
    // The new fare, TWD 9000, is in the old equivalent's currency, so 9300 - 9000 = 300 is
    // refunded.
    QTest::newRow("equivalent paid: compared with a new fare in that currency")
        << Fares("USD", "300.00", "TWD", "9300", "TWD", "9000") << QStringLiteral("0")
        << QStringLiteral("300") << QString();
    // Before a fare is chosen the new currency is empty: the whole old fare shows as refund.
    QTest::newRow("new currency matches neither")
        << Fares("TWD", "8900", "", "", "", "8900") << QStringLiteral("0") << QStringLiteral("8900")
        << QString();
    // "IT" counts as 0, so the whole new fare of 100.50 is collected.
    QTest::newRow("IT fare counts 0")
        << Fares("TWD", "IT", "", "", "TWD", "100.50") << QStringLiteral("0.00") << QString()
        << QStringLiteral("100.50");
    // 1550.3 - 1550.10 must come out as exactly "0.20".
    QTest::newRow("exact cents") << Fares("MYR", "1550.10", "", "", "MYR", "1550.3")
                                 << QStringLiteral("0.00") << QString() << QStringLiteral("0.20");
}

void TestWorksheetLogic::fareDifference() {
    QFETCH(FareFields, fields);
    QFETCH(QString, format);
    QFETCH(QString, refund);
    QFETCH(QString, coll);
    // Both sides are compared as strings, so the format and an empty side matter as much as the
    // amount.
    QCOMPARE(CompareFares(fields, format), (FareDifference{refund, coll}));
}

void TestWorksheetLogic::totals() {
    const QString f = QStringLiteral("0.00");
    // New taxes 10 and 5.5 with an additional collection of 200.00.
    const QStringList newTaxes{QStringLiteral("10"), QStringLiteral("5.5"), QString()};
    QCOMPARE(SumAmounts(newTaxes, f), QStringLiteral("15.50"));
    // 15.50 + 200.00 = 215.50, and an empty collection adds nothing.
    QCOMPARE(TotalWithCollection(newTaxes, QStringLiteral("200.00"), f), QStringLiteral("215.50"));
    QCOMPARE(TotalWithCollection(newTaxes, QString(), f), QStringLiteral("15.50"));
    // The sum must print as "0.30" exactly.
    QCOMPARE(SumAmounts({QStringLiteral("0.1"), QStringLiteral("0.2")}, f), QStringLiteral("0.30"));
    // Both texts count as 0, "1,000" included, so the sum is "0" under format "0".
    QCOMPARE(SumAmounts({QStringLiteral("EXEMPT"), QStringLiteral("1,000")}, QStringLiteral("0")),
             QStringLiteral("0"));
}

void TestWorksheetLogic::totalValue_data() {
    QTest::addColumn<FareFields>("fields");
    QTest::addColumn<QString>("refundTax");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("expected");
    // 1452.00 + 100.00 refunded tax - 50.00 fee = 1502.00, prefixed with the fare's currency.
    QTest::newRow("fare currency")
        << Fares("TWD", "1452.00", "", "", "", "") << QStringLiteral("100.00")
        << QStringLiteral("50.00") << QStringLiteral("TWD1502.00");
    // With an equivalent paid, its currency and amount are used: 9300 + 60 = 9360.00. Format
    // "0.00" adds two decimals although no input had any.
    QTest::newRow("equivalent currency")
        << Fares("USD", "300.00", "TWD", "9300", "", "") << QStringLiteral("60") << QString()
        << QStringLiteral("TWD9360.00");
    // 10 - 50 = -40.00, so a fee above the value gives a negative total, not zero.
    QTest::newRow("fee above the value") << Fares("TWD", "10", "", "", "", "") << QString()
                                         << QStringLiteral("50") << QStringLiteral("TWD-40.00");
}

void TestWorksheetLogic::totalValue() {
    QFETCH(FareFields, fields);
    QFETCH(QString, refundTax);
    QFETCH(QString, fee);
    QFETCH(QString, expected);
    QCOMPARE(TotalValue(fields, refundTax, fee, QStringLiteral("0.00")), expected);
}

void TestWorksheetLogic::taxFlags_data() {
    QTest::addColumn<QStringList>("original");
    QTest::addColumn<QStringList>("fresh");
    // The four expected flags come in the order DelPFC, DelZP, AddPFC, AddZP, the same order
    // taxFlags builds its list in.
    QTest::addColumn<QList<bool>>("delPfcDelZpAddPfcAddZp");
    const QStringList none;
    QTest::newRow("none") << none << none << QList<bool>{false, false, false, false};
    // XF in the original taxes but not in the new ones sets only DelPFC. YQ on both sides sets
    // nothing.
    QTest::newRow("XF no longer due")
        << QStringList{QStringLiteral("XF"), QStringLiteral("YQ")}
        << QStringList{QStringLiteral("YQ")} << QList<bool>{true, false, false, false};
    // XF on both sides sets AddPFC, not DelPFC.
    QTest::newRow("XF on both") << QStringList{QStringLiteral("XF")}
                                << QStringList{QStringLiteral("XF")}
                                << QList<bool>{false, false, true, false};
    QTest::newRow("ZP new") << none << QStringList{QStringLiteral("ZP")}
                            << QList<bool>{false, false, false, true};
    // Dropping ZP sets DelZP, and adding XF sets AddPFC in the same call.
    QTest::newRow("ZP gone, XF new")
        << QStringList{QStringLiteral("ZP")} << QStringList{QStringLiteral("XF")}
        << QList<bool>{false, true, true, false};
}

void TestWorksheetLogic::taxFlags() {
    QFETCH(QStringList, original);
    QFETCH(QStringList, fresh);
    QFETCH(QList<bool>, delPfcDelZpAddPfcAddZp);
    const TaxFlags flags = ReadTaxFlags(original, fresh);
    QCOMPARE((QList<bool>{flags.DelPFC(), flags.DelZP(), flags.AddPFC(), flags.AddZP()}),
             delPfcDelZpAddPfcAddZp);
}

void TestWorksheetLogic::fareCalcLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    // "TPE CX HKG" has 10 characters and no break, so its length is its size.
    QTest::newRow("one line") << QStringLiteral("TPE CX HKG") << 10;
    // "TPE\nHKG" has 7 characters, and its one break counts 2, giving 8.
    QTest::newRow("two lines: the break counts 2") << QStringLiteral("TPE\nHKG") << 8;
}

void TestWorksheetLogic::fareCalcLength() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QCOMPARE(FareCalcLength(text), length);
}

void TestWorksheetLogic::joinPages() {
    // The first page ends with ")<SOM/>", and the second page opens with "a" and "B", which repeat
    // the first page's "A" and "B" apart from letter case.
    const QStringList first{QStringLiteral("TKT: 160"), QStringLiteral("A"), QStringLiteral("B"),
                            QStringLiteral(")<SOM/>")};
    const QStringList second{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("A")};
    // The expected list drops the ")<SOM/>" line and the repeated pair, so the second page follows
    // from "C" on. "A" appears twice only because the second page ends with it.
    QCOMPARE(JoinPages(first, second),
             (QStringList{QStringLiteral("TKT: 160"), QStringLiteral("A"), QStringLiteral("B"),
                          QStringLiteral("C"), QStringLiteral("A")}));
}

void TestWorksheetLogic::customerBalance_data() {
    QTest::addColumn<QStringList>("figures"); // collected, new taxes, refunded, refunded taxes, fee
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("balance");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // 2500 collected + 150 new taxes + 300 fee = 2950.
    QTest::newRow("collection, fee")
        << QStringList{s("2500"), s("150"), {}, {}, s("300")} << s("0") << s("2950");
    // -1800 refunded - 200 refunded taxes + 300 fee = -1700.
    QTest::newRow("refund less fee")
        << QStringList{{}, {}, s("1800"), s("200"), s("300")} << s("0") << s("-1700");
    // With nothing else, the fee alone is owed: 300.
    QTest::newRow("even but the fee")
        << QStringList{{}, {}, {}, {}, s("300")} << s("0") << s("300");
    // 100.50 + 20.25 - 120.75 must give exactly "0.00".
    QTest::newRow("taxes refunded against collected")
        << QStringList{s("100.50"), s("20.25"), {}, s("120.75"), {}} << s("0.00") << s("0.00");
    // "IT" and "abc" count as 0, so 10 + 5 = 15.00.
    QTest::newRow("unreadable counts as 0")
        << QStringList{s("IT"), s("10"), s("abc"), {}, s("5")} << s("0.00") << s("15.00");
}

// What the customer pays or receives, the fee included, exactly.
void TestWorksheetLogic::customerBalance() {
    QFETCH(QStringList, figures);
    QFETCH(QString, format);
    QFETCH(QString, balance);
    // figures[0] to figures[4] follow the column's order: collected, new taxes, refunded, refunded
    // taxes, fee.
    QCOMPARE(CustomerBalance(figures[0], figures[1], figures[2], figures[3], figures[4], format),
             balance);
}

QTEST_GUILESS_MAIN(TestWorksheetLogic)
#include "tst_worksheetlogic.moc"
