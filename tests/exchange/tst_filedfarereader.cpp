// The filed-fare screens read for the exchange: the ticketing modifiers of "*FF", the payment
// screen, the manual-fare screen and its tax page.
#include "exchange/FiledFareReader.h"

#include <QtTest>

#include <optional>

// Mismatches read as the values.
char* toString(const ModifierLine& l) {
    // QTest prints these when a comparison fails; a modifier line shows as name=value.
    return QTest::toString(l.name + QLatin1Char('=') + l.value);
}
char* toString(const ModifierStep& s) {
    // The payment-screen step carries no line, so it prints as a fixed marker.
    if (s.kind == ModifierStep::Kind::PaymentScreen)
        return QTest::toString(QStringLiteral("{payment screen}"));
    return QTest::toString(QStringLiteral("{%1=%2}").arg(s.line.name, s.line.value));
}
char* toString(const ManualFareSegment& s) {
    // Every text field is quoted so a blank and an empty value look different. The
    // final-destination flag is added by a second arg call.
    return QTest::toString(
        QStringLiteral("{sel='%1' x='%2' seg='%3' fb='%4' td='%5' nvb='%6' nva='%7' bg='%8' "
                       "no='%9' final=%10}")
            .arg(s.isSel, s.x, s.segment, s.fb, s.td, s.nvb, s.nva, s.bg, s.no)
            .arg(s.finalDestination));
}
char* toString(const std::optional<QString>& text) {
    // The quotes tell an empty string apart from no value at all, which prints as "(none)".
    return QTest::toString(text ? QString(QLatin1Char('\'') + *text + QLatin1Char('\''))
                                : QStringLiteral("(none)"));
}
char* toString(const std::optional<CurrencyAmount>& a) {
    return QTest::toString(a ? QStringLiteral("{%1 '%2'}").arg(a->currency, a->amount)
                             : QStringLiteral("(none)"));
}
char* toString(const TaxItem& t) {
    return QTest::toString(QStringLiteral("{%1 '%2'}").arg(t.code, t.amount));
}

// These declarations let the types be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(ModifierLine)
Q_DECLARE_METATYPE(ModifierStep)
Q_DECLARE_METATYPE(ManualFareSegment)
Q_DECLARE_METATYPE(ManualFareScreen)
Q_DECLARE_METATYPE(TaxScreen)
Q_DECLARE_METATYPE(TaxItem)

namespace {

// The tag that ends each host row in these responses.
const QString kCr = QStringLiteral("<CARRIAGE_RETURN/>");
// A line that is exactly this tag is the entry line, where the readers stop.
const QString kEntryLine = QStringLiteral("<SOM/>");

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// A text placed on a screen row from its column (1-based) on.
struct Field {
    Field(int at, const char* t) : column(at), text(L(t)) {}
    Field(int at, QString t) : column(at), text(std::move(t)) {}
    int column;
    QString text;
};

// A screen row with each field at its column; blanks fill the gaps.
QString Row(const QList<Field>& fields) {
    QString row;
    for (const Field& field : fields) {
        const qsizetype at = field.column - 1;
        if (row.size() < at + field.text.size())
            row = row.leftJustified(at + field.text.size());
        row.replace(at, field.text.size(), field.text);
    }
    return row;
}

// ---- Modifiers ----

ModifierStep Step(const char* name, const char* value) {
    // A plain name/value step, compared against what ModifierSteps returns.
    return {ModifierStep::Kind::Line, {L(name), L(value)}};
}
const ModifierStep kPaymentScreen{ModifierStep::Kind::PaymentScreen, {}};

// A payment-screen line as ReadPaymentScreen should return it.
ModifierLine Fop(const char* name, const char* value) {
    return {L(name), L(value)};
}

// A filed-fare display around its modifier lines.
QStringList FiledFare(const QStringList& modifierLines) {
    // An echo line, a fare line and a segment line, each with its row-end tag, then the given
    // modifier lines, then the entry line.
    return QStringList{QStringLiteral("<SOM/>*FF1") + kCr,
                       QStringLiteral("FARE NBR 1  ADT  CI  TPEHKG  FARE TWD 12000") + kCr,
                       QStringLiteral(" S 1-2  BG 20K") + kCr} +
           modifierLines + QStringList{kEntryLine};
}

// ---- Manual-fare screen ----

const QString kManualEcho = QStringLiteral("<SOM/>*FB1P1") + kCr;
// The row after which segment rows are read; its text is not taken as a segment.
const QString kSegmentHeader =
    QStringLiteral("X CTY CX FLT  CL DATE  TIME ST FARE BASIS     NVB   NVA   BG  NO") + kCr;
// The header is "FC" alone on its row; "FC " with a blank does not count as the header.
const QString kFcHeader = QStringLiteral("FC") + kCr;

// A segment row: X mark, segment, fare basis field, NVB, NVA, baggage and number at the host's
// columns. Segment rows carry no end-of-row tag; the final destination row does.
QString SegmentRow(const char* x, const char* segment, const char* basis, const char* nvb,
                   const char* nva, const char* bg, const char* no) {
    // The 27-character segment texts below fill columns 3 to 29, so the fare-basis field starts at
    // 31 after one blank. No row-end tag is added, which keeps the row from reading as the final
    // destination.
    return Row({{1, x}, {3, segment}, {31, basis}, {47, nvb}, {53, nva}, {59, bg}, {64, no}});
}
QString SurfaceRow(const char* city, const char* no) {
    // ".." fills NVB, NVA and baggage, and the reader turns each into an empty field. City at
    // column 3 and ARNK at 14 read back as the segment "HKG        ARNK".
    return Row({{1, " "}, {3, city}, {14, "ARNK"}, {47, ".."}, {53, ".."}, {59, ".."}, {64, no}});
}
QString DestinationRow(const char* x, const char* city) {
    // Ending with the row-end tag is what marks this row as the final destination.
    return Row({{1, x}, {3, city}}) + kCr;
}

const char* const kSegTpeHkg = "TPE CI 0100 Y 10DEC 0800 OK";
const char* const kSegHkgBkk = "HKG CI 0601 Y 12DEC 1230 OK";
const char* const kSegBkkTpe = "BKK CI 0835 Y 15DEC 0910 OK";

QStringList ManualFare(const QStringList& body) {
    // The echo, a passenger row, the given body, then the entry line.
    return QStringList{kManualEcho, QStringLiteral("CHEN/MEI MS              ADT") + kCr} + body +
           QStringList{kEntryLine};
}

ManualFareSegment Flight(const char* x, const char* segment, const char* fb, const char* td,
                         const char* nvb, const char* nva, const char* bg, const char* no) {
    ManualFareSegment s;
    // Flight rows are read back as selected, "1".
    s.isSel = QStringLiteral("1");
    s.x = L(x);
    s.segment = L(segment);
    s.fb = L(fb);
    s.td = L(td);
    s.nvb = L(nvb);
    s.nva = L(nva);
    s.bg = L(bg);
    s.no = L(no);
    return s;
}
ManualFareSegment Surface(const char* segment, const char* no) {
    ManualFareSegment s;
    // Surface rows are read back unselected, "-", with an X of one blank and only segment and
    // number set.
    s.isSel = QStringLiteral("-");
    s.x = QStringLiteral(" ");
    s.segment = L(segment);
    s.no = L(no);
    return s;
}
ManualFareSegment Destination(const char* x, const char* city) {
    ManualFareSegment s;
    s.isSel = QStringLiteral("-");
    s.x = L(x);
    s.segment = L(city);
    // The final-destination row is unselected too; only this flag sets it apart.
    s.finalDestination = true;
    return s;
}

ManualFareScreen Screen(const QList<ManualFareSegment>& segments, const char* calculation = "",
                        std::optional<QString> rate = std::nullopt) {
    // With no rate given, the screen holds no rate at all, which differs from an empty one.
    return {segments, L(calculation), std::move(rate)};
}

// ---- Tax page ----

const QString kTaxEcho = QStringLiteral("<SOM/>*FBTAX") + kCr;
const QString kTaxHeader = QStringLiteral("TAX BREAKDOWN") + kCr;

QString FareRow(const char* currency, const char* amount, const char* eqvCurrency,
                const char* eqvAmount) {
    // Currency at column 6, amount right-aligned in nine columns ending at 18, equivalent currency
    // at 23, and its amount right-aligned ending at column 35.
    return Row({{1, "FARE"},
                {6, currency},
                {10, L(amount).rightJustified(9)},
                {23, eqvCurrency},
                {27, L(eqvAmount).rightJustified(9)}}) +
           kCr;
}

struct Slot {
    const char* amount;
    const char* code;
};
// A free slot: a blank amount and the ".." code. The reader leaves free slots out.
const Slot kFree{"", ".."};

// A row of the tax page: four slots, each an amount right-aligned in 8 columns and a code. The
// rows are read with their tags, so the host's rows run to the last code column before the tag.
QString TaxScreenRow(const Slot& a, const Slot& b, const Slot& c, const Slot& d) {
    QList<Field> fields;
    // Amounts fill columns 8–15, 23–30, 38–45 and 53–60, and codes start at 17, 32, 47 and 62.
    const int amountAt[] = {8, 23, 38, 53};
    const int codeAt[] = {17, 32, 47, 62};
    const Slot row[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        fields.append({amountAt[i], L(row[i].amount).rightJustified(8)});
        fields.append({codeAt[i], row[i].code});
    }
    // Padding to 63 makes every row end at the last code column before the tag, even when the
    // fourth code is empty.
    return Row(fields).leftJustified(63) + kCr;
}
QString FreeTaxRow() {
    return TaxScreenRow(kFree, kFree, kFree, kFree);
}

QStringList TaxPage(const QStringList& body) {
    // The echo, the given body, a total row, then the entry line.
    return QStringList{kTaxEcho} + body +
           QStringList{QStringLiteral("TOTAL USD    1120.50") + kCr, kEntryLine};
}

TaxItem Tax(const char* code, const char* amount) {
    return {L(code), L(amount)};
}
std::optional<CurrencyAmount> Money(const char* currency, const char* amount) {
    return CurrencyAmount{L(currency), L(amount)};
}

} // namespace

class TestFiledFareReader : public QObject {
    Q_OBJECT
  private slots:
    void entries();
    void modifierText_data();
    void modifierText();
    void modifierSteps_data();
    void modifierSteps();
    void readPaymentScreen_data();
    void readPaymentScreen();
    void modifierLinesText_data();
    void modifierLinesText();
    void manualFareScreenArrived_data();
    void manualFareScreenArrived();
    void manualFareScreenAlreadyExists_data();
    void manualFareScreenAlreadyExists();
    void noManualFareMessage();
    void readManualFareScreen_data();
    void readManualFareScreen();
    void readTaxScreen_data();
    void readTaxScreen();
};

void TestFiledFareReader::entries() {
    // The numbers passed in are placed into the entry texts as shown; the payment screen always
    // asks for "/1".
    QCOMPARE(FiledFareEntry(QStringLiteral("2")), QStringLiteral("*FF2"));
    QCOMPARE(PaymentScreenEntry(QStringLiteral("2")), QStringLiteral("*MR2/1"));
    QCOMPARE(ManualFareEntry(QStringLiteral("2"), QStringLiteral("3")), QStringLiteral("*FB2P3"));
}

void TestFiledFareReader::modifierText_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    // The " T " opening the block, like the first three columns of each later line, is dropped.
    QTest::newRow("one T line") << FiledFare({QStringLiteral(" T FCASH/Z0") + kCr})
                                << QStringLiteral("FCASH/Z0");
    // The host wraps where the line is full; the pieces are joined as they come.
    QTest::newRow("wrapped over two lines")
        << FiledFare({QStringLiteral(" T FCASH/Z0/EBNONREF*EBVALID O") + kCr,
                      QStringLiteral("   N XX ONLY/NR") + kCr})
        << QStringLiteral("FCASH/Z0/EBNONREF*EBVALID ON XX ONLY/NR");
    // Each piece is trimmed after its first three columns go, so " T   FCASH/Z0   " adds
    // "FCASH/Z0".
    QTest::newRow("blanks around each piece dropped")
        << FiledFare({QStringLiteral(" T   FCASH/Z0   ") + kCr, QStringLiteral("     /NR ") + kCr})
        << QStringLiteral("FCASH/Z0/NR");
    // A second " T " line starts over. Only the last block's text is returned, and the " S 3-4"
    // line is in neither.
    QTest::newRow("only the last T block")
        << FiledFare({QStringLiteral(" T FCHECK/Z3") + kCr, QStringLiteral(" S 3-4") + kCr,
                      QStringLiteral(" T FCASH") + kCr, QStringLiteral("   /NR") + kCr})
        << QStringLiteral("FCASH/NR");
    // Lines after the entry line are not read.
    QTest::newRow("ends at the entry line")
        << QStringList{QStringLiteral(" T FCASH") + kCr, kEntryLine, QStringLiteral("   /Z9") + kCr}
        << QStringLiteral("FCASH");
    // Only a line that is exactly the tag is the entry line.
    QTest::newRow("line that begins with the tag is read")
        << QStringList{QStringLiteral(" T FCASH") + kCr, QStringLiteral("<SOM/>XX/Z9")}
        << QStringLiteral("FCASH/Z9");
    QTest::newRow("no entry line: read to the end")
        << QStringList{QStringLiteral("<SOM/>*FF1") + kCr, QStringLiteral(" T FCASH") + kCr,
                       QStringLiteral("   /Z5") + kCr}
        << QStringLiteral("FCASH/Z5");
    // Markup is replaced first, with the tab-stop tag reading as ";" and "--" as "_". Only then
    // are the three columns dropped, so the tag's length does not shift the cut.
    QTest::newRow("tags cleaned before the columns are dropped")
        << FiledFare({QStringLiteral(" T FCASH<TABSTOP/>1/EBA--B") + kCr})
        << QStringLiteral("FCASH;1/EBA_B");
    QTest::newRow("no T line") << FiledFare({QStringLiteral(" S 1-2") + kCr}) << QString();
    // The T must be in column 2 behind one blank; "T FCASH" and "  T FCASH" open no block.
    QTest::newRow("T not at the line start")
        << FiledFare({QStringLiteral("T FCASH") + kCr, QStringLiteral("  T FCASH") + kCr})
        << QString();
    QTest::newRow("empty display") << QStringList{} << QString();
}

void TestFiledFareReader::modifierText() {
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QCOMPARE(ModifierText(lines), text);
}

void TestFiledFareReader::modifierSteps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QList<ModifierStep>>("steps");

    const QString twd = QStringLiteral("TWD");

    // The text splits at "/" into items, each read by its prefix: F gives FOP1, Z gives COM, EB
    // gives endorsements split at "*" into EDM1, EDM2, and NR gives NR=1.
    QTest::newRow("cash, commission, two endorsements, non-refundable")
        << QStringLiteral("FCASH/Z0/EBNONREF*EBVALID ON XX ONLY/NR") << twd
        << QList<ModifierStep>{Step("FOP1", "CASH"), Step("COM", "0"), Step("EDM1", "NONREF"),
                               Step("EDM2", "VALID ON XX ONLY"), Step("NR", "1")};
    QTest::newRow("display to steps")
        << ModifierText(FiledFare({QStringLiteral(" T FCASH/Z0/EBNONREF*EBVALID O") + kCr,
                                   QStringLiteral("   N XX ONLY/NR") + kCr}))
        << twd
        << QList<ModifierStep>{Step("FOP1", "CASH"), Step("COM", "0"), Step("EDM1", "NONREF"),
                               Step("EDM2", "VALID ON XX ONLY"), Step("NR", "1")};
    // NF in the country's currency, compared after trimming, gives an empty NET. Another currency,
    // or an amount, becomes NET's value.
    QTest::newRow("net fare in the country's currency")
        << QStringLiteral("NFTWD") << twd << QList<ModifierStep>{Step("NET", "")};
    QTest::newRow("net fare in the country's currency, blanks around")
        << QStringLiteral("NF TWD ") << twd << QList<ModifierStep>{Step("NET", "")};
    QTest::newRow("net fare in another currency")
        << QStringLiteral("NF USD") << twd << QList<ModifierStep>{Step("NET", "USD")};
    QTest::newRow("net fare amount")
        << QStringLiteral("NF12000") << twd << QList<ModifierStep>{Step("NET", "12000")};
    // Endorsements past the fourth are dropped.
    QTest::newRow("at most four endorsements")
        << QStringLiteral("EBA*EBB*EBC*EBD*EBE*EBF") << twd
        << QList<ModifierStep>{Step("EDM1", "A"), Step("EDM2", "B"), Step("EDM3", "C"),
                               Step("EDM4", "D")};
    // Endorsement values keep their blanks: "EB NONREF " gives " NONREF ".
    QTest::newRow("endorsements kept untrimmed")
        << QStringLiteral("EB NONREF *EB CHG FEE") << twd
        << QList<ModifierStep>{Step("EDM1", " NONREF "), Step("EDM2", " CHG FEE")};
    // An EB with nothing after it adds no endorsement step.
    QTest::newRow("endorsement prefix alone")
        << QStringLiteral("EB") << twd << QList<ModifierStep>{};
    // The "/" inside the endorsement splits it; its second piece begins with "C".
    QTest::newRow("endorsement holding a slash")
        << QStringLiteral("EBNONREF/CHG RESTRICTED/Z5") << twd
        << QList<ModifierStep>{Step("EDM1", "NONREF"), Step("CR", "HG RESTRICTED"),
                               Step("COM", "5")};
    // FMR becomes a payment-screen step in its place among the others, as often as it appears.
    QTest::newRow("payment screen in the middle")
        << QStringLiteral("FCASH/FMR/Z5") << twd
        << QList<ModifierStep>{Step("FOP1", "CASH"), kPaymentScreen, Step("COM", "5")};
    QTest::newRow("payment screen twice")
        << QStringLiteral("FMR/NR/FMR") << twd
        << QList<ModifierStep>{kPaymentScreen, Step("NR", "1"), kPaymentScreen};
    // The form of payment is trimmed, unlike the endorsements.
    QTest::newRow("form of payment trimmed")
        << QStringLiteral("F CC VI4111 ") << twd << QList<ModifierStep>{Step("FOP1", "CC VI4111")};
    // IT and BT items keep their prefix in the value and are trimmed, both under the name IT: "IT
    // 12ABC " gives "IT 12ABC".
    QTest::newRow("inclusive tour and bulk tour keep the prefix")
        << QStringLiteral("IT 12ABC /BT9XYZ") << twd
        << QList<ModifierStep>{Step("IT", "IT 12ABC"), Step("IT", "BT9XYZ")};
    QTest::newRow("tour code") << QStringLiteral("TC TOUR01") << twd
                               << QList<ModifierStep>{Step("TC", "TOUR01")};
    // "C" gives CR, with the rest of the item trimmed.
    QTest::newRow("credit") << QStringLiteral("C 12.5") << twd
                            << QList<ModifierStep>{Step("CR", "12.5")};
    // ETKT and PTX both give ET, with "ET" or "PT" as the value.
    QTest::newRow("electronic and paper ticket")
        << QStringLiteral("ETKT/PTX") << twd
        << QList<ModifierStep>{Step("ET", "ET"), Step("ET", "PT")};
    // AI, VC and ASF take the rest of the item, trimmed, as the value.
    QTest::newRow("three-letter prefixes")
        << QStringLiteral("AI CI/VC BR/ASF100") << twd
        << QList<ModifierStep>{Step("AI", "CI"), Step("VC", "BR"), Step("ASF", "100")};
    // Anything after NR still gives NR=1.
    QTest::newRow("non-refundable with text")
        << QStringLiteral("NRX") << twd << QList<ModifierStep>{Step("NR", "1")};
    // Empty items and prefixes not listed add nothing; of these items only Z1 becomes a step.
    QTest::newRow("other items ignored") << QStringLiteral("/XX//QQ/B1/N5/P9/E2/Z1/") << twd
                                         << QList<ModifierStep>{Step("COM", "1")};
    // " Z5" starts with a blank, so it matches no prefix and is dropped.
    QTest::newRow("item with a leading blank is no prefix")
        << QStringLiteral("FCASH/ Z5") << twd << QList<ModifierStep>{Step("FOP1", "CASH")};
    QTest::newRow("empty text") << QString() << twd << QList<ModifierStep>{};
}

void TestFiledFareReader::modifierSteps() {
    QFETCH(QString, text);
    QFETCH(QString, currency);
    QFETCH(QList<ModifierStep>, steps);
    QCOMPARE(ModifierSteps(text, currency), steps);
}

void TestFiledFareReader::readPaymentScreen_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QList<ModifierLine>>("lines");

    // The first line after "<SOM/>" is FOP. Later lines are numbered by position as FOP1, FOP2. On
    // each, "/Fn " is cut off, then trailing dots and then blanks are removed; the row-end tag
    // goes on every line.
    QTest::newRow("first form and two more")
        << QStringLiteral("<SOM/> CHECK 1234 ") + kCr + QStringLiteral("\r\n") +
               QStringLiteral("/F1 CC VI4111111111111111.........") + kCr + QStringLiteral("\r\n") +
               QStringLiteral("/F2 CASH   ..................") + kCr + QStringLiteral("\r\n")
        << QList<ModifierLine>{Fop("FOP", "CHECK 1234"), Fop("FOP1", "CC VI4111111111111111"),
                               Fop("FOP2", "CASH")};
    // An /F line of dots alone gives no line at all, yet the first line yields FOP even when
    // nothing is left of it.
    QTest::newRow("dots only give no line")
        << QStringLiteral("<SOM/>CASH") + kCr + QStringLiteral("\r\n/F1 ..............") + kCr +
               QStringLiteral("\r\n/F2 ....") + kCr
        << QList<ModifierLine>{Fop("FOP", "CASH")};
    QTest::newRow("payment screen of dots only")
        << QStringLiteral("<SOM/>") + kCr + QStringLiteral("\r\n/F1 ..........") + kCr +
               QStringLiteral("\r\n/F2 ..........") + kCr
        << QList<ModifierLine>{Fop("FOP", "")};
    // A line without "/F" is kept whole, blanks included, and still takes the next number.
    QTest::newRow("line without /F kept whole")
        << QStringLiteral("<SOM/>CASH\r\n  EXP 12/27  ") + kCr
        << QList<ModifierLine>{Fop("FOP", "CASH"), Fop("FOP1", "  EXP 12/27  ")};
    // Numbers follow line positions, so the empty second line is FOP1 and the third FOP2.
    QTest::newRow("empty line without /F kept")
        << QStringLiteral("<SOM/>CASH\r\n\r\n/F2 CHECK")
        << QList<ModifierLine>{Fop("FOP", "CASH"), Fop("FOP1", ""), Fop("FOP2", "CHECK")};
    // Without "<SOM/>" at its start, the first line is not read as FOP.
    QTest::newRow("first line without the start tag")
        << QStringLiteral("CASH\r\n/F1 CHECK....") << QList<ModifierLine>{Fop("FOP1", "CHECK")};
    // Blanks after the dots keep them: only trailing dots are dropped.
    QTest::newRow("dots before trailing blanks stay")
        << QStringLiteral("<SOM/>CASH\r\n/F1 CHECK....  ")
        << QList<ModifierLine>{Fop("FOP", "CASH"), Fop("FOP1", "CHECK....")};
    // Only the start tag and the row-end tag are removed; other markup such as the tab-stop tag
    // stays in the value.
    QTest::newRow("other markup stays")
        << QStringLiteral("<SOM/>CASH<TABSTOP/>\r\n/F1 <TABSTOP/>CHECK...")
        << QList<ModifierLine>{Fop("FOP", "CASH<TABSTOP/>"), Fop("FOP1", "<TABSTOP/>CHECK")};
    // The three-character "X/F" gives no line.
    QTest::newRow("short /F line")
        << QStringLiteral("<SOM/>CASH\r\nX/F") << QList<ModifierLine>{Fop("FOP", "CASH")};
    QTest::newRow("empty response") << QString() << QList<ModifierLine>{};
}

void TestFiledFareReader::readPaymentScreen() {
    QFETCH(QString, response);
    QFETCH(QList<ModifierLine>, lines);
    QCOMPARE(ReadPaymentScreen(response), lines);
}

void TestFiledFareReader::modifierLinesText_data() {
    QTest::addColumn<QList<ModifierLine>>("lines");
    QTest::addColumn<QString>("text");

    // Each line is written as name=value followed by CRLF, its value untouched.
    QTest::newRow("lines in order")
        << QList<ModifierLine>{Fop("FOP1", "CASH"), Fop("COM", "0"), Fop("NR", "1")}
        << QStringLiteral("FOP1=CASH\r\nCOM=0\r\nNR=1\r\n");
    QTest::newRow("empty value") << QList<ModifierLine>{Fop("NET", "")}
                                 << QStringLiteral("NET=\r\n");
    QTest::newRow("untrimmed value")
        << QList<ModifierLine>{Fop("EDM1", " NONREF ")} << QStringLiteral("EDM1= NONREF \r\n");
    QTest::newRow("no lines") << QList<ModifierLine>{} << QString();
}

void TestFiledFareReader::modifierLinesText() {
    QFETCH(QList<ModifierLine>, lines);
    QFETCH(QString, text);
    QCOMPARE(ModifierLinesText(lines), text);
}

void TestFiledFareReader::manualFareScreenArrived_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("arrived");

    // The screen has arrived when the response, after at most one leading "<SOM/>", begins with
    // the entry text.
    const QString entry = ManualFareEntry(QStringLiteral("1"), QStringLiteral("1"));
    const QString screen = QStringLiteral("*FB1P1") + kCr + QStringLiteral("\r\nCHEN/MEI MS") +
                           kCr + QStringLiteral("\r\n<SOM/>");

    QTest::newRow("screen after the start tag")
        << QStringLiteral("<SOM/>") + screen << entry << true;
    QTest::newRow("screen without the start tag") << screen << entry << true;
    // Another passenger's entry, the refusal, or the entry appearing later on the line does not
    // count.
    QTest::newRow("other passenger's screen")
        << QStringLiteral("<SOM/>*FB1P2") + kCr << entry << false;
    QTest::newRow("already exists")
        << QStringLiteral("<SOM/>MANUAL FARES SCREEN ALREADY EXISTS") + kCr << entry << false;
    QTest::newRow("entry further on")
        << QStringLiteral("<SOM/>NO FARE FOR *FB1P1") + kCr << entry << false;
    // A blank before the entry, or a second start tag, fails as well.
    QTest::newRow("blank before the entry") << QStringLiteral("<SOM/> *FB1P1") << entry << false;
    QTest::newRow("start tag twice") << QStringLiteral("<SOM/><SOM/>*FB1P1") << entry << false;
    QTest::newRow("empty response") << QString() << entry << false;
    // An empty entry never counts as arrived, even beside a real screen.
    QTest::newRow("no entry") << QStringLiteral("<SOM/>*FB1P1") << QString() << false;
}

void TestFiledFareReader::manualFareScreenArrived() {
    QFETCH(QString, response);
    QFETCH(QString, entry);
    QFETCH(bool, arrived);
    QCOMPARE(ManualFareScreenArrived(response, entry), arrived);
}

void TestFiledFareReader::manualFareScreenAlreadyExists_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<bool>("exists");

    // The refusal text is found anywhere in the response, but only in this exact wording.
    QTest::newRow("refusal") << QStringLiteral("<SOM/>MANUAL FARES SCREEN ALREADY EXISTS") + kCr +
                                    QStringLiteral("\r\n<SOM/>")
                             << true;
    QTest::newRow("refusal further on")
        << QStringLiteral("<SOM/>*FB1P1\r\nMANUAL FARES SCREEN ALREADY EXISTS") << true;
    QTest::newRow("screen") << QStringLiteral("<SOM/>*FB1P1") + kCr << false;
    QTest::newRow("other wording") << QStringLiteral("<SOM/>MANUAL FARE SCREEN EXISTS") << false;
    QTest::newRow("empty response") << QString() << false;
}

void TestFiledFareReader::manualFareScreenAlreadyExists() {
    QFETCH(QString, response);
    QFETCH(bool, exists);
    QCOMPARE(ManualFareScreenAlreadyExists(response), exists);
}

void TestFiledFareReader::noManualFareMessage() {
    // The message is the title, ": ", the text, a lone CR, and then the whole response.
    const QString response =
        QStringLiteral("<SOM/>NO FARE FOR PASSENGER") + kCr + QStringLiteral("\r\n<SOM/>");
    QVERIFY(!ManualFareScreenArrived(response, QStringLiteral("*FB1P1")));
    QCOMPARE(
        NoManualFareMessage(QStringLiteral("Error"), QStringLiteral("No fare found"), response),
        QStringLiteral("Error: No fare found\r") + response);
}

void TestFiledFareReader::readManualFareScreen_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<ManualFareScreen>("screen");

    // A segment row typed out column by column, to hold the row helper to the host's columns.
    const QString typedRow =
        QStringLiteral("X TPE CI 0100 Y 10DEC 0800 OK YOW/CH25        10DEC 10JUN 20K  1");

    // The fare-basis field "YOW/CH25" splits at the slash into fare basis and designator (td); X
    // mark, NVB, NVA, baggage and number are read as shown.
    const QList<ManualFareSegment> twoSegments{
        Flight("X", kSegTpeHkg, "YOW", "CH25", "10DEC", "10JUN", "20K", "1"),
        Flight(" ", kSegHkgBkk, "YOW", "CH25", "12DEC", "12JUN", "20K", "2"),
        Destination(" ", "BKK")};

    // Calculation rows after "FC" are joined with nothing between them and without their row-end
    // tags, up to the "ENDORSEMENTS<SOM/>" row. "RO" and "E31.504" rejoin as "ROE31.504", and the
    // rate is read after "END ROE".
    QTest::newRow("segments, final destination and calculation")
        << ManualFare({kSegmentHeader, typedRow,
                       SegmentRow(" ", kSegHkgBkk, "YOW/CH25", "12DEC", "12JUN", "20K", "2"),
                       DestinationRow(" ", "BKK"), QStringLiteral(" ") + kCr, kFcHeader,
                       QStringLiteral("TPE CI HKG 250.00 CI BKK 250.00 NUC500.00END RO") + kCr,
                       QStringLiteral("E31.504 XT 300TW") + kCr,
                       QStringLiteral("ENDORSEMENTS<SOM/>NONREF") + kCr})
        << Screen(twoSegments, "TPE CI HKG 250.00 CI BKK 250.00 NUC500.00END ROE31.504 XT 300TW",
                  QStringLiteral("31.504"));

    // Without a slash, the whole field, trimmed, is the fare basis and the designator is empty.
    QTest::newRow("fare basis without slash: no designator")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "  YOWTW  ", "10DEC", "10JUN", "30K", "1"),
                       DestinationRow(" ", "HKG")})
        << Screen({Flight(" ", kSegTpeHkg, "YOWTW", "", "10DEC", "10JUN", "30K", "1"),
                   Destination(" ", "HKG")});
    // The designator is cut to its first ten characters: "ABCDEFGHIJKLM" gives "ABCDEFGHIJ".
    QTest::newRow("designator at most 10 characters")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "Y/ABCDEFGHIJKLM", "10DEC", "10JUN", "PC2", "1"),
                       DestinationRow(" ", "HKG")})
        << Screen({Flight(" ", kSegTpeHkg, "Y", "ABCDEFGHIJ", "10DEC", "10JUN", "PC2", "1"),
                   Destination(" ", "HKG")});
    // Only the first slash splits the field, so "CH/ID90" stays whole as the designator.
    QTest::newRow("designator up to the field's end, second slash kept")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "YOW/CH/ID90", "10DEC", "10JUN", "20K", "1"),
                       DestinationRow(" ", "HKG")})
        << Screen({Flight(" ", kSegTpeHkg, "YOW", "CH/ID90", "10DEC", "10JUN", "20K", "1"),
                   Destination(" ", "HKG")});
    // ".." in a field reads as empty.
    QTest::newRow(".. in NVA")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "YOW", "10DEC", "..", "20K", "1"),
                       DestinationRow(" ", "HKG")})
        << Screen({Flight(" ", kSegTpeHkg, "YOW", "", "10DEC", "", "20K", "1"),
                   Destination(" ", "HKG")});
    // Fields are trimmed before the ".." test, so "..   " and " .." are empty too.
    QTest::newRow(".. in NVB and baggage")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "YOW", "..   ", "10JUN", " ..", "1"),
                       DestinationRow(" ", "HKG")})
        << Screen(
               {Flight(" ", kSegTpeHkg, "YOW", "", "", "10JUN", "", "1"), Destination(" ", "HKG")});
    // The surface row keeps only its segment text and number and is read as unselected.
    QTest::newRow("surface segment")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "YOW", "10DEC", "10JUN", "20K", "1"),
                       SurfaceRow("HKG", "2"),
                       SegmentRow(" ", kSegBkkTpe, "YOW", "15DEC", "15JUN", "20K", "3"),
                       DestinationRow(" ", "TPE")})
        << Screen({Flight(" ", kSegTpeHkg, "YOW", "", "10DEC", "10JUN", "20K", "1"),
                   Surface("HKG        ARNK", "2"),
                   Flight(" ", kSegBkkTpe, "YOW", "", "15DEC", "15JUN", "20K", "3"),
                   Destination(" ", "TPE")});
    // A surface row that ends with the row-end tag still is no final destination.
    QTest::newRow("surface row with a row end")
        << ManualFare({kSegmentHeader, SurfaceRow("HKG", "1") + kCr, DestinationRow(" ", "TPE")})
        << Screen({Surface("HKG        ARNK", "1"), Destination(" ", "TPE")});
    // Rows after the final destination are not read as segments.
    QTest::newRow("final destination ends the segments")
        << ManualFare({kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "YOW", "10DEC", "10JUN", "20K", "1"),
                       DestinationRow("X", "HKG"),
                       SegmentRow(" ", kSegHkgBkk, "YOW", "12DEC", "12JUN", "20K", "2")})
        << Screen({Flight(" ", kSegTpeHkg, "YOW", "", "10DEC", "10JUN", "20K", "1"),
                   Destination("X", "HKG")});
    // A destination row right below the header still ends the segments, with no flights before it.
    QTest::newRow("final destination right below the header")
        << ManualFare({kSegmentHeader, DestinationRow(" ", "TPE")})
        << Screen({Destination(" ", "TPE")});

    // Eleven identical rows go below the header, but only the first ten are read. The destination
    // row after them is not reached either.
    QStringList elevenRows{kSegmentHeader};
    QList<ManualFareSegment> tenSegments;
    for (int i = 0; i < 11; ++i) {
        elevenRows.append(SegmentRow(" ", kSegTpeHkg, "YOW", "10DEC", "10JUN", "20K", "1"));
        if (i < 10)
            tenSegments.append(Flight(" ", kSegTpeHkg, "YOW", "", "10DEC", "10JUN", "20K", "1"));
    }
    QTest::newRow("at most 10 rows below the header")
        << ManualFare(elevenRows + QStringList{DestinationRow(" ", "HKG")}) << Screen(tenSegments);

    // With the header on the last line there are no rows to read, so the screen is empty.
    QTest::newRow("header on the last line")
        << QStringList{kManualEcho, kSegmentHeader} << Screen({});
    // A row cut short after the segment text gives that text and leaves every later field empty.
    QTest::newRow("short segment row")
        << QStringList{kManualEcho, kSegmentHeader, QStringLiteral("X TPE CI 0100")}
        << Screen({Flight("X", "TPE CI 0100", "", "", "", "", "", "")});

    // The "ENDORSEMENTS<SOM/>" row ends the calculation; rows after it are not added.
    QTest::newRow("calculation ends at the endorsements")
        << ManualFare({kFcHeader, QStringLiteral("TPE CI HKG 250.00 END ROE1.0") + kCr,
                       QStringLiteral("ENDORSEMENTS<SOM/>") + kCr, QStringLiteral("NONREF") + kCr})
        << Screen({}, "TPE CI HKG 250.00 END ROE1.0", QStringLiteral("1.0"));
    // The entry line also ends the calculation, and "END ROE" is still found after the rows are
    // joined.
    QTest::newRow("calculation ends at the entry line")
        << QStringList{kManualEcho, kFcHeader, QStringLiteral("TPE CI HKG 250.00NUC250.00") + kCr,
                       QStringLiteral("END ROE29.85") + kCr, kEntryLine}
        << Screen({}, "TPE CI HKG 250.00NUC250.00END ROE29.85", QStringLiteral("29.85"));
    QTest::newRow("calculation to the end of the response")
        << QStringList{kManualEcho, kFcHeader, QStringLiteral("TPE CI HKG 250.00") + kCr}
        << Screen({}, "TPE CI HKG 250.00");
    // Without "END ROE" there is no rate at all. With "END ROE" and nothing usable after it the
    // rate is empty, as the rows below show.
    QTest::newRow("calculation without END ROE")
        << ManualFare({kFcHeader, QStringLiteral("TPE CI HKG TWD8000") + kCr})
        << Screen({}, "TPE CI HKG TWD8000");
    // "ENDORSEMENTS" alone is part of the calculation; only with the start tag it ends it.
    QTest::newRow("endorsements without the tag")
        << ManualFare({kFcHeader, QStringLiteral("TPE CI HKG TWD8000") + kCr,
                       QStringLiteral("ENDORSEMENTS") + kCr})
        << Screen({}, "TPE CI HKG TWD8000ENDORSEMENTS");
    QTest::newRow("empty calculation")
        << ManualFare({kFcHeader, QStringLiteral("ENDORSEMENTS<SOM/>") + kCr}) << Screen({}, "");
    // The rate is the digits and points up to the first other character, here "X".
    QTest::newRow("rate stops at the first other character")
        << ManualFare({kFcHeader, QStringLiteral("NUC250.00END ROE31.50XT300TW") + kCr})
        << Screen({}, "NUC250.00END ROE31.50XT300TW", QStringLiteral("31.50"));
    // A blank right after "END ROE" gives an empty rate; the number after the blank is not taken.
    QTest::newRow("blank after END ROE: empty rate")
        << ManualFare({kFcHeader, QStringLiteral("NUC250.00END ROE 31.5") + kCr})
        << Screen({}, "NUC250.00END ROE 31.5", QString());
    // The rate holds at most 20 characters: "1234567890.123456789012" is cut to
    // "1234567890.123456789".
    QTest::newRow("rate of at most 20 characters")
        << ManualFare({kFcHeader, QStringLiteral("END ROE1234567890.123456789012") + kCr})
        << Screen({}, "END ROE1234567890.123456789012", QStringLiteral("1234567890.123456789"));
    QTest::newRow("rate at the calculation's end")
        << ManualFare({kFcHeader, QStringLiteral("NUC250.00END ROE") + kCr})
        << Screen({}, "NUC250.00END ROE", QString());
    // "FC " is not the header, so the rows after it are not read as a calculation.
    QTest::newRow("FC with other text is no header")
        << ManualFare({QStringLiteral("FC ") + kCr, QStringLiteral("END ROE1.0") + kCr})
        << Screen({});
    // Reading goes on after the row that ended the calculation.
    QTest::newRow("calculation before the segments")
        << ManualFare({kFcHeader, QStringLiteral("TPE CI HKG TWD8000") + kCr,
                       QStringLiteral("ENDORSEMENTS<SOM/>") + kCr, kSegmentHeader,
                       SegmentRow(" ", kSegTpeHkg, "YOW", "10DEC", "10JUN", "20K", "1"),
                       DestinationRow(" ", "HKG")})
        << Screen({Flight(" ", kSegTpeHkg, "YOW", "", "10DEC", "10JUN", "20K", "1"),
                   Destination(" ", "HKG")},
                  "TPE CI HKG TWD8000");

    // Even a start-tag row that ends the calculation is passed over, not taken as the end.
    QTest::newRow("start-tag row after the calculation is passed over")
        << ManualFare({kFcHeader, QStringLiteral("TPE CI HKG TWD8000") + kCr,
                       QStringLiteral("<SOM/>NONREF") + kCr, kSegmentHeader,
                       DestinationRow(" ", "HKG")})
        << Screen({Destination(" ", "HKG")}, "TPE CI HKG TWD8000");

    // An entry line right after the echo ends the reading, so nothing below it counts.
    QTest::newRow("entry line ends the screen")
        << QStringList{kManualEcho,    kEntryLine,
                       kSegmentHeader, DestinationRow(" ", "TPE"),
                       kFcHeader,      QStringLiteral("END ROE1.0") + kCr}
        << Screen({});
    // The first line is skipped as the echo even when it is the header, so the destination row
    // below is not a segment.
    QTest::newRow("echo line is not read")
        << QStringList{kSegmentHeader, DestinationRow(" ", "TPE")} << Screen({});
    QTest::newRow("no rows of interest")
        << ManualFare({QStringLiteral("NO FARE CALCULATION") + kCr}) << Screen({});
    QTest::newRow("empty response") << QStringList{} << Screen({});
}

void TestFiledFareReader::readManualFareScreen() {
    QFETCH(QStringList, lines);
    QFETCH(ManualFareScreen, screen);
    const ManualFareScreen read = ReadManualFareScreen(lines);
    // The parts are compared one by one so a failure names the part that differs.
    QCOMPARE(read.segments, screen.segments);
    QCOMPARE(read.fareCalculation, screen.fareCalculation);
    QCOMPARE(read.rateOfExchange, screen.rateOfExchange);
}

void TestFiledFareReader::readTaxScreen_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TaxScreen>("screen");

    // The fare row typed out column by column, to hold the row helper to the host's columns.
    const QString typedFareRow = QStringLiteral("FARE USD   1000.00    TWD     31500") + kCr;

    // Slots are read row by row, left to right, leaving free slots out: TW, YQ and HK from the
    // first row, then G3 from the second.
    QTest::newRow("fare with equivalent, free slots")
        << TaxPage({typedFareRow, kTaxHeader,
                    TaxScreenRow({"300", "TW"}, {"45.50", "YQ"}, kFree, {"12.00", "HK"}),
                    TaxScreenRow(kFree, {"8.00", "G3"}, kFree, kFree), FreeTaxRow(), FreeTaxRow(),
                    FreeTaxRow()})
        << TaxScreen{Money("USD", "1000.00"),
                     Money("TWD", "31500"),
                     {Tax("TW", "300"), Tax("YQ", "45.50"), Tax("HK", "12.00"), Tax("G3", "8.00")}};
    // "..." as the equivalent currency means no equivalent.
    QTest::newRow("fare without equivalent")
        << TaxPage({FareRow("USD", "1000.00", "...", ""), kTaxHeader,
                    TaxScreenRow({"300", "TW"}, kFree, kFree, kFree), FreeTaxRow(), FreeTaxRow(),
                    FreeTaxRow(), FreeTaxRow()})
        << TaxScreen{Money("USD", "1000.00"), std::nullopt, {Tax("TW", "300")}};
    // Five rows of four slots hold all twenty taxes.
    QTest::newRow("every slot taken")
        << TaxPage({FareRow("TWD", "32000", "...", ""), kTaxHeader,
                    TaxScreenRow({"1", "A1"}, {"2", "A2"}, {"3", "A3"}, {"4", "A4"}),
                    TaxScreenRow({"5", "B1"}, {"6", "B2"}, {"7", "B3"}, {"8", "B4"}),
                    TaxScreenRow({"9", "C1"}, {"10", "C2"}, {"11", "C3"}, {"12", "C4"}),
                    TaxScreenRow({"13", "D1"}, {"14", "D2"}, {"15", "D3"}, {"16", "D4"}),
                    TaxScreenRow({"17", "E1"}, {"18", "E2"}, {"19", "E3"}, {"20.00", "E4"})})
        << TaxScreen{Money("TWD", "32000"),
                     std::nullopt,
                     {Tax("A1", "1"),  Tax("A2", "2"),  Tax("A3", "3"),  Tax("A4", "4"),
                      Tax("B1", "5"),  Tax("B2", "6"),  Tax("B3", "7"),  Tax("B4", "8"),
                      Tax("C1", "9"),  Tax("C2", "10"), Tax("C3", "11"), Tax("C4", "12"),
                      Tax("D1", "13"), Tax("D2", "14"), Tax("D3", "15"), Tax("D4", "16"),
                      Tax("E1", "17"), Tax("E2", "18"), Tax("E3", "19"), Tax("E4", "20.00")}};
    // A slot with an amount but no code, or with neither, is kept with an empty code. Only the
    // ".." code marks a slot as free.
    QTest::newRow("slot without code kept")
        << TaxPage({FareRow("USD", "1000.00", "...", ""), kTaxHeader,
                    TaxScreenRow({"300", "TW"}, {"5.00", ""}, kFree, {"", ""}), FreeTaxRow(),
                    FreeTaxRow(), FreeTaxRow(), FreeTaxRow()})
        << TaxScreen{Money("USD", "1000.00"),
                     std::nullopt,
                     {Tax("TW", "300"), Tax("", "5.00"), Tax("", "")}};
    // Only the five rows below the header are tax rows: E5 on the fifth is read, XX on the sixth
    // is not.
    QTest::newRow("only 5 rows below the header")
        << TaxPage({kTaxHeader, FreeTaxRow(), FreeTaxRow(), FreeTaxRow(), FreeTaxRow(),
                    TaxScreenRow({"1.00", "E5"}, kFree, kFree, kFree),
                    TaxScreenRow({"9.00", "XX"}, kFree, kFree, kFree)})
        << TaxScreen{std::nullopt, std::nullopt, {Tax("E5", "1.00")}};
    // The fare row is read wherever it stands, here after the taxes.
    QTest::newRow("fare row after the taxes")
        << TaxPage({kTaxHeader, TaxScreenRow({"300", "TW"}, kFree, kFree, kFree), FreeTaxRow(),
                    FreeTaxRow(), FreeTaxRow(), FreeTaxRow(),
                    FareRow("EUR", "850.00", "TWD", "29750")})
        << TaxScreen{Money("EUR", "850.00"), Money("TWD", "29750"), {Tax("TW", "300")}};
    // With neither a fare row nor a tax header, the screen holds no fare, no equivalent and no
    // taxes.
    QTest::newRow("no fare row, no tax header")
        << TaxPage({QStringLiteral("NO TAXES") + kCr}) << TaxScreen{};
    // Only "..." means no equivalent; a row cut short gives an empty one.
    QTest::newRow("short fare row") << TaxPage({QStringLiteral("FARE USD   500") + kCr})
                                    << TaxScreen{Money("USD", "500"), Money("", ""), {}};
    // An entry line right after the echo ends the reading before the fare row.
    QTest::newRow("entry line ends the screen")
        << QStringList{kTaxEcho, kEntryLine, FareRow("USD", "1000.00", "TWD", "31500"), kTaxHeader,
                       TaxScreenRow({"300", "TW"}, kFree, kFree, kFree)}
        << TaxScreen{};
    // The first line is skipped as the echo even when it is the fare row.
    QTest::newRow("echo line is not read")
        << QStringList{FareRow("USD", "1000.00", "TWD", "31500")} << TaxScreen{};
    QTest::newRow("empty response") << QStringList{} << TaxScreen{};
}

void TestFiledFareReader::readTaxScreen() {
    QFETCH(QStringList, lines);
    QFETCH(TaxScreen, screen);
    const TaxScreen read = ReadTaxScreen(lines);
    // The fare, the equivalent and the taxes are compared one by one so a failure names the part
    // that differs.
    QCOMPARE(read.fare, screen.fare);
    QCOMPARE(read.equivalent, screen.equivalent);
    QCOMPARE(read.newTaxes, screen.newTaxes);
}

QTEST_GUILESS_MAIN(TestFiledFareReader)
#include "tst_filedfarereader.moc"
