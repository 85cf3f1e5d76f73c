// Filing the new fare: the checks made before anything is sent and the fare-build entries in
// the host's order, each only when the worksheet differs from what the host holds.

#include "core/Amount.h"
#include "exchange/FareFiling.h"
#include "exchange/WorksheetLogic.h"

#include <QtTest>

namespace {

using Kind = FilingEntry::Kind;

// Builds a selected flight row (isSel "1") whose X, FB, NVB, NVA and BG start equal to their "_O"
// copies. The row therefore differs from the host in nothing until a test changes the unsuffixed
// field. TD gets no value here, and Segment and NO are plain values with no copy.
FilingSegment Segment(const QString& no, const QString& segment, const QString& fb,
                      const QString& nvb = {}, const QString& nva = {}) {
    FilingSegment s;
    s.isSel = QStringLiteral("1");
    s.X = s.X_O = QStringLiteral("O");
    s.Segment = segment;
    s.FB = s.FB_O = fb;
    s.NVB = s.NVB_O = nvb;
    s.NVA = s.NVA_O = nva;
    // Baggage "20K" sits on both copies, so only a test that changes BG (to "30K" in
    // segmentChanges) produces a "BG" piece.
    s.BG = s.BG_O = QStringLiteral("20K");
    s.NO = no;
    return s;
}

// A worksheet right after a fare was chosen: nothing changed by the agent.
FilingInput Unchanged() {
    // Two selected flights come first, then an ARNK surface row and the final-destination row,
    // both marked "-" and so not selectable. checks_data relies on this: clearing only the "1"
    // rows leaves nothing selected.
    FilingInput in;
    in.segments = {
        Segment(QStringLiteral("1"), QStringLiteral("TPE CX  465 V 27DEC  1545 OK"),
                QStringLiteral("VLOWHK")),
        Segment(QStringLiteral("2"), QStringLiteral("HKG CX  402 V 03JAN  1605 OK"),
                QStringLiteral("VLOWHK")),
    };
    FilingSegment arnk;
    arnk.isSel = QStringLiteral("-");
    arnk.Segment = QStringLiteral("HKG    ARNK");
    FilingSegment destination;
    destination.isSel = QStringLiteral("-");
    destination.Segment = QStringLiteral("TPE");
    in.segments << arnk << destination;
    // Four tax rows, the last two empty. Empty rows add no piece, so the tax entry reads
    // "FBUTAX1/500TW+TAX2/1000YQ", each piece being the amount followed by the code.
    in.newTaxes = {{QStringLiteral("TW"), QStringLiteral("500")},
                   {QStringLiteral("YQ"), QStringLiteral("1000")},
                   {},
                   {}};
    in.agree = true;
    // Only the part before "END ROE" is filed: nothingChanged expects "FBUFC/" followed by this
    // text up to "NUC286.76".
    in.fareCalc = QStringLiteral("TPE CX HKG143.38CX TPE143.38NUC286.76END ROE31.03");
    in.newFareCurrency = in.oldFareCurrency = QStringLiteral("TWD");
    // The typed fare equals the one already filed, which is why no FBUFARE entry is planned.
    // newFare sets filedNewFare to another value to get one.
    in.newFare = in.filedNewFare = QStringLiteral("8900");
    // roeVisible lets a typed rate be filed, but roe stays empty here, so no FBUROE entry appears
    // until nothingChanged types one.
    in.roeVisible = true;
    // Format "0" means no decimals: in taxSlots a tax of 10.5 is filed as 11.
    in.amountFormat = QStringLiteral("0");
    in.countryCurrency = QStringLiteral("TWD");
    return in;
}

// Keeps only the text of each planned entry so whole plans compare as string lists. The kinds are
// checked separately, in entryKinds and pfcAndZp.
QStringList Entries(const QList<FilingEntry>& plan) {
    QStringList entries;
    for (const FilingEntry& e : plan)
        entries << e.entry;
    return entries;
}

// Empties tax slots 1 to 20. Every plan in these tests sends it before the tax entry, even when no
// tax changed.
const QString kClearSlots = QStringLiteral(
    "FBUTAX1/+TAX2/+TAX3/+TAX4/+TAX5/+TAX6/+TAX7/+TAX8/+TAX9/+TAX10/+TAX11/+TAX12/+TAX13/"
    "+TAX14/+TAX15/+TAX16/+TAX17/+TAX18/+TAX19/+TAX20/");

} // namespace

class TestFareFiling : public QObject {
    Q_OBJECT
  private slots:
    void nothingChanged();
    void entryKinds();
    void newFare_data();
    void newFare();
    void taxSlots_data();
    void taxSlots();
    void segmentChanges_data();
    void segmentChanges();
    void pfcAndZp();
    void checks_data();
    void checks();
    void fareCalcLimit_data();
    void fareCalcLimit();
    void fareCalcCountedAsShown_data();
    void fareCalcCountedAsShown();
    void currencyCheck_data();
    void currencyCheck();
    void amountBeyondRange();
    void plainAmount_data();
    void plainAmount();
    void figures_data();
    void figures();
};

// Nothing changed after choosing a fare: no fare, equivalent or segment entry; the tax slots are
// still cleared and refilled, and the calculation, the totals and the filing follow.
void TestFareFiling::nothingChanged() {
    // Expected order: clear the slots, refill the taxes, file the calculation, the totals entry,
    // then "FBF" to file.
    QCOMPARE(Entries(PlanFiling(Unchanged())),
             (QStringList{kClearSlots, QStringLiteral("FBUTAX1/500TW+TAX2/1000YQ"),
                          QStringLiteral("FBUFC/TPE CX HKG143.38CX TPE143.38NUC286.76"),
                          QStringLiteral("FBUTTL/"), QStringLiteral("FBF")}));
    FilingInput all = Unchanged();
    // allPassengers changes only the last entry, from "FBF" to "FBFALL".
    all.allPassengers = true;
    QCOMPARE(Entries(PlanFiling(all)).constLast(), QStringLiteral("FBFALL"));
    // A rate typed while the worksheet shows it is filed; hidden, it never is.
    all.roe = QStringLiteral("31.05");
    QVERIFY(Entries(PlanFiling(all)).contains(QStringLiteral("FBUROE/31.05")));
    all.roeVisible = false;
    // The entries are joined with blanks so one search covers every entry, whatever else each one
    // holds.
    QVERIFY(!Entries(PlanFiling(all)).join(QLatin1Char(' ')).contains(QLatin1String("FBUROE")));
}

void TestFareFiling::entryKinds() {
    // For an unchanged worksheet the plan holds only updates and a final file step. The loop stops
    // one short so the last step is not compared as an update.
    const QList<FilingEntry> plan = PlanFiling(Unchanged());
    QCOMPARE(plan.constLast().kind, Kind::File);
    for (qsizetype i = 0; i + 1 < plan.size(); ++i)
        QCOMPARE(plan[i].kind, Kind::Update);
}

// The fare is padded to the amount format only in the country's currency. 1500 with "0.00" gives
// "1500.00"; with "0" the typed "1500.4" stays as typed, not rounded; in USD "1500" is filed as
// typed despite "0.00".
void TestFareFiling::newFare_data() {
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("fare");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("entry");
    QTest::newRow("same currency, decimals")
        << QStringLiteral("TWD") << QStringLiteral("1500") << QStringLiteral("0.00")
        << QStringLiteral("FBUFARE/TWD1500.00");
    QTest::newRow("same currency, no decimals")
        << QStringLiteral("TWD") << QStringLiteral("1500.4") << QStringLiteral("0")
        << QStringLiteral("FBUFARE/TWD1500.4");
    QTest::newRow("other currency: as typed")
        << QStringLiteral("USD") << QStringLiteral("1500") << QStringLiteral("0.00")
        << QStringLiteral("FBUFARE/USD1500");
}

void TestFareFiling::newFare() {
    QFETCH(QString, currency);
    QFETCH(QString, fare);
    QFETCH(QString, format);
    QFETCH(QString, entry);
    FilingInput in = Unchanged();
    // "1452.00" differs from each row's new fare, so a fare entry is planned in every row. The
    // equivalent has no filed value, so FBUEQ follows the fare, and only then the slot clearing.
    in.filedNewFare = QStringLiteral("1452.00");
    in.newFareCurrency = currency;
    in.newFare = fare;
    in.amountFormat = format;
    in.eqvFare = QStringLiteral("9300");
    in.eqvFareCurrency = QStringLiteral("TWD");
    const QStringList entries = Entries(PlanFiling(in));
    QCOMPARE(entries.value(0), entry);
    QCOMPARE(entries.value(1), QStringLiteral("FBUEQ/TWD9300"));
    QCOMPARE(entries.value(2), kClearSlots);
}

void TestFareFiling::taxSlots_data() {
    QTest::addColumn<QList<TaxItem>>("taxes");
    QTest::addColumn<QString>("entry"); // empty: no tax entry after the clearing
    const QString f;
    // Slots follow the row positions: the empty second row leaves TAX2 out rather than moving YQ
    // up. 10.5 becomes 11 under Unchanged's "0" format.
    QTest::newRow("rows 1 and 3: slots 1 and 3")
        << QList<TaxItem>{{QStringLiteral("TW"), QStringLiteral("500")},
                          {},
                          {QStringLiteral("YQ"), QStringLiteral("10.5")}}
        << QStringLiteral("FBUTAX1/500TW+TAX3/11YQ");
    // An EXEMPT tax is written as "EXEMPT-" followed by the code, instead of amount then code.
    QTest::newRow("EXEMPT") << QList<TaxItem>{{QStringLiteral("XY"), QStringLiteral("EXEMPT")}}
                            << QStringLiteral("FBUTAX1/EXEMPT-XY");
    // Neither row is a tax (the first has no amount, the second no code), so no tax entry follows
    // the clearing and the calculation entry comes next.
    QTest::newRow("a code without amount is no tax")
        << QList<TaxItem>{{QStringLiteral("XY"), QString()}, {QString(), QStringLiteral("30")}}
        << QString();
}

void TestFareFiling::taxSlots() {
    QFETCH(QList<TaxItem>, taxes);
    QFETCH(QString, entry);
    FilingInput in = Unchanged();
    in.newTaxes = taxes;
    const QStringList entries = Entries(PlanFiling(in));
    // The clearing comes first because Unchanged changes neither fare, equivalent nor any segment.
    QCOMPARE(entries.value(0), kClearSlots);
    if (entry.isEmpty())
        QVERIFY(entries.value(1).startsWith(QLatin1String("FBUFC/")));
    else
        QCOMPARE(entries.value(1), entry);
}

void TestFareFiling::segmentChanges_data() {
    QTest::addColumn<FilingInput>("input");
    QTest::addColumn<QString>("entry");

    // Changes on one segment are gathered into a single FBU entry, pieces joined by "+", each
    // piece named with the segment number.
    FilingInput fbNva = Unchanged();
    fbNva.segments[1].FB = QStringLiteral("KLOWHK");
    fbNva.segments[1].NVA = QStringLiteral("03MAR");
    QTest::newRow("segment 2: fare basis and NVA in one entry")
        << fbNva << QStringLiteral("FBUFB2/KLOWHK+NVA2/03MAR");

    FilingInput xMark = Unchanged();
    // The X mark is filed with the row's NO minus one: NO "3" gives "X2", and in the next case NO
    // "2" gives "X1". That is why segments[0]'s changed mark, NO "1", adds no piece.
    xMark.segments[1].NO = QStringLiteral("3");
    xMark.segments[1].X = QStringLiteral("X");
    xMark.segments[0].X = QStringLiteral("X"); // the first row's mark is never filed
    QTest::newRow("X mark on segment 3 filed as 2") << xMark << QStringLiteral("FBUX2/X");

    FilingInput order = Unchanged();
    // Pieces come segment after segment, and within segment 1 in the order TD, NVB, BG, X,
    // whatever order the fields are set in here.
    FilingSegment& s1 = order.segments[0];
    s1.BG = QStringLiteral("30K");
    s1.TD = QStringLiteral("CH25");
    s1.NVB = QStringLiteral("27DEC");
    FilingSegment& s2 = order.segments[1];
    s2.X = QStringLiteral("X");
    s2.FB = QString(); // emptied by the agent: the host's field is cleared
    QTest::newRow("pieces in the host's order, segment after segment")
        << order << QStringLiteral("FBUTD1/CH25+NVB1/27DEC+BG1/30K+X1/X+FB2/");

    FilingInput unselected = Unchanged();
    // The second segment is unselected, so its changed fare basis adds nothing and only segment
    // 1's NVA is filed.
    unselected.segments[1].isSel = QStringLiteral("0");
    unselected.segments[1].FB = QStringLiteral("KLOWHK");
    unselected.segments[0].NVA = QStringLiteral("27JAN");
    QTest::newRow("only selected segments") << unselected << QStringLiteral("FBUNVA1/27JAN");
}

void TestFareFiling::segmentChanges() {
    QFETCH(FilingInput, input);
    QFETCH(QString, entry);
    const QStringList entries = Entries(PlanFiling(input));
    // Index 2 because Unchanged's plan starts with the slot clearing and the tax entry. The count
    // makes sure the segment entry is planned only once.
    QCOMPARE(entries.value(2), entry);
    QCOMPARE(entries.count(entry), 1);
}

void TestFareFiling::pfcAndZp() {
    FilingInput in = Unchanged();
    in.delZP = true;
    in.addPFC = true;
    in.pfc = QStringLiteral("SFO4.50");
    // Clearing the calculation removes the FBUFC entry, so the currency check, PFC and TB entries
    // follow the taxes directly.
    in.fareCalc.clear();
    // "FZS*TW" comes between the taxes and the PFC. Adding a PFC files its text after "FBUPFC/",
    // and deleting the ZP files an empty "FBUTB1/".
    QCOMPARE(
        Entries(PlanFiling(in)),
        (QStringList{kClearSlots, QStringLiteral("FBUTAX1/500TW+TAX2/1000YQ"),
                     QStringLiteral("FZS*TW"), QStringLiteral("FBUPFC/SFO4.50"),
                     QStringLiteral("FBUTB1/"), QStringLiteral("FBUTTL/"), QStringLiteral("FBF")}));
    // That third step is marked CurrencyCheck, not Update.
    QCOMPARE(PlanFiling(in).value(2).kind, Kind::CurrencyCheck);

    in.addPFC = false;
    in.delPFC = true;
    in.addZP = true;
    in.delZP = false;
    in.zp = QStringLiteral("ORD3.70");
    // With the flags swapped, deleting the PFC files an empty "FBUPFC/" and adding a ZP files its
    // text after "ZP" in TB1. The currency check still comes first.
    QCOMPARE(Entries(PlanFiling(in)).mid(2),
             (QStringList{QStringLiteral("FZS*TW"), QStringLiteral("FBUPFC/"),
                          QStringLiteral("FBUTB1/ZPORD3.70"), QStringLiteral("FBUTTL/"),
                          QStringLiteral("FBF")}));
}

void TestFareFiling::checks_data() {
    QTest::addColumn<FilingInput>("input");
    QTest::addColumn<FilingCheck>("expected");
    QTest::newRow("ready") << Unchanged() << FilingCheck::Ready;
    // The checks have an order: with no segment selected the agreement is not reported, a missing
    // agreement hides the PFC message, and a PFC message hides the ZP one.
    FilingInput none = Unchanged();
    for (FilingSegment& s : none.segments) {
        // Only the "1" rows are cleared; the "-" surface and destination rows keep their marks.
        if (s.isSel == QLatin1String("1"))
            s.isSel = QStringLiteral("0");
    }
    none.agree = false;
    QTest::newRow("no segment comes before the agreement") << none << FilingCheck::SelectSegment;
    FilingInput disagree = Unchanged();
    disagree.agree = false;
    disagree.addPFC = true;
    QTest::newRow("agreement before PFC") << disagree << FilingCheck::ExchangeIssue;
    FilingInput pfc = Unchanged();
    pfc.addPFC = true;
    pfc.addZP = true;
    QTest::newRow("PFC before ZP") << pfc << FilingCheck::MsgPFC;
    FilingInput zp = Unchanged();
    zp.addZP = true;
    zp.delPFC = true;
    QTest::newRow("ZP") << zp << FilingCheck::MsgZP;
}

void TestFareFiling::checks() {
    QFETCH(FilingInput, input);
    QFETCH(FilingCheck, expected);
    QCOMPARE(CheckFiling(input), expected);
}

// Taxes from the third row on, the PFC and ZP details (one more each) and the trimmed
// calculation count together; 256 is taken, 257 is not.
void TestFareFiling::fareCalcLimit_data() {
    QTest::addColumn<int>("calcLength");
    QTest::addColumn<FilingCheck>("expected");
    // Extra: third tax "10XY" (4) + PFC "SFO4.50" (7 + 1) = 12.
    QTest::newRow("256") << 244 << FilingCheck::Ready;
    // One more character: 245 + 12 = 257, which fails with MsgFCWords.
    QTest::newRow("257") << 245 << FilingCheck::MsgFCWords;
}

void TestFareFiling::fareCalcLimit() {
    QFETCH(int, calcLength);
    QFETCH(FilingCheck, expected);
    FilingInput in = Unchanged();
    in.newTaxes[2] = {QStringLiteral("XY"), QStringLiteral("10")};
    in.newTaxes[3] = {QString(), QStringLiteral("99")}; // not a tax: no code
    in.addPFC = true;
    in.pfc = QStringLiteral("SFO4.50");
    // Two leading blanks and one trailing blank surround the body. They drop out of the count, so
    // the check sees calcLength characters.
    in.fareCalc =
        QStringLiteral("  ") + QString(calcLength, QLatin1Char('A')) + QStringLiteral(" ");
    QCOMPARE(FareCalcWithTaxesLength(in), calcLength + 12);
    QCOMPARE(CheckFiling(in), expected);
}

// The check counts the calculation as the worksheet's count beside the memo does: without the
// blanks around it, a line break in it as the two characters the host gets.
void TestFareFiling::fareCalcCountedAsShown_data() {
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<int>("count");
    QTest::addColumn<FilingCheck>("expected");

    const QString a(127, QLatin1Char('A'));
    const QString b(127, QLatin1Char('B'));
    // 127 + 2 for the line break + 127 = 256, which still files.
    QTest::newRow("a line break, 256 in all") << a + u'\n' + b << 256 << FilingCheck::Ready;
    // The extra "B" gives 128 after the break: 127 + 2 + 128 = 257.
    QTest::newRow("a line break, 257 in all")
        << a + u'\n' + b + u'B' << 257 << FilingCheck::MsgFCWords;
    // Leading "\n  " and trailing " \n" are trimmed away, leaving 127 + 127 + 2 = 256.
    QTest::newRow("256 between blanks and line breaks")
        << QStringLiteral("\n  ") + a + b + QStringLiteral("BB \n") << 256 << FilingCheck::Ready;
}

void TestFareFiling::fareCalcCountedAsShown() {
    QFETCH(QString, calculation);
    QFETCH(int, count);
    QFETCH(FilingCheck, expected);
    FilingInput in = Unchanged();
    in.fareCalc = calculation;
    QCOMPARE(FareCalcLength(calculation), count);
    // Unchanged has only taxes in the first two rows and no PFC or ZP, so nothing is added to the
    // calculation and both counts agree.
    QCOMPARE(FareCalcWithTaxesLength(in), count);
    QCOMPARE(CheckFiling(in), expected);
}

void TestFareFiling::currencyCheck_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<CurrencyCheck>("expected");
    // A number right after "USD" passes, whatever comes before it on the line.
    QTest::newRow("rate") << QStringLiteral("<SOM/>TWD 1 = USD0.03225 BSR\r\n")
                          << CurrencyCheck::Passed;
    // The rate may end where the line's CRLF begins.
    QTest::newRow("rate at the line's end")
        << QStringLiteral("TWD1 USD0.03225\r\nNEXT") << CurrencyCheck::Passed;
    QTest::newRow("no USD") << QStringLiteral("INVALID CURRENCY\r\n") << CurrencyCheck::NoUsd;
    // Text after "USD" that does not start as a number, or only a blank after it, is
    // RateNotANumber. A response without "USD" at all is NoUsd.
    QTest::newRow("not a number") << QStringLiteral("USDN/A QUOTED\r\n")
                                  << CurrencyCheck::RateNotANumber;
    QTest::newRow("nothing after USD")
        << QStringLiteral("USD \r\n") << CurrencyCheck::RateNotANumber;
}

void TestFareFiling::currencyCheck() {
    QFETCH(QString, response);
    QFETCH(CurrencyCheck, expected);
    QCOMPARE(ReadCurrencyCheck(response), expected);
}

void TestFareFiling::amountBeyondRange() {
    FilingInput in = Unchanged();
    // Seventeen digits are more than the amount can hold. PlanFiling lets the AmountError out
    // instead of returning a plan.
    in.newTaxes[0].amount = QStringLiteral("99999999999999999");
    QVERIFY_THROWS_EXCEPTION(AmountError, PlanFiling(in));
}

void TestFareFiling::plainAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    // Plain means digits with at most one decimal point and at least one digit somewhere.
    // "999999999999.99" has twelve whole digits and passes.
    for (const char* text : {"12", "12.50", ".5", "5.", "0", "999999999999.99"})
        QTest::newRow(text) << QString::fromLatin1(text) << true;
    // Grouping commas, exponents, signs, blanks at either end, two points, a lone point, letters
    // and fourteen whole digits all fail.
    for (const char* text : {"", "1,000", "1e3", "-5", "+5", " 5", "5 ", "12.5.1", ".", "IT",
                             "EXEMPT", "99999999999999"})
        QTest::newRow(text) << QString::fromLatin1(text) << false;
}

void TestFareFiling::plainAmount() {
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainAmount(text), plain);
}

// The figures nothing may be filed from, on a worksheet that otherwise files.
void TestFareFiling::figures_data() {
    // Each row gives the message key CheckFigures should report, its arguments and the field it
    // points to. An empty key with no arguments and no field means the figures pass.
    QTest::addColumn<FilingInput>("input");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("field");

    FilingInput ok = Unchanged();
    ok.farePaid = QStringLiteral("8000");
    // The empty second original-tax row raises no problem.
    ok.originalTaxes = {{QStringLiteral("TW"), QStringLiteral("500")}, {}};
    QTest::newRow("every figure plain") << ok << QString() << QStringList() << QString();

    FilingInput it = ok;
    it.farePaid = QStringLiteral("IT");
    // farePaidIsText lets "IT" stand as the fare paid. Without it the same text is read as a
    // number and fails, with an empty first argument and the text second.
    it.farePaidIsText = true;
    QTest::newRow("IT fare paid") << it << QString() << QStringList() << QString();
    FilingInput notIt = ok;
    notIt.farePaid = QStringLiteral("IT");
    QTest::newRow("letters on a fare read as a number")
        << notIt << QStringLiteral("MsgAmount") << QStringList{QString(), QStringLiteral("IT")}
        << QStringLiteral("edFarePaid");

    FilingInput exempt = ok;
    exempt.newTaxes[2] = {QStringLiteral("XY"), QStringLiteral("EXEMPT")};
    QTest::newRow("exempt new tax") << exempt << QString() << QStringList() << QString();
    FilingInput exemptRefund = ok;
    // EXEMPT is accepted on a new tax but not on a refund, where both the code and the amount go
    // to the message.
    exemptRefund.refundTaxes = {{QStringLiteral("XY"), QStringLiteral("EXEMPT")}};
    QTest::newRow("exempt is no refund")
        << exemptRefund << QStringLiteral("MsgAmount")
        << QStringList{QStringLiteral("XY"), QStringLiteral("EXEMPT")}
        << QStringLiteral("gdRefoundTax");
    FilingInput amountWithoutCode = ok;
    // "4,50" would fail as an amount, but a row without a code is not checked.
    amountWithoutCode.newTaxes[3] = {QString(), QStringLiteral("4,50")};
    QTest::newRow("amount without a code is not filed")
        << amountWithoutCode << QString() << QStringList() << QString();
    FilingInput lowerCase = ok;
    // Codes must be upper case; the lower-case code is the message's only argument.
    lowerCase.newTaxes[3] = {QStringLiteral("yq"), QStringLiteral("4.50")};
    QTest::newRow("code in lower case")
        << lowerCase << QStringLiteral("MsgTaxCode") << QStringList{QStringLiteral("yq")}
        << QStringLiteral("gdNewTax");

    FilingInput equivalent = ok;
    equivalent.newFareCurrency = QStringLiteral("USD");
    // Fare in USD, equivalent in TWD: the equivalent is in the country's currency, so there is no
    // currency problem.
    equivalent.newFare = equivalent.filedNewFare = QStringLiteral("290");
    equivalent.eqvFareCurrency = QStringLiteral("TWD");
    equivalent.eqvFare = equivalent.filedEquivFare = QStringLiteral("8900");
    QTest::newRow("the equivalent bridges the currencies")
        << equivalent << QString() << QStringList() << QString();
    FilingInput noEquivalent = equivalent;
    noEquivalent.eqvFareCurrency.clear();
    noEquivalent.eqvFare.clear();
    // Without the equivalent, the message names the country's currency first and the fare's
    // currency second.
    QTest::newRow("another currency, no equivalent")
        << noEquivalent << QStringLiteral("MsgCurrency")
        << QStringList{QStringLiteral("TWD"), QStringLiteral("USD")}
        << QStringLiteral("edNewFareCur");
    FilingInput paidInEquivalent = noEquivalent;
    // When the old ticket's equivalent was in USD, a USD fare may stand without an equivalent.
    paidInEquivalent.oldEqvCurrency = QStringLiteral("USD");
    paidInEquivalent.oldEqvFare = QStringLiteral("260");
    QTest::newRow("old ticket paid in the new fare's currency")
        << paidInEquivalent << QString() << QStringList() << QString();

    // Twenty paid taxes fit the exchange screen; a twenty-first does not. Taxes refunded whole
    // take no slot.
    FilingInput twenty = ok;
    twenty.originalTaxes.clear();
    // Codes "AA" to "AU", amount 1 each. Refunding all of AA (1 of 1) frees its slot, leaving 20.
    for (int i = 0; i < 21; ++i)
        twenty.originalTaxes.append(
            {QStringLiteral("A%1").arg(QChar(u'A' + i)), QStringLiteral("1")});
    twenty.refundTaxes = {{QStringLiteral("AA"), QStringLiteral("1")}};
    QTest::newRow("twenty paid taxes") << twenty << QString() << QStringList() << QString();
    FilingInput twentyOne = twenty;
    // Without the refund all 21 count, and the message reports 21 against the original-tax grid.
    twentyOne.refundTaxes.clear();
    QTest::newRow("twenty-one paid taxes")
        << twentyOne << QStringLiteral("MsgTaxSlots") << QStringList{QStringLiteral("21")}
        << QStringLiteral("gdOriTax");
}

void TestFareFiling::figures() {
    QFETCH(FilingInput, input);
    QFETCH(QString, key);
    QFETCH(QStringList, args);
    QFETCH(QString, field);
    const FigureProblem problem = CheckFigures(input);
    // Each of the three parts is compared on its own, so a failure shows which one differs.
    QCOMPARE(problem.key, key);
    QCOMPARE(problem.args, args);
    QCOMPARE(problem.field, field);
}

QTEST_GUILESS_MAIN(TestFareFiling)
#include "tst_farefiling.moc"
