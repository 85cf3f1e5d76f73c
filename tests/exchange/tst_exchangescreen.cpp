// The exchange screen read and written at its fixed columns, the paid-tax screen, the field
// conventions, and the result view's reading of the issued screen and of the money screen.

#include "core/Amount.h"
#include "exchange/ExchangeScreen.h"

#include <QtTest>

namespace {

// Tags the host puts in a raw screen line. Each is counted at its full length in the raw columns
// of the fixture below: the tab-stop tag takes 10 columns and the start marker 6.
const QString kTab = QStringLiteral("<TABSTOP/>");
const QString kCr = QStringLiteral("<CARRIAGE_RETURN/>");
const QString kSom = QStringLiteral("<SOM/>");

// Every literal in the test data is plain ASCII, so a Latin-1 conversion is enough and keeps the
// tables short.
QString L(const char* text) {
    return QString::fromLatin1(text);
}

// A raw screen line as the host sends it: '\t' stands for the tab-stop tag (10 columns) and the
// line-end tag closes the line.
QString Raw(const QString& text) {
    // The replacement works on a copy, and the line-end tag is appended only afterwards. Raw("\t")
    // therefore gives "<TABSTOP/><CARRIAGE_RETURN/>", the lone tab-stop line of the fixture.
    return QString(text).replace(u'\t', kTab) + kCr;
}
QString Raw(const char* text) {
    return Raw(L(text));
}

// `width` characters at a 1-based column, read independently of the code under test.
QString At(const QString& line, int column, int width) {
    // The column is 1-based, so column 44 reads from index 43. On a line shorter than column plus
    // width, mid returns only what is there, and the comparison then fails instead of reading past
    // the end.
    return line.mid(column - 1, width);
}

// Line indexes of the exchange screen below.
enum ScreenLine {
    // The order must match the list returned by Screen(), because each enumerator is used directly
    // as an index into it. kClosing is the bare start marker that ends the screen.
    kFirst,
    kFare,
    kNewTaxes,
    kExchHeader,
    kExchData,
    kCoupons,
    kPaidTaxes1,
    kPaidTaxes5,
    kTotal,
    kOrigHeader,
    kOrigData,
    kTabLine,
    kClosing,
};

// The exchange screen of a conjunction of two tickets, one passenger. Raw columns (a tab stop
// takes 10, "<SOM/>" 6):
//  first:    "PSGR" 57-60, passenger 62-66
//  fare:     currency 13-15, amount 17-25, tab 34-43, equivalent 44-55
//  exch:     tab 16-25, ticket 26-39, tab 42-51, THRU 52, tab 56-65, ticket 66-79, tab 83-92,
//            coupons 93-94
//  coupons:  tabs 21, 43, 64, 85; fields 31-34, 53-56, 74-77, 95-98
//  PD T:     first tax number 5; amounts 17, 50, 83, 116 (8 each); codes 35, 68, 101, 134
//  total:    TTL 22-33, BSR 49-54, ORIG FOP 75-89
//  orig:     ticket 25-38, ORG/DES 50-56, city 69-71, date 83-89, IATA 101-107
// The readable form (tab stop one column) puts the same fields where the result view reads
// them: equivalent 35-46, tickets 17-30 / 34 / 39-52 / 57-58, coupons 22, 35, 47, 59, TTL
// 13-24, BSR 31-36, ORIG FOP 48-62, original issue 16-29 / 32-38 / 42-44 / 47-53 / 56-62.
QStringList Screen(const QString& equivField = QStringLiteral("............")) {
    // The default equivalent field is twelve dots, which is an empty equivalent fare. Tests that
    // need it filled pass "USD      560": three letters of currency, then the amount right-aligned
    // in nine columns.
    return {
        Raw("<SOM/>*EX **TICKET FOR**: CHEN/MEILING MS               PSGR 01/01"),
        Raw(L("  NEW FARE: TWD     17900  EQUIV:\t") + equivField),
        Raw("TX1:    500TW TX2:   1200YQ TX3:    320G3   "),
        Raw(" *EXCH TICKET*: TICKET NUMBER   THRU  TICKET NUMBER   NO.CPNS"),
        Raw("               \t2972401234567.  \t.   \t2972401234568.   \t04"),
        Raw("  COUPONS FOR  TKT1:\t1234   TKT2:\t123.  TKT3:\t....  TKT4:\t...."),
        Raw("PD T1:\t500.....\tTW 2:\t1200....\tYQ 3:\t320.....\tG3 4:\t........\t.."),
        Raw("PD T5:\t........\t.. 6:\t........\t.. 7:\t........\t.. 8:\t........\t.."),
        Raw(" TTL VALUE:\tTWD17900.... BSR:\t31.25. ORIG FOP:\tCASH..........."),
        Raw(" *ORIG ISSUE*: TICKET NUMBER  ORG/DES  CITY  DATE    IATA CODE"),
        Raw("              \t2971111111111. \tTPE/TPE  \tTPE \t15MAR25 \t3430112"),
        Raw("\t"),
        kSom,
    };
}

// Copies the listed taxes into slots 0, 1, 2 and so on, in order. Every slot after the last listed
// one stays a value-initialised PaidTax, that is, an empty amount and an empty code.
PaidTaxes Taxes(std::initializer_list<PaidTax> first) {
    PaidTaxes taxes{};
    int i = 0;
    for (const PaidTax& t : first)
        taxes[i++] = t;
    return taxes;
}

// The paid taxes as the fixture's two "PD T" lines hold them.
PaidTaxes ScreenTaxes() {
    // Written back with the format "0", these give "500.....", "1200...." and "320....." in the
    // 8-column amount fields. That is exactly what the fixture's first paid-tax line already
    // holds, so a read-and-write round trip leaves the line unchanged.
    return Taxes({{L("500"), L("TW")}, {L("1200"), L("YQ")}, {L("320"), L("G3")}});
}

// Gives each field a name so that data rows can pick a field by string. The four coupon fields
// become tkt1 to tkt4. A field missing from this map cannot be checked by the data-driven tests.
QMap<QString, QString> Named(const ExchangeScreenFields& f) {
    return {
        {L("psgr"), f.psgr},
        {L("newFareCode"), f.newFareCode},
        {L("newFare"), f.newFare},
        {L("newTaxLine"), f.newTaxLine},
        {L("equivFareCode"), f.equivFareCode},
        {L("equivFare"), f.equivFare},
        {L("ticketNo1"), f.ticketNo1},
        {L("thru"), f.thru},
        {L("ticketNo2"), f.ticketNo2},
        {L("noCpns"), f.noCpns},
        {L("tkt1"), f.coupons[0]},
        {L("tkt2"), f.coupons[1]},
        {L("tkt3"), f.coupons[2]},
        {L("tkt4"), f.coupons[3]},
        {L("ttl"), f.ttl},
        {L("bsr"), f.bsr},
        {L("fop"), f.fop},
        {L("ticketNo"), f.ticketNo},
        {L("orgDes"), f.orgDes},
        {L("city"), f.city},
        {L("date"), f.date},
        {L("iata"), f.iata},
    };
}

// A partial screen leaves every field empty but the passenger count. A failed check ends this
// helper and fails the calling test, which does nothing after it.
void ExpectOnlyPassengerCount(const ExchangeScreenFields& read, const QString& psgr) {
    // Walks every named field. A partial screen must give the expected passenger count, and every
    // other field must be empty.
    const auto fields = Named(read);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == L("psgr"))
            QCOMPARE(it.value(), psgr);
        else
            QVERIFY2(it.value().isEmpty(), qPrintable(it.key() + L(": ") + it.value()));
    }
}

// What the agent leaves in the confirmation before OK. Fields the screen does not take back
// hold values that must not appear on it. Every field the screen takes has a value of its own,
// so that two fields written in each other's place show.
ExchangeScreenFields Confirmed() {
    // Some values are chosen to show whether they were written. The passenger, new fare, new fare
    // currency and new tax line are not written back, so their odd values (09/09, EUR, 1, "TX1:
    // 1XX") prove that the writer leaves those lines alone. The TTL TWD18500 differs from the
    // fixture's TWD17900, so a field that was not written shows up.
    ExchangeScreenFields f;
    f.psgr = L("09/09");
    f.newFareCode = L("EUR");
    f.newFare = L("1");
    f.newTaxLine = L("TX1: 1XX");
    f.equivFareCode = L("USD");
    f.equivFare = L("560");
    f.ticketNo1 = L("2972409999999");
    f.thru = L("7");
    f.ticketNo2 = L("2972409999998");
    f.noCpns = L("2");
    f.coupons = {L("12"), L("1"), L("34"), L("123.")};
    f.ttl = L("TWD18500");
    f.bsr = L("31.5");
    f.fop = L("VI");
    f.ticketNo = L("2971111111111");
    f.orgDes = L("TPE/OSA");
    f.city = L("KHH");
    f.date = L("15MAR25");
    f.iata = L("3430199");
    return f;
}

// Each slot exercises one amount convention. 600 becomes "600.00..". EXEMPT stays as written.
// Zero, "abc" and 0.004 become eight dots. The empty fourth slot becomes dots in both the amount
// and the code. 12 becomes "12.00...". 99.999 rounds up to "100.00..".
PaidTaxes ConfirmedTaxes() {
    PaidTaxes taxes = Taxes({
        {L("600"), L("TW")},
        {L("EXEMPT"), L("YQ")},
        {L("0"), L("G3")},
        {},
        {L("12"), L("XT")},
        {L("abc"), L("X1")},
        {L("0.004"), L("Y1")},
        {L("99.999"), L("AB")},
    });
    // No "PD T9" line on this screen: the rest never reaches it.
    for (int i = 8; i < kPaidTaxSlots; ++i)
        taxes[i] = {L("777"), L("ZZ")};
    // Slots 9 onward hold 777/ZZ. The fixture has only the "PD T1" and "PD T5" lines, so these
    // values must appear nowhere in the written screen.
    return taxes;
}

// The paid-tax screen in plain-marker form; slot k of a row has its amount at 16(k-1)+5 and its
// code at 16(k-1)+14.
QStringList PaidTaxScreen(const QString& header = QStringLiteral("PAID TAXES")) {
    // In this form a ';' stands for each tab stop. The header sits at index 3, and the five tax
    // rows at indexes 4 to 8 hold four slots each. For slot 2, the label "T2 ;" starts at column
    // 17, the amount fills 21-28, a ';' sits at 29 and the code fills 30-31. This matches
    // 16(k-1)+5 and 16(k-1)+14 with k=2.
    return {
        L(">*TP **TICKET FOR**: CHEN/MEILING MS               PSGR 01/01"),
        L("  NEW FARE: TWD     17900  EQUIV:;............"),
        L("TX1:    500TW TX2:   1200YQ TX3:    320G3"),
        header,
        L("T1 ;........;.. T2 ;........;.. T3 ;........;.. T4 ;........;.."),
        L("T5 ;........;.. T6 ;........;.. T7 ;........;.. T8 ;........;.."),
        L("T9 ;........;.. T10;........;.. T11;........;.. T12;........;.."),
        L("T13;........;.. T14;........;.. T15;........;.. T16;........;.."),
        L("T17;........;.. T18;........;.. T19;........;.. T20;........;.."),
        QString(),
        L("U.S. PASSENGER FACILITY CHARGES"),
        L(" PFC;..;....... ;..;....... ;..;......."),
    };
}

// Gives every slot a distinct amount and code. Slot k first gets amount k and the code "C" plus
// the k-th letter, so slot 6 is 6/CF. Slots 1 to 5 and 20 are then overridden to test the
// conventions. Slot 2 is emptied. Slot 20's 1200 gives "1200.00.", so only one fill dot is left.
PaidTaxes TwentyTaxes() {
    PaidTaxes taxes{};
    for (int k = 1; k <= kPaidTaxSlots; ++k)
        taxes[k - 1] = {QString::number(k), L("C") + QChar(u'A' + k - 1)};
    taxes[0] = {L("500"), L("TW")};
    taxes[1] = {};
    taxes[2] = {L("EXEMPT"), L("YQ")};
    taxes[3] = {L("0"), L("G3")};
    taxes[4] = {L("12.5"), L("XT")};
    taxes[19] = {L("1200"), L("ZZ")};
    return taxes;
}

// Passes each line through Raw, so '\t' becomes the tab-stop tag. It then closes the screen with
// the bare start marker, as the host does.
QStringList MoneyScreen(std::initializer_list<QString> lines) {
    QStringList raw;
    for (const QString& line : lines)
        raw << Raw(line);
    raw << kSom;
    return raw;
}

// Stands in the expected lists for a payment slot whose present flag is false. The empty string
// instead means a slot that is present but holds no form of payment.
const QString kNone = QStringLiteral("(none)");

} // namespace

// QtTest runs the private slots in the order they are declared. Each slot with a _data partner
// runs once per row of the table that the partner builds.
class TestExchangeScreen : public QObject {
    Q_OBJECT
  private slots:
    void stripDots_data();
    void stripDots();
    void padDots_data();
    void padDots();
    void putField_data();
    void putField();
    void taxAmountField_data();
    void taxAmountField();
    void taxAmountBeyondRange();

    void readExchangeScreen_data();
    void readExchangeScreen();
    void missingLinesLeaveFieldsEmpty_data();
    void missingLinesLeaveFieldsEmpty();
    void linesRecognisedExactly_data();
    void linesRecognisedExactly();

    void writtenFieldColumns_data();
    void writtenFieldColumns();
    void emptyFieldsWrittenAsDots_data();
    void emptyFieldsWrittenAsDots();
    void writtenScreen();
    void readAndWrittenBackUnchanged();
    void equivalentFareNeedsBothParts_data();
    void equivalentFareNeedsBothParts();
    void longerTextInsertedWhole();
    void paidTaxLineWithoutNumber_data();
    void paidTaxLineWithoutNumber();

    void exchangeScreenEntry();
    void exchangeScreenEntryOfWholeScreen();

    void writePaidTaxScreen();
    void paidTaxScreenHeader_data();
    void paidTaxScreenHeader();

    void firstResponseLine_data();
    void firstResponseLine();

    void readExchangeResult_data();
    void readExchangeResult();
    void filledFieldsReadApart();
    void exchangeResultWithoutEquivalent();
    void exchangeResultPartialScreens_data();
    void exchangeResultPartialScreens();
    void moneyScreenPayments_data();
    void moneyScreenPayments();
};

// --- field conventions

void TestExchangeScreen::stripDots_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    // Dots are stripped from both ends first, and blanks are trimmed afterwards. ". A B ." loses
    // its outer dots and then its blanks, giving "A B". In " .X" the leading blank shields the
    // dot, so trimming leaves ".X".
    QTest::newRow("all dots") << L("..............") << QString();
    QTest::newRow("one dot") << L(".") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("inner slash kept") << L("TPE/TPE") << L("TPE/TPE");
    QTest::newRow("decimal point kept") << L("12.50") << L("12.50");
    // Only the trailing fill dot goes. The decimal point inside 31.25 stays because it is followed
    // by digits, not by further dots or the end.
    QTest::newRow("fill dots after a decimal amount") << L("31.25.") << L("31.25");
    QTest::newRow("fill dots at both ends") << L("..12.5..") << L("12.5");
    QTest::newRow("value then fill") << L("CASH...........") << L("CASH");
    QTest::newRow("blanks around trimmed") << L(". A B .") << L("A B");
    QTest::newRow("dot after a leading blank stays") << L(" .X") << L(".X");
    QTest::newRow("dot before a trailing blank stays") << L("X. ") << L("X.");
    QTest::newRow("coupon with a dot") << L("123.") << L("123");
}

void TestExchangeScreen::stripDots() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QCOMPARE(StripDots(field), value);
}

void TestExchangeScreen::padDots_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("field");

    // Pads on the right with dots up to the width. A value longer than the width is never cut, so
    // an 18-character card number stays whole in a 15-column field.
    QTest::newRow("short value") << L("CASH") << 15 << L("CASH...........");
    QTest::newRow("empty value") << QString() << 2 << L("..");
    QTest::newRow("exact width") << L("04") << 2 << L("04");
    QTest::newRow("longer value whole") << L("VI4111111111111111") << 15 << L("VI4111111111111111");
    QTest::newRow("a dot padded") << L(".") << 8 << L("........");
}

void TestExchangeScreen::padDots() {
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, field);
    QCOMPARE(PadDots(value, width), field);
}

void TestExchangeScreen::putField_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // Replaces `width` characters at the 1-based column with the text. A longer text is inserted
    // whole and pushes the rest of the line right. A line too short to reach the column is first
    // filled with blanks, so "AB" at column 5 becomes "AB  XY".
    QTest::newRow("same width") << L("AB:....;CD") << 4 << 4 << L("12..") << L("AB:12..;CD");
    QTest::newRow("at column 1") << L("....X") << 1 << 4 << L("ABCD") << L("ABCDX");
    QTest::newRow("at the end") << L("AB..") << 3 << 2 << L("XY") << L("ABXY");
    QTest::newRow("longer text moves the rest")
        << L("AB:....;CD") << 4 << 4 << L("123456") << L("AB:123456;CD");
    QTest::newRow("line shorter than the column") << L("AB") << 5 << 2 << L("XY") << L("AB  XY");
}

void TestExchangeScreen::putField() {
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(PutField(line, column, width, text), written);
}

void TestExchangeScreen::taxAmountField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("field");

    // Only the exact upper-case word EXEMPT is kept. Any other text is parsed as an amount and
    // rounded to the format's decimals, half away from zero. A result that is zero or unreadable
    // leaves the 8-column field as dots. For example, 0.005 with "0.00" gives 0.01, and 12.5 with
    // "0" gives 13.
    QTest::newRow("EXEMPT unchanged") << L("EXEMPT") << L("0.00") << L("EXEMPT..");
    QTest::newRow("exempt in lower case is no number") << L("exempt") << L("0.00") << L("........");
    QTest::newRow("zero") << L("0") << L("0.00") << L("........");
    QTest::newRow("empty") << QString() << L("0.00") << L("........");
    QTest::newRow("zero with decimals") << L("0.00") << L("0.00") << L("........");
    QTest::newRow("unreadable") << L("abc") << L("0.00") << L("........");
    QTest::newRow("rounds to zero") << L("0.004") << L("0.00") << L("........");
    QTest::newRow("rounds to a cent") << L("0.005") << L("0.00") << L("0.01....");
    QTest::newRow("whole number formatted") << L("12") << L("0.00") << L("12.00...");
    QTest::newRow("no decimals, half away from zero") << L("12.5") << L("0") << L("13......");
    QTest::newRow("negative") << L("-5") << L("0.00") << L("-5.00...");
    // A formatted amount of exactly eight characters fills the field with no dots. One of ten
    // characters is kept whole rather than cut.
    QTest::newRow("exactly eight") << L("12345.5") << L("0.00") << L("12345.50");
    QTest::newRow("longer than eight stays whole")
        << L("1234567.5") << L("0.00") << L("1234567.50");
}

void TestExchangeScreen::taxAmountField() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, field);
    QCOMPARE(TaxAmountField(text, format), field);
}

void TestExchangeScreen::taxAmountBeyondRange() {
    // An amount beyond what Amount can hold raises AmountError. It does not become an empty field
    // the way unreadable text does.
    QVERIFY_THROWS_EXCEPTION(AmountError, TaxAmountField(L("99999999999999"), L("0.00")));
}

// --- the exchange screen read

void TestExchangeScreen::readExchangeScreen_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    // The reader works on raw columns. It does not read the equivalent fare or the TTL value, and
    // it keeps the coupon fields with their dots ("....", "123."), while the result view further
    // down strips them. The new tax line is kept whole, trailing blanks included.
    QTest::newRow("passenger, raw columns 62-66") << L("psgr") << L("01/01");
    QTest::newRow("new fare currency") << L("newFareCode") << L("TWD");
    QTest::newRow("new fare amount") << L("newFare") << L("17900");
    QTest::newRow("new taxes as the readable line")
        << L("newTaxLine") << L("TX1:    500TW TX2:   1200YQ TX3:    320G3   ");
    QTest::newRow("equivalent currency not read") << L("equivFareCode") << QString();
    QTest::newRow("equivalent amount not read") << L("equivFare") << QString();
    QTest::newRow("first ticket") << L("ticketNo1") << L("2972401234567");
    QTest::newRow("THRU of dots") << L("thru") << QString();
    QTest::newRow("last ticket") << L("ticketNo2") << L("2972401234568");
    QTest::newRow("number of coupons") << L("noCpns") << L("04");
    QTest::newRow("coupons of ticket 1") << L("tkt1") << L("1234");
    QTest::newRow("coupons of ticket 2 keep their dot") << L("tkt2") << L("123.");
    QTest::newRow("coupons of ticket 3 as dots") << L("tkt3") << L("....");
    QTest::newRow("coupons of ticket 4 as dots") << L("tkt4") << L("....");
    QTest::newRow("TTL VALUE not read") << L("ttl") << QString();
    QTest::newRow("BSR with its decimal point") << L("bsr") << L("31.25");
    QTest::newRow("ORIG FOP") << L("fop") << L("CASH");
    QTest::newRow("original ticket") << L("ticketNo") << L("2971111111111");
    QTest::newRow("origin/destination") << L("orgDes") << L("TPE/TPE");
    QTest::newRow("city") << L("city") << L("TPE");
    QTest::newRow("date") << L("date") << L("15MAR25");
    QTest::newRow("IATA code") << L("iata") << L("3430112");
}

void TestExchangeScreen::readExchangeScreen() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    // The contains check catches a misspelt field name in a row. Without it, value() would return
    // an empty string and silently pass every row that expects an empty field.
    const auto fields = Named(ReadExchangeScreen(Screen()));
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), value);
}

void TestExchangeScreen::missingLinesLeaveFieldsEmpty_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("psgr");

    // Truncated screens. The first row is just the first line plus the closing marker. The next
    // two end on a heading whose data line never comes. The last is an empty list, which gives no
    // passenger count either.
    QTest::newRow("only the first line") << QStringList{Screen()[kFirst], kSom} << L("01/01");
    QTest::newRow("original-issue heading as the last line")
        << QStringList{Screen()[kFirst], Screen()[kOrigHeader]} << L("01/01");
    QTest::newRow("ticket heading as the last line")
        << QStringList{Screen()[kFirst], Screen()[kExchHeader]} << L("01/01");
    QTest::newRow("nothing") << QStringList{} << QString();
}

void TestExchangeScreen::missingLinesLeaveFieldsEmpty() {
    QFETCH(QStringList, lines);
    QFETCH(QString, psgr);

    ExpectOnlyPassengerCount(ReadExchangeScreen(lines), psgr);
}

void TestExchangeScreen::linesRecognisedExactly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("heading");

    // Each row alters one line just enough that it must no longer be recognised: lower-case
    // letters, one blank fewer, or missing leading blanks. `field` names a value that the altered
    // line would otherwise have supplied. `heading` marks a heading line whose data sits on the
    // next line.
    QTest::newRow("total line in lower case")
        << int(kTotal) << Raw(" TTL value:\tTWD17900.... BSR:\t31.25. ORIG FOP:\tCASH...........")
        << L("bsr") << false;
    QTest::newRow("coupon line with one blank first")
        << int(kCoupons) << Raw(" COUPONS FOR  TKT1:\t1234   TKT2:\t123.  TKT3:\t....  TKT4:\t....")
        << L("tkt1") << false;
    QTest::newRow("fare line without its blanks")
        << int(kFare) << Raw("NEW FARE:   TWD     17900  EQUIV:\t............") << L("newFare")
        << false;
    QTest::newRow("ticket heading without its blank")
        << int(kExchHeader) << Raw("*EXCH TICKET*:  TICKET NUMBER   THRU  TICKET NUMBER   NO.CPNS")
        << L("ticketNo1") << true;
}

void TestExchangeScreen::linesRecognisedExactly() {
    QFETCH(int, index);
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(bool, heading);

    QStringList screen = Screen();
    screen[index] = line;
    // The altered line must not supply its field to the reader.
    QCOMPARE(Named(ReadExchangeScreen(screen)).value(field), QString());

    // Not recognised, so not written either; a heading's data line stays as it was too.
    const QStringList written =
        WriteExchangeScreen(screen, Confirmed(), ConfirmedTaxes(), L("0.00"));
    QCOMPARE(written[index], screen[index]);
    // For a heading, the data line after it must also be left alone, since it is found only
    // through the heading.
    if (heading)
        QCOMPARE(written[index + 1], screen[index + 1]);
}

// --- the exchange screen written back

void TestExchangeScreen::writtenFieldColumns_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // These are raw columns, counted with each tab-stop tag at 10. The equivalent is the currency
    // at 44, followed by the amount right-aligned in nine columns, so 560 is preceded by six
    // blanks. Tickets, the coupon count and the coupon fields are padded with dots to the host's
    // widths, so "2" becomes "2.".
    QTest::newRow("equivalent fare, amount right-aligned in 9")
        << int(kFare) << 44 << L("USD      560");
    QTest::newRow("first ticket") << int(kExchData) << 26 << L("2972409999999.");
    QTest::newRow("THRU") << int(kExchData) << 52 << L("7");
    QTest::newRow("last ticket") << int(kExchData) << 66 << L("2972409999998.");
    QTest::newRow("number of coupons") << int(kExchData) << 93 << L("2.");
    QTest::newRow("coupons 1") << int(kCoupons) << 31 << L("12..");
    QTest::newRow("coupons 2") << int(kCoupons) << 53 << L("1...");
    QTest::newRow("coupons 3") << int(kCoupons) << 74 << L("34..");
    QTest::newRow("coupons 4 with its dot") << int(kCoupons) << 95 << L("123.");
    QTest::newRow("tax 1") << int(kPaidTaxes1) << 17 << L("600.00..");
    QTest::newRow("code 1") << int(kPaidTaxes1) << 35 << L("TW");
    QTest::newRow("tax 2 EXEMPT") << int(kPaidTaxes1) << 50 << L("EXEMPT..");
    QTest::newRow("code 2") << int(kPaidTaxes1) << 68 << L("YQ");
    QTest::newRow("tax 3 zero") << int(kPaidTaxes1) << 83 << L("........");
    QTest::newRow("code 3") << int(kPaidTaxes1) << 101 << L("G3");
    QTest::newRow("tax 4 empty") << int(kPaidTaxes1) << 116 << L("........");
    QTest::newRow("code 4 empty") << int(kPaidTaxes1) << 134 << L("..");
    // The second paid-tax line holds slots 5 to 8 because the number at its column 5 reads 5. The
    // slot number comes from the line, not from its position.
    QTest::newRow("tax 5 from the line's own number") << int(kPaidTaxes5) << 17 << L("12.00...");
    QTest::newRow("code 5") << int(kPaidTaxes5) << 35 << L("XT");
    QTest::newRow("tax 6 unreadable") << int(kPaidTaxes5) << 50 << L("........");
    QTest::newRow("code 6") << int(kPaidTaxes5) << 68 << L("X1");
    QTest::newRow("tax 7 rounds to zero") << int(kPaidTaxes5) << 83 << L("........");
    QTest::newRow("code 7") << int(kPaidTaxes5) << 101 << L("Y1");
    // 99.999 rounded to two decimals carries into a new digit, giving "100.00" plus two fill dots.
    QTest::newRow("tax 8 rounded") << int(kPaidTaxes5) << 116 << L("100.00..");
    QTest::newRow("code 8") << int(kPaidTaxes5) << 134 << L("AB");
    QTest::newRow("TTL VALUE") << int(kTotal) << 22 << L("TWD18500....");
    QTest::newRow("BSR") << int(kTotal) << 49 << L("31.5..");
    QTest::newRow("ORIG FOP") << int(kTotal) << 75 << L("VI.............");
    QTest::newRow("original ticket") << int(kOrigData) << 25 << L("2971111111111.");
    QTest::newRow("origin/destination") << int(kOrigData) << 50 << L("TPE/OSA");
    QTest::newRow("city") << int(kOrigData) << 69 << L("KHH");
    QTest::newRow("date") << int(kOrigData) << 83 << L("15MAR25");
    QTest::newRow("IATA code") << int(kOrigData) << 101 << L("3430199");
}

void TestExchangeScreen::writtenFieldColumns() {
    QFETCH(int, index);
    QFETCH(int, column);
    QFETCH(QString, text);

    const QStringList written =
        WriteExchangeScreen(Screen(), Confirmed(), ConfirmedTaxes(), L("0.00"));
    // Writing never adds or drops a line, so line indexes stay aligned with the fixture.
    QCOMPARE(written.size(), Screen().size());
    QCOMPARE(At(written[index], column, text.size()), text);
    // Same widths as the host's fields, so the line keeps its length and its tab stops.
    QCOMPARE(written[index].size(), Screen()[index].size());
}

// An empty field is written as the host's dots, over whatever the screen held there.
void TestExchangeScreen::emptyFieldsWrittenAsDots_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    QTest::newRow("THRU") << L("thru") << int(kExchData) << 52 << L(".");
    QTest::newRow("last ticket") << L("ticketNo2") << int(kExchData) << 66 << L("..............");
    QTest::newRow("coupons 2") << L("tkt2") << int(kCoupons) << 53 << L("....");
    QTest::newRow("coupons 3") << L("tkt3") << int(kCoupons) << 74 << L("....");
    QTest::newRow("city") << L("city") << int(kOrigData) << 69 << L("...");
}

void TestExchangeScreen::emptyFieldsWrittenAsDots() {
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(int, column);
    QFETCH(QString, text);

    ExchangeScreenFields fields = Confirmed();
    // Holds pointers into the local copy, so a row's name clears exactly that one field before
    // writing.
    QMap<QString, QString*> emptied{{L("thru"), &fields.thru},
                                    {L("ticketNo2"), &fields.ticketNo2},
                                    {L("tkt2"), &fields.coupons[1]},
                                    {L("tkt3"), &fields.coupons[2]},
                                    {L("city"), &fields.city}};
    QVERIFY(emptied.contains(field));
    emptied.value(field)->clear();
    const QStringList written = WriteExchangeScreen(Screen(), fields, ConfirmedTaxes(), L("0.00"));
    QCOMPARE(At(written[index], column, text.size()), text);
    QCOMPARE(written[index].size(), Screen()[index].size());
    // The other fields of the line are written as before.
    const QStringList full =
        WriteExchangeScreen(Screen(), Confirmed(), ConfirmedTaxes(), L("0.00"));
    // Compares the text before the emptied field and the text after it with a fully confirmed
    // write. This shows that clearing one field disturbs no neighbour on the same line.
    QCOMPARE(written[index].left(column - 1), full[index].left(column - 1));
    QCOMPARE(written[index].mid(column - 1 + text.size()),
             full[index].mid(column - 1 + text.size()));
}

void TestExchangeScreen::writtenScreen() {
    QStringList expected = Screen();
    // Only the lines with written fields are replaced. The first line, the new-tax line, the
    // headings, the tab-stop line and the closing marker stay as in the fixture.
    expected[kFare] = Raw("  NEW FARE: TWD     17900  EQUIV:\tUSD      560");
    expected[kExchData] = Raw("               \t2972409999999.  \t7   \t2972409999998.   \t2.");
    expected[kCoupons] = Raw("  COUPONS FOR  TKT1:\t12..   TKT2:\t1...  TKT3:\t34..  TKT4:\t123.");
    expected[kPaidTaxes1] =
        Raw("PD T1:\t600.00..\tTW 2:\tEXEMPT..\tYQ 3:\t........\tG3 4:\t........\t..");
    expected[kPaidTaxes5] =
        Raw("PD T5:\t12.00...\tXT 6:\t........\tX1 7:\t........\tY1 8:\t100.00..\tAB");
    expected[kTotal] = Raw(" TTL VALUE:\tTWD18500.... BSR:\t31.5.. ORIG FOP:\tVI.............");
    expected[kOrigData] =
        Raw("              \t2971111111111. \tTPE/OSA  \tKHH \t15MAR25 \t3430199");

    const QStringList written =
        WriteExchangeScreen(Screen(), Confirmed(), ConfirmedTaxes(), L("0.00"));
    QCOMPARE(written.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(written[i], expected[i]);
}

void TestExchangeScreen::readAndWrittenBackUnchanged() {
    const QStringList screen = Screen(L("USD      560"));
    ExchangeScreenFields fields = ReadExchangeScreen(screen);
    // The reader leaves the TTL and the equivalent empty, so they are filled in with what the
    // screen already shows. Everything else comes straight from the reader.
    fields.ttl = L("TWD17900"); // the TTL value comes from the worksheet, not from the screen
    fields.equivFareCode = L("USD");
    fields.equivFare = L("560");
    // With the fixture's own taxes and the format "0", every written field reproduces the screen's
    // existing text. The whole screen must therefore come back unchanged.
    QCOMPARE(WriteExchangeScreen(screen, fields, ScreenTaxes(), L("0")), screen);
}

void TestExchangeScreen::equivalentFareNeedsBothParts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("fareLine");

    // Both parts are present, so the currency is followed by the amount right-aligned in nine
    // columns. 1234567 is seven digits, so two blanks precede it. A nine-digit amount fills the
    // field with none.
    QTest::newRow("both") << L("JPY") << L("1234567")
                          << Raw("  NEW FARE: TWD     17900  EQUIV:\tJPY  1234567");
    QTest::newRow("nine digits") << L("JPY") << L("123456789")
                                 << Raw("  NEW FARE: TWD     17900  EQUIV:\tJPY123456789");
    // With either part missing, the fare line is returned exactly as it was, with its twelve dots.
    QTest::newRow("no currency") << QString() << L("560") << Screen()[kFare];
    QTest::newRow("no amount") << L("USD") << QString() << Screen()[kFare];
}

void TestExchangeScreen::equivalentFareNeedsBothParts() {
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(QString, fareLine);

    ExchangeScreenFields fields = Confirmed();
    fields.equivFareCode = code;
    fields.equivFare = amount;
    const QStringList written = WriteExchangeScreen(Screen(), fields, ConfirmedTaxes(), L("0.00"));
    QCOMPARE(written[kFare], fareLine);
}

// The 18-character form of payment exceeds its 15 columns, and the 8-digit IATA code exceeds its
// 7. Both are inserted whole, so these lines grow longer than the fixture's.
void TestExchangeScreen::longerTextInsertedWhole() {
    ExchangeScreenFields fields = Confirmed();
    fields.fop = L("VI4111111111111111");
    fields.iata = L("34301126");
    const QStringList written = WriteExchangeScreen(Screen(), fields, ConfirmedTaxes(), L("0.00"));
    QCOMPARE(written[kTotal],
             Raw(" TTL VALUE:\tTWD18500.... BSR:\t31.5.. ORIG FOP:\tVI4111111111111111"));
    QCOMPARE(written[kOrigData],
             Raw("              \t2971111111111. \tTPE/OSA  \tKHH \t15MAR25 \t34301126"));
}

void TestExchangeScreen::paidTaxLineWithoutNumber_data() {
    QTest::addColumn<QString>("line");

    // The writer takes the first slot number of a "PD T" line from column 5, where "PD T1:" has
    // its '1'. A letter there, a blank there, or a line ending before it must raise ScreenError
    // rather than pick a slot.
    QTest::newRow("letter at column 5")
        << Raw("PD TX:\t........\t.. 2:\t........\t.. 3:\t........\t.. 4:\t........\t..");
    QTest::newRow("blank at column 5")
        << Raw("PD T :\t........\t.. 2:\t........\t.. 3:\t........\t.. 4:\t........\t..");
    QTest::newRow("line ends before column 5") << L("PD T");
}

void TestExchangeScreen::paidTaxLineWithoutNumber() {
    QFETCH(QString, line);
    QStringList screen = Screen();
    screen[kPaidTaxes5] = line;
    QVERIFY_THROWS_EXCEPTION(ScreenError,
                             WriteExchangeScreen(screen, Confirmed(), ConfirmedTaxes(), L("0.00")));
}

// --- the entry that submits the screen

void TestExchangeScreen::exchangeScreenEntry() {
    // The entry drops the start marker and every line-end tag. It turns each tab-stop tag into
    // ';', pads the first line with blanks to 63 characters and every later line to 64, and omits
    // the closing marker line.
    const QStringList lines{
        L("<SOM/>*EX **TICKET FOR**: LIN/AMY<CARRIAGE_RETURN/>"),
        L("  NEW FARE: TWD      9800  EQUIV:<TABSTOP/>............<CARRIAGE_RETURN/>"),
        L("<TABSTOP/><CARRIAGE_RETURN/>"),
        L("<SOM/>"),
    };
    const QString expected = L("*EX **TICKET FOR**: LIN/AMY").leftJustified(63) +
                             L("  NEW FARE: TWD      9800  EQUIV:;............").leftJustified(64) +
                             L(";").leftJustified(64);
    QCOMPARE(ExchangeScreenEntry(lines), expected);

    // Lines longer than their columns (a longer text written into them) are sent whole.
    const QString longLine = L(" TTL VALUE:;") + QString(60, u'X');
    QCOMPARE(ExchangeScreenEntry({lines[0], Raw(longLine), kSom}),
             L("*EX **TICKET FOR**: LIN/AMY").leftJustified(63) + longLine);
    // A first line longer than 63 characters is also sent whole. The next line still starts right
    // after it.
    const QString longFirst = L("*EX **TICKET FOR**: ") + QString(50, u'Y');
    QCOMPARE(ExchangeScreenEntry({Raw(L("<SOM/>") + longFirst), lines[2], kSom}),
             longFirst + L(";").leftJustified(64));
}

void TestExchangeScreen::exchangeScreenEntryOfWholeScreen() {
    const QStringList screen = Screen();
    const QString entry = ExchangeScreenEntry(screen);
    // Twelve lines sent (the closing one dropped), the first without its start marker.
    QCOMPARE(entry.size(), 63 + 11 * 64);
    QCOMPARE(entry.left(63),
             L("*EX **TICKET FOR**: CHEN/MEILING MS               PSGR 01/01").leftJustified(63));
    QCOMPARE(entry.mid(63 + 3 * 64, 64),
             L("               ;2972401234567.  ;.   ;2972401234568.   ;04").leftJustified(64));
    QCOMPARE(entry.mid(63 + 10 * 64, 64), L(";").leftJustified(64));
    // With no '<' or '>' left, every tag has been removed or replaced.
    QVERIFY(!entry.contains(u'<'));
    QVERIFY(!entry.contains(u'>'));
}

// --- the paid-tax screen

void TestExchangeScreen::writePaidTaxScreen() {
    // Returns true when the screen was recognised, and rewrites the lines in place.
    QStringList lines = PaidTaxScreen();
    QVERIFY(WritePaidTaxScreen(lines, TwentyTaxes(), L("0.00")));

    QStringList expected = PaidTaxScreen();
    // Slot 4's zero amount becomes dots, but its code G3 is still written. Slot 2 is empty and
    // becomes dots in both fields.
    expected[4] = L("T1 ;500.00..;TW T2 ;........;.. T3 ;EXEMPT..;YQ T4 ;........;G3");
    expected[5] = L("T5 ;12.50...;XT T6 ;6.00....;CF T7 ;7.00....;CG T8 ;8.00....;CH");
    expected[6] = L("T9 ;9.00....;CI T10;10.00...;CJ T11;11.00...;CK T12;12.00...;CL");
    expected[7] = L("T13;13.00...;CM T14;14.00...;CN T15;15.00...;CO T16;16.00...;CP");
    expected[8] = L("T17;17.00...;CQ T18;18.00...;CR T19;19.00...;CS T20;1200.00.;ZZ");
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(lines[i], expected[i]);

    // Each slot by its columns: amount at 16(k-1)+5, code at 16(k-1)+14.
    const QStringList amounts{
        L("500.00.."), L("........"), L("EXEMPT.."), L("........"), L("12.50..."),
        L("6.00...."), L("7.00...."), L("8.00...."), L("9.00...."), L("10.00..."),
        L("11.00..."), L("12.00..."), L("13.00..."), L("14.00..."), L("15.00..."),
        L("16.00..."), L("17.00..."), L("18.00..."), L("19.00..."), L("1200.00."),
    };
    const QStringList codes{L("TW"), L(".."), L("YQ"), L("G3"), L("XT"), L("CF"), L("CG"),
                            L("CH"), L("CI"), L("CJ"), L("CK"), L("CL"), L("CM"), L("CN"),
                            L("CO"), L("CP"), L("CQ"), L("CR"), L("CS"), L("ZZ")};
    // The rows sit at indexes 4 to 8. Row r holds slots 4r+1 to 4r+4.
    for (int r = 0; r < 5; ++r) {
        for (int k = 1; k <= 4; ++k) {
            const int slot = 4 * r + k;
            const QString& row = lines[4 + r];
            QVERIFY2(At(row, 16 * (k - 1) + 5, 8) == amounts[slot - 1],
                     qPrintable(QStringLiteral("amount %1").arg(slot)));
            QVERIFY2(At(row, 16 * (k - 1) + 14, 2) == codes[slot - 1],
                     qPrintable(QStringLiteral("code %1").arg(slot)));
        }
    }
}

void TestExchangeScreen::paidTaxScreenHeader_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("written");

    // The header is matched regardless of letter case but must make up the whole line, with
    // nothing before or after it. It must also be followed by five tax rows. Otherwise nothing is
    // written.
    QTest::newRow("header in any letter case") << PaidTaxScreen(L("Paid Taxes")) << true;
    QStringList exact = PaidTaxScreen();
    exact = exact.mid(0, 9); // the header and exactly five rows, nothing after them
    QTest::newRow("five rows and nothing more") << exact << true;
    QTest::newRow("no header") << PaidTaxScreen(L("TAXES PAID")) << false;
    QTest::newRow("header with more on its line") << PaidTaxScreen(L("PAID TAXES:")) << false;
    QTest::newRow("header with a blank first") << PaidTaxScreen(L(" PAID TAXES")) << false;
    QTest::newRow("four rows after the header") << PaidTaxScreen().mid(0, 8) << false;
    QTest::newRow("header as the last line") << PaidTaxScreen().mid(0, 4) << false;
    // Three tax rows, then the blank row and the facility charges: five lines follow the header,
    // but not five tax rows.
    QStringList shortRows = PaidTaxScreen().mid(0, 7);
    shortRows << QString() << L("U.S. PASSENGER FACILITY CHARGES");
    QTest::newRow("three tax rows then other lines") << shortRows << false;
}

void TestExchangeScreen::paidTaxScreenHeader() {
    QFETCH(QStringList, lines);
    QFETCH(bool, written);

    QStringList screen = lines;
    QCOMPARE(WritePaidTaxScreen(screen, TwentyTaxes(), L("0.00")), written);
    if (written) {
        QCOMPARE(screen[4], L("T1 ;500.00..;TW T2 ;........;.. T3 ;EXEMPT..;YQ T4 ;........;G3"));
        QCOMPARE(screen[8], L("T17;17.00...;CQ T18;18.00...;CR T19;19.00...;CS T20;1200.00.;ZZ"));
    } else {
        // On a refused screen the lines must come back untouched, not partly written.
        QCOMPARE(screen, lines);
    }
}

// --- the first line of a response

void TestExchangeScreen::firstResponseLine_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("line");

    // Returns the first line without its start marker and its line-end tag. Tab-stop tags inside
    // the line are kept as they stand, and an empty first line gives an empty string.
    QTest::newRow("additional collection")
        << L("<SOM/>*MR       TOTAL ADD COLLECT   TWD     600<CARRIAGE_RETURN/>\r\n"
             " /F<TABSTOP/>....<CARRIAGE_RETURN/>\r\n<SOM/>\r\n")
        << L("*MR       TOTAL ADD COLLECT   TWD     600");
    QTest::newRow("tags inside the line kept")
        << L("<SOM/>*ER REFUND DUE<TABSTOP/>TWD   1200<CARRIAGE_RETURN/>\r\n<SOM/>\r\n")
        << L("*ER REFUND DUE<TABSTOP/>TWD   1200");
    QTest::newRow("empty first line")
        << L("<SOM/><CARRIAGE_RETURN/>\r\nX<CARRIAGE_RETURN/>\r\n") << QString();
}

void TestExchangeScreen::firstResponseLine() {
    QFETCH(QString, response);
    QFETCH(QString, line);
    QCOMPARE(FirstResponseLine(response), line);
}

// --- the result view

void TestExchangeScreen::readExchangeResult_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    QTest::newRow("passenger, raw columns 62-66") << L("psgr") << L("01/01");
    QTest::newRow("new fare currency") << L("newFareCode") << L("TWD");
    QTest::newRow("new fare") << L("newFare") << L("17900");
    QTest::newRow("equivalent currency") << L("equivFareCode") << L("USD");
    QTest::newRow("equivalent fare") << L("equivFare") << L("560");
    QTest::newRow("tax line trimmed")
        << L("newTaxLine") << L("TX1:    500TW TX2:   1200YQ TX3:    320G3");
    QTest::newRow("first ticket") << L("ticketNo1") << L("2972401234567");
    QTest::newRow("THRU of dots") << L("thru") << QString();
    QTest::newRow("last ticket") << L("ticketNo2") << L("2972401234568");
    QTest::newRow("number of coupons") << L("noCpns") << L("04");
    QTest::newRow("coupons of ticket 1") << L("tkt1") << L("1234");
    QTest::newRow("coupons of ticket 2, dots trimmed") << L("tkt2") << L("123");
    QTest::newRow("coupons of ticket 3") << L("tkt3") << QString();
    QTest::newRow("coupons of ticket 4") << L("tkt4") << QString();
    QTest::newRow("TTL VALUE") << L("ttl") << L("TWD17900");
    QTest::newRow("BSR") << L("bsr") << L("31.25");
    QTest::newRow("ORIG FOP") << L("fop") << L("CASH");
    QTest::newRow("original ticket") << L("ticketNo") << L("2971111111111");
    QTest::newRow("origin/destination") << L("orgDes") << L("TPE/TPE");
    QTest::newRow("city") << L("city") << L("TPE");
    QTest::newRow("date") << L("date") << L("15MAR25");
    QTest::newRow("IATA code") << L("iata") << L("3430112");
}

void TestExchangeScreen::readExchangeResult() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    // The equivalent field is filled here, so both of its parts can be read.
    const auto fields = Named(ReadExchangeResult(Screen(L("USD      560"))));
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), value);
}

// The fields the fixture leaves as dots, filled each with a value of its own: both readers keep
// them apart (THRU from the last ticket, the coupons of ticket 3 from those of ticket 4).
void TestExchangeScreen::filledFieldsReadApart() {
    // THRU gets 8, and the coupons of tickets 3 and 4 get 3 and 4, each followed by dots. A column
    // off by one would then show as one value read into its neighbour.
    QStringList screen = Screen(L("USD      560"));
    screen[kExchData] = Raw("               \t2972401234567.  \t8   \t2972401234568.   \t04");
    screen[kCoupons] = Raw("  COUPONS FOR  TKT1:\t1234   TKT2:\t123.  TKT3:\t3...  TKT4:\t4...");
    const auto read = Named(ReadExchangeScreen(screen));
    const auto result = Named(ReadExchangeResult(screen));
    const QStringList fields{L("ticketNo1"), L("thru"), L("ticketNo2"), L("tkt3"), L("tkt4")};
    QStringList readValues;
    QStringList resultValues;
    for (const QString& field : fields) {
        readValues.append(read.value(field));
        resultValues.append(result.value(field));
    }
    // The screen reader keeps the coupon dots, and the result view strips them. Both readers must
    // return the same ticket numbers and THRU.
    QCOMPARE(readValues,
             (QStringList{L("2972401234567"), L("8"), L("2972401234568"), L("3..."), L("4...")}));
    QCOMPARE(resultValues,
             (QStringList{L("2972401234567"), L("8"), L("2972401234568"), L("3"), L("4")}));
}

void TestExchangeScreen::exchangeResultWithoutEquivalent() {
    // The equivalent field holds only dots in the default fixture, so both of its parts read as
    // empty while the new fare is still read.
    const ExchangeScreenFields f = ReadExchangeResult(Screen());
    QCOMPARE(f.equivFareCode, QString());
    QCOMPARE(f.equivFare, QString());
    QCOMPARE(f.newFareCode, L("TWD"));
    QCOMPARE(f.newFare, L("17900"));
}

void TestExchangeScreen::exchangeResultPartialScreens_data() {
    // Reuses the partial screens of the screen-reader test, so both readers are held to the same
    // rule.
    missingLinesLeaveFieldsEmpty_data();
}

void TestExchangeScreen::exchangeResultPartialScreens() {
    QFETCH(QStringList, lines);
    QFETCH(QString, psgr);

    ExpectOnlyPassengerCount(ReadExchangeResult(lines), psgr);
}

// Payment slots 1 to 3 come from the second, third and fourth lines of the screen. The first and
// fifth lines are never looked at.
void TestExchangeScreen::moneyScreenPayments_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("fops");

    const QString head = L("<SOM/>*MR TOTAL AMOUNT RECEIVABLE    TWD     600");
    QTest::newRow("three forms of payment")
        << MoneyScreen({head, L(" /F\tCK$300...................."),
                        L(" /F\tVI4111111111111111/1225$200.."), L(" /F\tCASH$100........")})
        << QStringList{L("CK$300"), L("VI4111111111111111/1225$200"), L("CASH$100")};
    // Here the closing marker is the fourth line, so slot 3 is absent as well as slot 1.
    QTest::newRow("second line no form of payment, third is")
        << MoneyScreen({head, L(" TOTAL TAX\tTWD     600"), L(" /F\tCASH...........")})
        << QStringList{kNone, L("CASH"), kNone};
    QTest::newRow("two lines: only the second examined")
        << QStringList{Raw(head), Raw(L(" /F\tCK..........."))}
        << QStringList{L("CK"), kNone, kNone};
    QTest::newRow("first line and fifth line not examined")
        << MoneyScreen({L(" /F\tXX....."), L(" TOTAL TAX\tTWD     600"), L(" FARE"), L(" TAX"),
                        L(" /F\tYY.....")})
        << QStringList{kNone, kNone, kNone};
    // The line is a payment line whose field holds only dots, so the slot is present with an empty
    // form of payment. That differs from kNone.
    QTest::newRow("field of dots only")
        << MoneyScreen({head, L(" /F\t.............")}) << QStringList{QString(), kNone, kNone};
    QTest::newRow("form of payment ends at column 63")
        << MoneyScreen({head, L(" /F\tCK") + QString(57, u'.') + L("X")})
        << QStringList{L("CK"), kNone, kNone};
    QTest::newRow("blank before the marker")
        << MoneyScreen({head, L("  /F\tCASH....")}) << QStringList{kNone, kNone, kNone};
}

void TestExchangeScreen::moneyScreenPayments() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, fops);

    const auto payments = ReadMoneyScreenPayments(lines);
    for (int i = 0; i < 3; ++i) {
        // A slot that is not present is shown as kNone, whatever its fop holds.
        const QString got = payments[i].present ? payments[i].fop : kNone;
        QCOMPARE(got, fops[i]);
    }
}

// Creates a QCoreApplication rather than a GUI application, since no test needs widgets.
QTEST_GUILESS_MAIN(TestExchangeScreen)
#include "tst_exchangescreen.moc"
