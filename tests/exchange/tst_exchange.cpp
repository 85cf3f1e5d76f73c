// The exchange worksheet and its chain from the Exchange button, against transcripts: the
// entries it sends, in order, and what it shows and hands on.
#include "AnsweringHost.h"
#include "LoggedConversation.h"
#include "TestWindow.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/ScreenText.h"
#include "core/TicketEntry.h"
#include "exchange/WorksheetFiling.h"
#include "exchange/WorksheetReading.h"
#include "exchange/ui/ExchangeChain.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/uExchange.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "host/ReplayHost.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Line ends in these host screens are written with this marker. Expected host answers below
// sometimes keep it followed by CR LF, and sometimes show the answer cleaned of it.
const QString kCr = QStringLiteral("<CARRIAGE_RETURN/>");
// The ticket every window lists. Its number also has to match the first line of the ticket
// display, or the display counts as another ticket's, as the rows that change its last digit show.
const QString kTicket = QStringLiteral("1602401384756");
const QString kPassenger = QStringLiteral("CHEN/MEIHUA MS");
// This display entry is the first one the worksheet sends when it opens, before "*FF".
const QString kDisplayEntry = QStringLiteral("*TE/") + kTicket;

// Message texts of the test language file.
const QString kError = QStringLiteral("Error");
// The language file writes this message with #13#10, and it is expected to arrive with a real CR
// LF between its two sentences.
const QString kNoFare =
    QStringLiteral("No filed fare for this passenger.\r\nFile the new fare first.");
const QString kSelectSegment = QStringLiteral("Select a segment.");
const QString kAgreeFirst = QStringLiteral("Tick the agreement first.");
const QString kMsgPfc = QStringLiteral("Type the PFC details.");
const QString kMsgZp = QStringLiteral("Type the ZP details.");
const QString kFcWords = QStringLiteral("The fare calculation is too long.");

// The test language file in the program's ini form. Each message value is filled from a constant
// above, so prompt texts can be compared with those constants directly.
QString Language() {
    return QStringLiteral("[FmExchange]\r\nCaption=Exchange worksheet\r\n"
                          "[Const]\r\nError=%1\r\n"
                          "MsgNoFare=No filed fare for this passenger.#13#10File the new fare "
                          "first.\r\n"
                          "SelectSegment=%2\r\nExchangeIssue=%3\r\nMsgPFC=%4\r\nMsgZP=%5\r\n"
                          "MsgFCWords=%6\r\n")
        .arg(kError, kSelectSegment, kAgreeFirst, kMsgPfc, kMsgZp, kFcWords);
}

// The switches of the agent's country, Hong Kong: HKD with two decimals.
struct Switches {
    // The defaults give the fullest worksheet: refund grid, admin fee, rate filing and the
    // every-passenger button all on. The original-tax grid is editable, there is no passenger
    // menu, and an IT fare's collection and refund are not typed by the agent.
    bool refund = true;
    bool adminFee = true;
    bool roe = true;
    bool allPassengers = true;
    bool modOriTax = false;
    bool chgName = false;
    bool it = false;
};

// Placeholders are filled by number, not by where they stand in the text. IsIT holds %7, so the it
// switch is passed last to arg even though its key comes earlier.
QString Settings(const Switches& s) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("[System]\r\nLanguage=EN\r\nCountry=HK\r\n[Country]\r\nHK=Hong Kong\r\n"
                          "[HK]\r\nCurrency=HKD\r\nDecimal=2\r\nIsRefund=%1\r\nIsAdminFee=%2\r\n"
                          "IsROE=%3\r\nIsIssueAll=%4\r\nIsIT=%7\r\nIsModOriTax=%5\r\n"
                          "IsChgName=%6\r\n")
        .arg(flag(s.refund), flag(s.adminFee), flag(s.roe), flag(s.allPassengers),
             flag(s.modOriTax), flag(s.chgName), flag(s.it));
}

// ---- The host's screens ---------------------------------------------------------------------

// The old ticket: HKD 1000.00 with HK 120.00, YQ 50.00 and XY 10.00, paid in cash. An IT fare
// prints "IT" for the fare and the total, and no currency on the fare row.
QStringList TicketDisplay(bool itFare = false) {
    // Three blanks keep the fare row's columns where an HKD fare has them.
    const QString currency = itFare ? QStringLiteral("   ") : QStringLiteral("HKD");
    const QString fare = itFare ? QStringLiteral("IT") : QStringLiteral("1000.00");
    const QString total = itFare ? QStringLiteral("IT") : QStringLiteral("1180.00");
    // Index 8 of this list is the FARE row, and the tests that drop or change the fare row work on
    // that index. arg with a width right-aligns its value: the fare in 9 columns and each tax
    // amount in 8, so 120.00 prints as two blanks and 120.00 directly before its code.
    return {
        QStringLiteral("TKT: 160 2401 384756     NAME: CHEN/MEIHUA MS                   "),
        QStringLiteral(" ") + kCr,
        QStringLiteral("ISSUED: 02MAR26          FOP:CASH") + kCr,
        QStringLiteral("PSEUDO: 3TQ4  PLATING CARRIER: CX  ISO: HK  IATA: 34312345") + kCr,
        QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN") + kCr,
        QStringLiteral("   OPEN CX  465  V  16MAR TPEHKG  1545 OK VLOWHK             1") + kCr,
        QStringLiteral("   OPEN CX  402  V  23MAR HKGTPE  1605 OK VLOWHK             2") + kCr,
        QStringLiteral(" ") + kCr,
        QStringLiteral("FARE %1%2 TAX %3HK TAX %4YQ TAX %5XY")
                .arg(currency)
                .arg(fare, 9)
                .arg(QStringLiteral("120.00"), 8)
                .arg(QStringLiteral("50.00"), 8)
                .arg(QStringLiteral("10.00"), 8) +
            kCr,
        QStringLiteral("TOTAL HKD %1").arg(total, 8) + kCr,
        QStringLiteral("NONREF") + kCr,
        QStringLiteral("TPE CX HKG 64.10CX TPE 64.10NUC128.20END ROE7.80") + kCr,
        QStringLiteral("RLOC 1G Q7DKZ2    CX ZX8T9P                                     "),
    };
}

// A passenger row of the filed-fare display: full width, with an optional text in 49-63.
QString PassengerRow(const char* number, const char* name, const char* text = "") {
    // The passenger number and name start at column 1, an optional text starts at column 49, and
    // the row is padded to 64 characters with no line-end marker. The menu expected later cuts a
    // passenger at 48 characters, or at 31 when such a text is present.
    return Row({{1, QStringLiteral(" P") + QLatin1String(number) + QStringLiteral("  ") +
                        QLatin1String(name)},
                {49, QLatin1String(text)}})
        .leftJustified(64);
}

// The fare's last line carries its modifiers. The expected modifier text for fare 1 reads FCASH as
// FOP1=CASH, Z0 as COM=0, the two EB pieces as EDM1 and EDM2, and NR as NR=1.
QStringList FareBlock1() {
    return {QStringLiteral("FQ1  S1-3          28FEB26  3TQ4/AG    GUARANTEED") + kCr,
            PassengerRow("1", "CHEN/MEIHUA MS"),
            QStringLiteral("     HKD   1200.00                  TAX   185.50 TTL   1385.50") + kCr,
            PassengerRow("2", "LIN/CHIHHAO MR"),
            QStringLiteral("     HKD   1200.00                  TAX   185.50 TTL   1385.50") + kCr,
            QStringLiteral(" T  FCASH/Z0/EBNONREF*EBVALID ON CX ONLY/NR") + kCr};
}

// Fare 2 asks for the payment screen; the ticket's passenger is its second.
QStringList FareBlock2() {
    // P1 carries "CNN" at column 49, which is why its menu caption is cut at 31 characters. FMR
    // makes the reading send "*MR2/1", and Z5 is read as COM=5.
    return {QStringLiteral("FQ2  S1-2          28FEB26  3TQ4/AG    GUARANTEED") + kCr,
            PassengerRow("1", "LIN/CHENGEN MSTR", "CNN"),
            QStringLiteral("     HKD    700.00                  TAX   180.00 TTL    880.00") + kCr,
            PassengerRow("2", "CHEN/MEIHUA MS"),
            QStringLiteral("     HKD    900.00                  TAX   180.00 TTL   1080.00") + kCr,
            QStringLiteral(" T  FMR/Z5/EBNONREF") + kCr};
}

// Appended after the fare blocks and at the end of each manual-fare and tax page.
const QString kPrompt = QStringLiteral("<SOM/>");

QStringList FiledFares() {
    // The whole answer to "*FF": both fare blocks, then the prompt. The log check in the opening
    // test skips exactly this many lines.
    return FareBlock1() + FareBlock2() + QStringList{kPrompt};
}

// The passenger's name was corrected after the fares were filed: no fare lists the ticket's name.
const QString kCorrectedPassenger = QStringLiteral("CHEN/MEI HUA MS");

// The answer to "*MR2/1". Its first line, without the leading <SOM/>, becomes the FOP= modifier,
// and the CASH slot becomes FOP1. The dotted lines are empty slots.
QStringList PaymentScreen() {
    return {QStringLiteral("<SOM/>*MR TOTAL AMOUNT RECEIVABLE  HKD   1080.00") + kCr,
            QStringLiteral(" /F CASH") + QString(56, QLatin1Char('.')) + kCr,
            QStringLiteral(" /F ") + QString(59, QLatin1Char('.')) + kCr,
            QStringLiteral(" /F ") + QString(59, QLatin1Char('.')) + kCr};
}

// The header of the manual-fare page; the segment rows below are laid out to its columns.
const QString kSegmentHeader =
    QStringLiteral("X CTY CX FLT CL DATE  TIME ST FARE BASIS/TD   NVB   NVA   BAG SG");

// Columns: 1 the X mark, 3 the segment, 31 the fare basis with an optional designator after a
// slash, 47 NVB, 53 NVA, 59 baggage and 64 the segment number. A basis such as VLOWMO/CH25 is read
// as FB VLOWMO and TD CH25.
QString SegmentRow(const char* x, const char* segment, const char* basis, const char* nvb,
                   const char* nva, const char* bg, const char* no) {
    return Row({{1, QLatin1String(x)},
                {3, QLatin1String(segment)},
                {31, QLatin1String(basis)},
                {47, QLatin1String(nvb)},
                {53, QLatin1String(nva)},
                {59, QLatin1String(bg)},
                {64, QLatin1String(no)}});
}

// Fare 1: a flight, a surface sector, two flights (the last a connection), the destination.
const QString kFareCalcText =
    QStringLiteral("TPE CX HKG/-MFM NX TPE BR OSA 153.84NUC153.84END ROE7.80");
// Read as five table rows. The two-line ARNK entry and the bare destination line become rows that
// cannot be selected, the X in column 1 marks the third flight, and ".." under NVB reads as empty.
QStringList ManualFare1() {
    return {
        QStringLiteral("<SOM/>*FB1P1") + kCr,
        QStringLiteral("MANUAL FARE 1 PSGR 1 CHEN/MEIHUA MS") + kCr,
        kSegmentHeader,
        SegmentRow(" ", "TPE CX 465 V 16MAR  1545 OK", "VLOWHK", "16MAR", "16MAR", "20K", "1"),
        QStringLiteral("  HKG        ARNK") + kCr,
        SegmentRow(" ", "MFM NX 612 V 23MAR  1050 OK", "VLOWMO/CH25", "23MAR", "23MAR", "20K", "2"),
        SegmentRow("X", "TPE BR 132 V 24MAR  0800 OK", "VLOWJP", "..", "24MAR", "1PC", "3"),
        QStringLiteral("  KIX") + kCr,
        QStringLiteral("FC") + kCr,
        kFareCalcText + kCr,
        QStringLiteral("ENDORSEMENTS<SOM/>NONREF VALID ON CX ONLY") + kCr,
        kPrompt};
}

// Fare 2: the two flights of the old ticket under a child's designator.
QStringList ManualFare2() {
    // Read as three rows: two flights, each with TD CH25, and then the destination.
    return {
        QStringLiteral("<SOM/>*FB2P2") + kCr,
        QStringLiteral("MANUAL FARE 2 PSGR 2 CHEN/MEIHUA MS") + kCr,
        kSegmentHeader,
        SegmentRow(" ", "TPE CX 465 V 16MAR  1545 OK", "VLOWHK/CH25", "16MAR", "16MAR", "20K", "1"),
        SegmentRow(" ", "HKG CX 408 V 26MAR  2015 OK", "VLOWHK/CH25", "26MAR", "26MAR", "20K", "2"),
        QStringLiteral("  TPE") + kCr,
        QStringLiteral("FC") + kCr,
        QStringLiteral("TPE CX HKG 57.69CX TPE 57.69NUC115.38END ROE7.80") + kCr,
        kPrompt};
}

// One row of the tax page: four slots from `first` on, each an amount and a code ("..": free).
QString TaxRow(int first, const QList<std::pair<const char*, const char*>>& taxes) {
    // For first = 1 and HK 120.00, the slot number is right-aligned to 6, then the amount to 8,
    // then the code. That gives five blanks, 1, three blanks, 120.00, a blank and HK. Later slots
    // use width 3 for their number.
    QString row;
    for (int i = 0; i < 4; ++i) {
        // The given pair, or the free-slot pair once the list runs out; any taxes past the fourth
        // are ignored.
        const auto [amount, code] = i < taxes.size() ? taxes[i] : std::pair{"..", ".."};
        row += QStringLiteral("%1 %2 %3")
                   .arg(first + i, i == 0 ? 6 : 3)
                   .arg(QLatin1String(amount), 8)
                   .arg(QLatin1String(code), 2);
    }
    // Padded to the 64-character width of the other screen rows, with no line-end marker.
    return row.leftJustified(64);
}

// A full tax page has 20 slots over five rows starting at 1, 5, 9, 13 and 17, and only the first
// row holds taxes. The equivalent, PFC and TB1 fields are empty.
QStringList TaxScreen(const char* fare, const QList<std::pair<const char*, const char*>>& taxes,
                      const char* total) {
    return {QStringLiteral("<SOM/>*FBTAX") + kCr,
            QStringLiteral("FARE HKD %1 EQ ... %2").arg(QLatin1String(fare), 9).arg(u"..", 9) + kCr,
            QStringLiteral("TAX BREAKDOWN") + kCr,
            TaxRow(1, taxes),
            TaxRow(5, {}),
            TaxRow(9, {}),
            TaxRow(13, {}),
            TaxRow(17, {}),
            QStringLiteral("PFC ..") + kCr,
            QStringLiteral("TB1 ..") + kCr,
            QStringLiteral("TOTAL HKD %1").arg(QLatin1String(total), 9) + kCr,
            kPrompt};
}

// Fare 1 is HKD 1200.00: HK as before, YQ 10.00 more, AB new, XY no longer due.
QStringList TaxScreen1() {
    // The page adds up: 1200.00 + 120.00 + 60.00 + 5.5 = 1385.50. AB is printed as 5.5; the
    // worksheet shows it that way, while kNewTaxes files it as 5.50.
    return TaxScreen("1200.00", {{"120.00", "HK"}, {"60.00", "YQ"}, {"5.5", "AB"}}, "1385.50");
}
// Fare 2 is HKD 900.00 with the old taxes.
QStringList TaxScreen2() {
    // 900.00 + 120.00 + 50.00 + 10.00 = 1080.00, the amount the payment screen asks for. With the
    // old taxes unchanged, both the new-tax grid and the refund grid stay empty for this fare.
    return TaxScreen("900.00", {{"120.00", "HK"}, {"50.00", "YQ"}, {"10.00", "XY"}}, "1080.00");
}

// Used as the answer both to "IR" and to a successful "ER".
QStringList PnrDisplay() {
    return {QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 28FEB") + kCr,
            QStringLiteral(" 1.1CHEN/MEIHUA MS  2.1LIN/CHIHHAO MR") + kCr,
            QStringLiteral(" 1. CX  465 V  16MAR TPEHKG HK2  1545  1735  O*    MO    E") + kCr,
            QStringLiteral("** ELECTRONIC DATA EXISTS **  <SOM/>*HTE<TABSTOP/>") + kCr};
}

// A one-line answer, the form every refusal and plain reply takes here.
QStringList Message(const char* text) {
    return {QLatin1String(text) + kCr};
}

QStringList Accepted() {
    return Message("DATA ACCEPTED *");
}

// ---- Conversations ---------------------------------------------------------------------------

// The worksheet opens: the ticket's display fetched again, then the filed fares.
QStringList OpenSteps(const QStringList& display = TicketDisplay()) {
    // Step pairs an entry with its expected answer. The display is a parameter so that spoiled or
    // altered ticket displays can go through the same opening.
    return Step(kDisplayEntry, display) + Step(QStringLiteral("*FF"), FiledFares());
}

QStringList Fare1Steps() {
    // Fare 1 reads its block, its manual-fare page and its tax page, in that order.
    return Step(QStringLiteral("*FF1"), FareBlock1() + QStringList{kPrompt}) +
           Step(QStringLiteral("*FB1P1"), ManualFare1()) +
           Step(QStringLiteral("*FBTAX"), TaxScreen1());
}

QStringList Fare2Steps() {
    // Fare 2 sends the payment-screen entry between its block and its manual-fare page, because
    // its block carries FMR.
    return Step(QStringLiteral("*FF2"), FareBlock2() + QStringList{kPrompt}) +
           Step(QStringLiteral("*MR2/1"), PaymentScreen()) +
           Step(QStringLiteral("*FB2P2"), ManualFare2()) +
           Step(QStringLiteral("*FBTAX"), TaxScreen2());
}

// Expected entry lists kept in the order they are sent; tests concatenate them to compare with
// SentEntries.
const QStringList kOpenEntries{kDisplayEntry, QStringLiteral("*FF")};
const QStringList kFare1Entries{QStringLiteral("*FF1"), QStringLiteral("*FB1P1"),
                                QStringLiteral("*FBTAX")};
// One entry longer than fare 1's list because of the payment screen.
const QStringList kFare2Entries{QStringLiteral("*FF2"), QStringLiteral("*MR2/1"),
                                QStringLiteral("*FB2P2"), QStringLiteral("*FBTAX")};

// After the filing: received, and the transaction ended.
const QStringList kReceivedAndEnded{QStringLiteral("R.P"), QStringLiteral("ER")};

// Every tax slot of the manual fare cleared.
QString ClearedTaxes() {
    // The result is FBU followed by TAX1/ to TAX20/ joined with +, so all twenty slots are empty.
    // Each filing clears them all before the new taxes are written into their slots.
    QStringList pieces;
    for (int slot = 1; slot <= 20; ++slot)
        pieces << QStringLiteral("TAX%1/").arg(slot);
    return QStringLiteral("FBU") + pieces.join(QLatin1Char('+'));
}

// The rate the filing sends for fare 1 is the ROE7.80 at the end of its calculation.
const QString kRoe = QStringLiteral("FBUROE/7.80");
// Only the changes from the old ticket go here: YQ 10.00 and AB 5.50 in slots 1 and 2. HK is
// unchanged and XY is refunded.
const QString kNewTaxes = QStringLiteral("FBUTAX1/10.00YQ+TAX2/5.50AB");
// The filed calculation stops before the END ROE7.80 that the page's calculation ends with.
const QString kFiledCalc = QStringLiteral("FBUFC/TPE CX HKG/-MFM NX TPE BR OSA 153.84NUC153.84");
// Sent with nothing after the slash. One refusal row shows the host asking for exactly this entry.
const QString kTotals = QStringLiteral("FBUTTL/");

// The host's answer to an entry of the filing that it takes.
QStringList Taken(const QString& entry) {
    // The bankers' rate answer carries a RATE USD line whose number the filing reads. The refusal
    // rows show that a non-numeric rate there stops the filing.
    if (entry.startsWith(QLatin1String("FZS*")))
        return Step(entry, {QStringLiteral("BANKERS SELLING RATE") + kCr,
                            QStringLiteral("RATE USD0.128000 = 1 HKD HONG KONG DOLLAR") + kCr});
    // The filing entry gets its own acceptance text, and every other entry gets DATA ACCEPTED.
    if (entry.startsWith(QLatin1String("FBF")))
        return Step(entry, {QStringLiteral("MANUAL FARE FILED") + kCr,
                            QStringLiteral("FARE 1 PASSENGER 1") + kCr});
    return Step(entry, Accepted());
}

// The host takes every entry of the filing; then the booking is received and ended.
QStringList FilingSteps(const QStringList& entries) {
    // Builds the expected tail of a successful filing: each entry accepted, then R.P and ER in
    // that order.
    QStringList steps;
    for (const QString& entry : entries)
        steps += Taken(entry);
    return steps + Step(QStringLiteral("R.P"), Message("RECEIVED FROM - P")) +
           Step(QStringLiteral("ER"), PnrDisplay());
}

// ---- The window ------------------------------------------------------------------------------

// A main window over the transcript, the fixture ticket listed and chosen as the ticket load
// leaves it.
struct ExchangeWindow : AnsweringHostHolder, TestWindow {
    // AnsweringHostHolder is listed first among the bases. It is therefore built before
    // TestWindow, and its pending member exists when TestWindow takes it.
    explicit ExchangeWindow(const QStringList& transcript, const Switches& switches = {},
                            const QString& passenger = kPassenger)
        : AnsweringHostHolder(transcript),
          TestWindow(std::move(pending), Settings(switches), Language()) {
        main->LoadCountryProfile();
        // The given passenger is both listed and put in the selection, so a test can open with a
        // name that no filed fare holds.
        main->AddTicket({passenger + QLatin1Char(' ') + kTicket, kTicket, passenger});
        main->SelectTicket(0);
        DeskSelection& selection = main->Selection();
        selection.RecordLocator = QStringLiteral("Q7DKZ2");
        selection.SelectedTicketNo = kTicket;
        selection.SelectedPassenger = passenger;
    }

    // The replay behind the answering host, which the tests read through Mismatch, SentEntries and
    // AtEnd.
    const ReplayHost& Replay() const { return host->replay; }
    // Only prompts shown as errors; information boxes, warnings and menus are left out.
    QStringList Errors() const { return prompts.Texts(QStringLiteral("Error")); }

    // The exchange's hand-over, for a dialog built alone (a chain keeps its own).
    ExchangeHandOver handOver;
};

// ---- The agent's hands -----------------------------------------------------------------------

void Choose(TFmExchange& sheet, int index) {
    // QComboBox::setCurrentIndex does not emit activated, which Qt sends only for user choices.
    // The signal is emitted here so the worksheet's fare handler runs as it would for a pick by
    // the agent.
    sheet.cbFare->setCurrentIndex(index);
    emit sheet.cbFare->activated(index);
}

QModelIndex SegmentCell(const TFmExchange& sheet, int row, const QString& field) {
    // The column is looked up by field name, so the tests do not depend on the grid's column
    // order.
    return sheet.gdSegment->model()->index(row, sheet.tbSegment->FindFieldIndex(field));
}

// Types a cell of the segment grid; false when the grid refuses.
bool TypeSegment(TFmExchange& sheet, int row, const QString& field, const QString& text) {
    // setData returns false when the cell is refused, for example on a row the grid holds
    // read-only.
    return sheet.gdSegment->model()->setData(SegmentCell(sheet, row, field), text, Qt::EditRole);
}

// Types a cell of a tax grid (column 0 the code, 1 the amount).
bool TypeTax(TaxGrid* grid, int row, int column, const QString& text) {
    return grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole);
}

QStringList Column(const TFmExchange& sheet, const QString& field) {
    // Reads the table behind the grid: one value per record, including the rows that cannot be
    // selected.
    QStringList values;
    for (int row = 0; row < sheet.tbSegment->RecordCount(); ++row)
        values << sheet.tbSegment->TextAt(row, field);
    return values;
}

// A grid's filled rows as "code amount".
QStringList Filled(const TaxGrid* grid) {
    QStringList rows;
    // Padded grids hold 21 rows, so rows empty in both columns are skipped; a row with only one of
    // the two filled still counts.
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (!grid->Code(row).isEmpty() || !grid->Amount(row).isEmpty())
            rows << grid->Code(row) + QLatin1Char(' ') + grid->Amount(row);
    }
    return rows;
}

// A change the agent makes: a field typed, a segment cell typed (target "gdSegment"), or a
// tax cell typed (target "gdNewTax" or "gdOriTax", column 0 the code and 1 the amount).
struct Edit {
    QString target;
    int row = 0;
    QString field = {};
    QString text = {};
};

// Each edit goes by target name. The segment grid is matched by name, then any TaxGrid child, then
// a memo, then a line edit. For a tax grid the field holds the column number as text. A failed
// QVERIFY returns from Apply only, with the failure already recorded.
void Apply(TFmExchange& sheet, const QList<Edit>& edits) {
    for (const Edit& e : edits) {
        if (e.target == QLatin1String("gdSegment")) {
            QVERIFY(TypeSegment(sheet, e.row, e.field, e.text));
        } else if (auto* grid = sheet.findChild<TaxGrid*>(e.target)) {
            QVERIFY(TypeTax(grid, e.row, e.field.toInt(), e.text));
        } else if (auto* memo = sheet.findChild<QPlainTextEdit*>(e.target)) {
            memo->setPlainText(e.text);
        } else {
            auto* edit = sheet.findChild<QLineEdit*>(e.target);
            QVERIFY2(edit, qPrintable(e.target));
            edit->setText(e.text);
        }
    }
}

// A row of the original-tax grid typed by the agent.
struct OriginalRow {
    int row = 0;
    QString code = {};
    QString amount = {};
};

Edit Typed(const char* field, const QString& text) {
    // Line edits and memos use neither row nor field, so both keep their defaults.
    return {QLatin1String(field), 0, {}, text};
}
Edit Segment(int row, const char* field, const char* text) {
    return {QStringLiteral("gdSegment"), row, QLatin1String(field), QLatin1String(text)};
}
// A row of the new-tax grid typed: its code, then its amount.
QList<Edit> NewTax(int row, const char* code, const char* amount) {
    // The row is the grid row, which is one less than the tax slot it is filed in: row 2 is filed
    // as TAX3 and row 20 would be tax 21.
    return {{QStringLiteral("gdNewTax"), row, QStringLiteral("0"), QLatin1String(code)},
            {QStringLiteral("gdNewTax"), row, QStringLiteral("1"), QLatin1String(amount)}};
}

// A fare calculation of the given length, ending on no blank.
QString LongCalculation(int length) {
    // The 17-character unit repeated twenty times gives 340 characters. 256 = 15 × 17 + 1 ends on
    // T, 257 ends on P, and 251 = 14 × 17 + 13 ends on 6, so no length used here ends on a blank
    // that trimming would remove.
    return QStringLiteral("TPE CX HKG 76.92 ").repeated(20).left(length);
}

// The agent's side of the worksheet's reading: what it was told, and which entries had gone to
// the host by then.
struct NotedWorksheetAnswers final : WorksheetAnswers {
    // Keeps a reference to the conversation log, which must outlive it. Each call takes a snapshot
    // of the entries sent so far, so a test can show that the unread ticket was reported before
    // any entry went out.
    explicit NotedWorksheetAnswers(const LoggedConversation& host) : host_(host) {}
    void TicketUnread(const QString& display) override {
        unread.append(display);
        entriesWhenTold.append(host_.Entries());
    }
    QStringList unread;
    QList<QStringList> entriesWhenTold;

  private:
    const LoggedConversation& host_;
};

// The display as the ticket view holds it.
QString ViewOf(const QStringList& display) {
    // The CRLF-joined, cleaned form. The service tests hand this text to OpenWorksheet instead of
    // having it fetch the display.
    return CleanScreenText(display.join(QStringLiteral("\r\n")));
}

} // namespace

// These registrations let QTest data columns and QFETCH carry these types and lists of them.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(OriginalRow)
Q_DECLARE_METATYPE(Switches)

class TestExchange : public QObject {
    Q_OBJECT
  private slots:
    // opening
    void openReadsTheTicketAndListsTheFares();
    void noFareForThePassenger_data();
    void noFareForThePassenger();
    void otherPassengerReadsTheFareOnce();
    void originalTaxesShownWhole();
    // choosing a fare
    void chosenFareFillsTheWorksheet();
    void modifiersOfTheChosenFare_data();
    void modifiersOfTheChosenFare();
    void manualFareScreen_data();
    void manualFareScreen();
    // filing
    void filingSendsTheChanges_data();
    void filingSendsTheChanges();
    void refusalStopsTheFiling_data();
    void refusalStopsTheFiling();
    void checksSendNothing_data();
    void checksSendNothing();
    void secondActionWhileFilingDoesNothing_data();
    void secondActionWhileFilingDoesNothing();
    void fareCalcTypedOnOneLine_data();
    void fareCalcTypedOnOneLine();
    void fareCalcCountAndCheckAgree_data();
    void fareCalcCountAndCheckAgree();
    // the segment table and the amounts
    void copyColumn_data();
    void copyColumn();
    void surfaceRowMakesTheGridReadOnly();
    void fareDifference_data();
    void fareDifference();
    void taxTotalsFollowTheGrids();
    void itFareTypedByTheAgent_data();
    void itFareTypedByTheAgent();
    void openWithoutTicketsReadsNothing();
    // nothing filed from what was not read, or cannot be filed
    void nextFareStartsFromItsOwnScreens();
    void longTicketDesignatorKeptWhole();
    void unreadableScreenFilesNothing_data();
    void unreadableScreenFilesNothing();
    void figuresThatCannotBeFiled_data();
    void figuresThatCannotBeFiled();
    void transactionNotEndedStopsTheExchange();
    // the chain
    void chainPreparesTheWorksheet_data();
    void chainPreparesTheWorksheet();
    void chainTaxList_data();
    void chainTaxList();
    void chainOriginalTaxOutOfRange();
    // the worksheet's reading without a window
    void serviceOpensTheWorksheet();
    void serviceTellsAnUnreadTicketFirst_data();
    void serviceTellsAnUnreadTicketFirst();
    void serviceReadsTheChosenFare_data();
    void serviceReadsTheChosenFare();
    void serviceFilesTheWorksheet_data();
    void serviceFilesTheWorksheet();
};

// ---- opening ---------------------------------------------------------------------------------

void TestExchange::openReadsTheTicketAndListsTheFares() {
    // Opening alone, with no fare chosen: what the display fills in, what stays empty, and what
    // the log records.
    ExchangeWindow w(OpenSteps());
    TFmExchange sheet(*w.main, w.handOver);
    // Taken before show, so only the lines the opening writes are compared below.
    const qsizetype logBefore = w.main->FmLog()->Lines().size();
    sheet.show();

    // An empty mismatch together with these entries means the opening sent the display entry and
    // "*FF", in that order, and nothing else.
    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries);
    QVERIFY(w.prompts.shown.isEmpty());

    // The ticket as its display shows it.
    QCOMPARE(sheet.edPassenger->text(), kPassenger);
    QCOMPARE(sheet.edTickerNo->text(), kTicket);
    QCOMPARE(sheet.edFOP->text(), QStringLiteral("CASH"));
    QCOMPARE(w.handOver.OriginalFop, QStringLiteral("CASH"));
    QCOMPARE(sheet.edOldFareCur->text(), QStringLiteral("HKD"));
    QCOMPARE(sheet.edFarePaid->text(), QStringLiteral("1000.00"));
    QCOMPARE(sheet.edOldEqvCur->text(), QString());
    QCOMPARE(sheet.edOldEqvFare->text(), QString());
    QVERIFY(!w.handOver.FarePaidIsText);
    QCOMPARE(Filled(sheet.gdOriTax),
             (QStringList{QStringLiteral("HK 120.00"), QStringLiteral("YQ 50.00"),
                          QStringLiteral("XY 10.00")}));
    // Three taxes are read, and the grid is padded to 21 rows because it is editable. With
    // read-only original taxes, the chain test finds 3 rows.
    QCOMPARE(sheet.gdOriTax->rowCount(), 21); // editable: padded
    // The panel fields are indexed from 0 in reading order, so index 1 holds YQ and index 3, past
    // the three taxes, is empty.
    QCOMPARE(sheet.edTax[1]->text(), QStringLiteral("50.00"));
    QCOMPARE(sheet.edTaxCode[1]->text(), QStringLiteral("YQ"));
    QCOMPARE(sheet.edTax[3]->text(), QString());
    // Until a fare is chosen the new fare has no currency, so the whole old fare shows as refund.
    QCOMPARE(sheet.edRefund->text(), QStringLiteral("1000.00"));
    QCOMPARE(sheet.edColl->text(), QString());

    // The ticket's passenger is in both filed fares; no fare is chosen yet.
    QCOMPARE(sheet.cbFare->count(), 2);
    QCOMPARE(sheet.cbFare->itemText(0), QStringLiteral("1"));
    QCOMPARE(sheet.cbFare->itemText(1), QStringLiteral("2"));
    QCOMPARE(sheet.cbFare->ItemValues(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // -1 until a fare is picked, which is why no fare entry has been sent yet.
    QCOMPARE(sheet.cbFare->currentIndex(), -1);
    QCOMPARE(sheet.tbSegment->RecordCount(), 0);
    QCOMPARE(sheet.gdNewTax->rowCount(), 0);
    QCOMPARE(sheet.gdRefoundTax->rowCount(), 0);
    QCOMPARE(sheet.edROE->text(), QString());
    QCOMPARE(sheet.RoeAtOpen, QString());
    // The passenger-menu button stays hidden because the country's switch for it is off by
    // default.
    QVERIFY(!sheet.BtnName->isVisible());
    QVERIFY(sheet.BtnOk2->isVisible());
    QVERIFY(sheet.edROE->isVisible());
    // The ticket view holds the display fetched for the worksheet.
    QVERIFY(w.main->TicketView().startsWith(QLatin1String("TKT: 160 2401 384756")));
    // The original taxes in a panel of their own, on request.
    QVERIFY(!sheet.PnTaxs->isVisible());
    sheet.BtnExpand->click();
    QVERIFY(sheet.PnTaxs->isVisible());
    sheet.BtnClose->click();
    QVERIFY(!sheet.PnTaxs->isVisible());

    // Each passenger row of "*FF" logs its name and the ticket's passenger.
    const QStringList log = w.main->FmLog()->Lines().mid(logBefore);
    // The entry is logged as >*FF, followed by one line for each line of its answer. Skipping
    // those leaves the two lines for each of the four passenger rows, in row order.
    const qsizetype fares = log.indexOf(QStringLiteral(">*FF"));
    QVERIFY(fares >= 0);
    const QStringList afterFares = log.mid(fares + 1 + FiledFares().size());
    QCOMPARE(afterFares,
             (QStringList{kPassenger, kPassenger, QStringLiteral("LIN/CHIHHAO MR"), kPassenger,
                          QStringLiteral("LIN/CHENGEN MSTR"), kPassenger, kPassenger, kPassenger}));
}

void TestExchange::noFareForThePassenger_data() {
    QTest::addColumn<bool>("chgName");
    QTest::addColumn<QString>("menuChoice");
    QTest::addColumn<QStringList>("fareSteps");
    QTest::addColumn<QStringList>("fareEntries");
    QTest::addColumn<QString>("passengerShown");
    QTest::addColumn<QStringList>("fares");

    // Passengers as listed: the first 48 columns, or 31 beside a text in columns 49-63.
    const QString fare2Passenger2 = QStringLiteral("2 -  P2  CHEN/MEIHUA MS").leftJustified(4 + 48);
    // Without the menu switch no menu opens, the corrected name stays, and no fare is listed.
    QTest::newRow("country without the passenger menu")
        << false << QString() << QStringList() << QStringList() << kCorrectedPassenger
        << QStringList();
    QTest::newRow("menu left without a choice")
        << true << QString() << QStringList() << QStringList() << kCorrectedPassenger
        << QStringList();
    // The chosen caption is fare 2's second passenger, so fare 2 is read with passenger 2. The
    // name shown is the part of the caption after " P2  ": 48 - 5 = 43 characters wide, trailing
    // blanks kept.
    QTest::newRow("passenger chosen from the menu")
        << true << fare2Passenger2 << Fare2Steps() << kFare2Entries
        << kPassenger.leftJustified(48 - 5) << QStringList{QStringLiteral("2")};
}

void TestExchange::noFareForThePassenger() {
    QFETCH(bool, chgName);
    QFETCH(QString, menuChoice);
    QFETCH(QStringList, fareSteps);
    QFETCH(QStringList, fareEntries);
    QFETCH(QString, passengerShown);
    QFETCH(QStringList, fares);

    Switches switches;
    switches.chgName = chgName;
    // kCorrectedPassenger has a blank inside the given name, so no passenger row matches it and
    // the no-fare warning comes up.
    ExchangeWindow w(OpenSteps() + fareSteps, switches, kCorrectedPassenger);
    // Queued before show, because the menu opens during show.
    if (!menuChoice.isEmpty())
        w.prompts.menuChoices << menuChoice;
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();

    QCOMPARE(w.Replay().Mismatch(), QString());
    // fareEntries is empty for the rows with no choice, so only the opening's entries went out.
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + fareEntries);
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Warning")), QStringList{kNoFare});
    QCOMPARE(sheet.BtnName->isVisible(), chgName);
    if (chgName) {
        // The menu lists every passenger of every fare.
        const QStringList captions{
            QStringLiteral("1 -  P1  CHEN/MEIHUA MS").leftJustified(4 + 48),
            QStringLiteral("1 -  P2  LIN/CHIHHAO MR").leftJustified(4 + 48),
            QStringLiteral("2 -  P1  LIN/CHENGEN MSTR").leftJustified(4 + 31),
            QStringLiteral("2 -  P2  CHEN/MEIHUA MS").leftJustified(4 + 48)};
        // All four captions come in one menu text, joined with line feeds.
        QCOMPARE(w.prompts.Texts(QStringLiteral("Menu")),
                 QStringList{captions.join(QLatin1Char('\n'))});
    } else {
        QCOMPARE(w.prompts.Texts(QStringLiteral("Menu")), QStringList());
    }
    QCOMPARE(sheet.edPassenger->text(), passengerShown);
    QStringList listed;
    for (int i = 0; i < sheet.cbFare->count(); ++i)
        listed << sheet.cbFare->itemText(i);
    QCOMPARE(listed, fares);
    // The main window's passenger stays the ticket's.
    QCOMPARE(w.main->Selection().SelectedPassenger, kCorrectedPassenger);
    if (fares.isEmpty()) {
        QCOMPARE(sheet.tbSegment->RecordCount(), 0);
        return;
    }
    // The menu's passenger is the fare's second: the fare is read with that number, while the
    // worksheet still opens, so the rate read counts as the one at opening.
    QCOMPARE(sheet.cbFare->ItemValues(), QStringList{QStringLiteral("2")});
    QCOMPARE(w.handOver.SelectedFareValue, QStringLiteral("2"));
    QCOMPARE(sheet.tbSegment->RecordCount(), 3);
    QCOMPARE(sheet.edNewFare->text(), QStringLiteral("900.00"));
    QCOMPARE(sheet.RoeAtOpen, QStringLiteral("7.80"));
}

// The agent picks passengers from the menu one after the other: each choice reads that fare
// once, entry by entry.
void TestExchange::otherPassengerReadsTheFareOnce() {
    Switches switches;
    switches.chgName = true;
    // The transcript holds fare 2 before fare 1 because the menu choices below come in that order.
    ExchangeWindow w(OpenSteps() + Fare2Steps() + Fare1Steps(), switches, kCorrectedPassenger);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show(); // the menu opens at once and is left without a choice
    QVERIFY(sheet.BtnName->isVisible());

    // Each click opens the menu again and takes the next queued caption.
    w.prompts.menuChoices << QStringLiteral("2 -  P2  CHEN/MEIHUA MS").leftJustified(4 + 48);
    sheet.BtnName->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare2Entries);
    QCOMPARE(sheet.edNewFare->text(), QStringLiteral("900.00"));

    w.prompts.menuChoices << QStringLiteral("1 -  P1  CHEN/MEIHUA MS").leftJustified(4 + 48);
    sheet.BtnName->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare2Entries + kFare1Entries);
    QCOMPARE(sheet.cbFare->currentText(), QStringLiteral("1"));
    QCOMPARE(w.handOver.SelectedFareValue, QStringLiteral("1"));
    QCOMPARE(sheet.edNewFare->text(), QStringLiteral("1200.00"));
    // Three menus: one at opening, left without a choice, and one for each click.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Menu")).size(), 3);
}

// A tax amount longer than the panel's fields take from the agent shows whole there.
void TestExchange::originalTaxesShownWhole() {
    QStringList display = TicketDisplay();
    // The replacement keeps the 8-column width of the tax slot, so only the amount's length
    // differs.
    for (QString& line : display)
        line.replace(QStringLiteral("  120.00HK"), QStringLiteral(" 1234.50HK"));
    ExchangeWindow w(OpenSteps(display));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();

    QCOMPARE(w.Replay().Mismatch(), QString());
    // The grid and the panel field both keep the amount whole.
    QCOMPARE(Filled(sheet.gdOriTax).value(0), QStringLiteral("HK 1234.50"));
    QCOMPARE(sheet.edTax[0]->text(), QStringLiteral("1234.50"));
    QCOMPARE(sheet.edTaxCode[0]->text(), QStringLiteral("HK"));
}

// ---- choosing a fare -------------------------------------------------------------------------

void TestExchange::chosenFareFillsTheWorksheet() {
    ExchangeWindow w(OpenSteps() + Fare1Steps());
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries);
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(w.handOver.SelectedFareValue, QStringLiteral("1"));

    // The segments: flights selectable, the surface sector and the destination not.
    const QString none;
    // 1 marks a segment that can be selected and - one that cannot: the ARNK line and the
    // destination.
    QCOMPARE(Column(sheet, QStringLiteral("isSel")),
             (QStringList{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("1"),
                          QStringLiteral("1"), QStringLiteral("-")}));
    QCOMPARE(Column(sheet, QStringLiteral("Segment")),
             (QStringList{QStringLiteral("TPE CX 465 V 16MAR  1545 OK"),
                          QStringLiteral("HKG        ARNK"),
                          QStringLiteral("MFM NX 612 V 23MAR  1050 OK"),
                          QStringLiteral("TPE BR 132 V 24MAR  0800 OK"), QStringLiteral("KIX")}));
    QCOMPARE(Column(sheet, QStringLiteral("X")),
             (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                          QStringLiteral("X"), QStringLiteral(" ")}));
    // The basis is split at its slash: VLOWMO/CH25 gives FB VLOWMO here and TD CH25 below.
    QCOMPARE(Column(sheet, QStringLiteral("FB")),
             (QStringList{QStringLiteral("VLOWHK"), none, QStringLiteral("VLOWMO"),
                          QStringLiteral("VLOWJP"), none}));
    QCOMPARE(Column(sheet, QStringLiteral("TD")),
             (QStringList{none, none, QStringLiteral("CH25"), none, none}));
    // The ".." in the page's NVB column is read as empty.
    QCOMPARE(Column(sheet, QStringLiteral("NVB")),
             (QStringList{QStringLiteral("16MAR"), none, QStringLiteral("23MAR"), none, none}));
    QCOMPARE(Column(sheet, QStringLiteral("NVA")),
             (QStringList{QStringLiteral("16MAR"), none, QStringLiteral("23MAR"),
                          QStringLiteral("24MAR"), none}));
    QCOMPARE(Column(sheet, QStringLiteral("BG")),
             (QStringList{QStringLiteral("20K"), none, QStringLiteral("20K"), QStringLiteral("1PC"),
                          none}));
    QCOMPARE(
        Column(sheet, QStringLiteral("NO")),
        (QStringList{QStringLiteral("1"), none, QStringLiteral("2"), QStringLiteral("3"), none}));
    // The originals are kept beside the values the agent may change.
    QCOMPARE(Column(sheet, QStringLiteral("TD_O")), Column(sheet, QStringLiteral("TD")));
    QCOMPARE(Column(sheet, QStringLiteral("NVB_O")), Column(sheet, QStringLiteral("NVB")));
    // Unlike the X column, the destination's kept X is empty, not a blank.
    QCOMPARE(Column(sheet, QStringLiteral("X_O")),
             (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                          QStringLiteral("X"), none}));

    // The fare calculation and its rate.
    QCOMPARE(sheet.edFC->toPlainText(), kFareCalcText);
    QCOMPARE(sheet.edFC_BAK->toPlainText(), kFareCalcText);
    // The count is the text's length while it holds no line break.
    QCOMPARE(sheet.lbFCStatus->text(), QString::number(kFareCalcText.size()));
    QCOMPARE(sheet.edROE->text(), QStringLiteral("7.80"));
    // A line break counts two, as the host counts it.
    sheet.edFC->setPlainText(QStringLiteral("TPE CX\nHKG"));
    QCOMPARE(sheet.lbFCStatus->text(), QStringLiteral("11"));
    // Put back so the rest of the test sees the page's calculation.
    sheet.edFC->setPlainText(kFareCalcText);

    // The new fare and what is left to collect and to refund.
    QCOMPARE(sheet.edNewFareCur->text(), QStringLiteral("HKD"));
    QCOMPARE(sheet.edNewFare->text(), QStringLiteral("1200.00"));
    QCOMPARE(sheet.edEqvFareCur->text(), QString());
    QCOMPARE(sheet.edEqvFare->text(), QString());
    QCOMPARE(sheet.FiledNewFare, QStringLiteral("1200.00"));
    QCOMPARE(sheet.FiledEquivFare, QString());
    // The tax page's YQ 60.00 less the old 50.00 gives 10.00, and AB keeps the page's 5.5 here.
    QCOMPARE(Filled(sheet.gdNewTax),
             (QStringList{QStringLiteral("YQ 10.00"), QStringLiteral("AB 5.5")}));
    QCOMPARE(sheet.gdNewTax->rowCount(), 21);
    QCOMPARE(Filled(sheet.gdRefoundTax), QStringList{QStringLiteral("XY 10.00")});
    QCOMPARE(sheet.gdRefoundTax->rowCount(), 21);
    // 1200.00 - 1000.00 = 200.00 to collect, so there is nothing to refund.
    QCOMPARE(sheet.edColl->text(), QStringLiteral("200.00"));
    QCOMPARE(sheet.edAddColl->text(), QStringLiteral("200.00"));
    QCOMPARE(sheet.edRefund->text(), QString());
    // New taxes 10.00 + 5.5 = 15.50. With the 200.00 collected the total is 215.50, and the
    // refunded XY 10.00 is totalled on its own.
    QCOMPARE(sheet.edAddTax->text(), QStringLiteral("15.50"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("215.50"));
    QCOMPARE(sheet.edTotalRefoundTax->text(), QStringLiteral("10.00"));
    QVERIFY(!sheet.cbAddPFC->isChecked());
    QVERIFY(!sheet.cbDelPFC->isChecked());
}

void TestExchange::modifiersOfTheChosenFare_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("passengerNo");
    QTest::addColumn<QString>("modifiers");

    // Fare 1's modifier line is read as pieces: form of payment, commission, two endorsement lines
    // and NR. The OLD=1 set before choosing is gone from the result.
    QTest::newRow("fare 1") << 0 << Fare1Steps() << kFare1Entries << QStringLiteral("1")
                            << QStringLiteral("FOP1=CASH\r\nCOM=0\r\nEDM1=NONREF\r\n"
                                              "EDM2=VALID ON CX ONLY\r\nNR=1\r\n");
    // FMR: the payment screen of the fare's first passenger, read where the item stands.
    QTest::newRow("fare 2, payment screen")
        << 1 << Fare2Steps() << kFare2Entries << QStringLiteral("2")
        << QStringLiteral("FOP=*MR TOTAL AMOUNT RECEIVABLE  HKD   1080.00\r\nFOP1=CASH\r\n"
                          "COM=5\r\nEDM1=NONREF\r\n");
}

// The hand-over's modifiers are preset, then a fare is picked. The result must be exactly that
// fare's modifiers, and no prompt may appear.
void TestExchange::modifiersOfTheChosenFare() {
    QFETCH(int, index);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, entries);
    QFETCH(QString, passengerNo);
    QFETCH(QString, modifiers);

    ExchangeWindow w(OpenSteps() + steps);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    // Set before the choice, so the comparison shows that choosing a fare replaces the modifiers
    // rather than adding to them.
    w.handOver.ExchangeModifiers = QStringLiteral("OLD=1\r\n");
    Choose(sheet, index);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + entries);
    QCOMPARE(w.handOver.SelectedFareValue, passengerNo);
    QCOMPARE(w.handOver.ExchangeModifiers, modifiers);
    QVERIFY(w.prompts.shown.isEmpty());
}

// A second fare is chosen after the first: the host still holds the first fare's manual-fare
// screen.
void TestExchange::manualFareScreen_data() {
    QTest::addColumn<QStringList>("screenSteps");
    QTest::addColumn<QStringList>("screenEntries");
    QTest::addColumn<QString>("refusal"); // empty: the screen came

    const QString entry = QStringLiteral("*FB2P2");
    const QStringList exists = Message("MANUAL FARES SCREEN ALREADY EXISTS");
    // The host still holds fare 1's page, so IR drops it, the page is asked for again and then
    // read.
    QTest::newRow("open screen ignored, then opened")
        << Step(entry, exists) + Step(QStringLiteral("IR"), PnrDisplay()) +
               Step(entry, ManualFare2()) + Step(QStringLiteral("*FBTAX"), TaxScreen2())
        << QStringList{entry, QStringLiteral("IR"), entry, QStringLiteral("*FBTAX")} << QString();
    // The page is still held after IR, so there is no third try. The refusal text is kept with its
    // line-end marker and a CRLF.
    QTest::newRow("still open after the ignore")
        << Step(entry, exists) + Step(QStringLiteral("IR"), PnrDisplay()) + Step(entry, exists)
        << QStringList{entry, QStringLiteral("IR"), entry}
        << QStringLiteral("MANUAL FARES SCREEN ALREADY EXISTS<CARRIAGE_RETURN/>\r\n");
    // A plain refusal is followed by no IR.
    QTest::newRow("refused") << Step(entry, Message("PASSENGER NOT IN FILED FARE"))
                             << QStringList{entry}
                             << QStringLiteral("PASSENGER NOT IN FILED FARE<CARRIAGE_RETURN/>\r\n");
}

void TestExchange::manualFareScreen() {
    QFETCH(QStringList, screenSteps);
    QFETCH(QStringList, screenEntries);
    QFETCH(QString, refusal);

    const QStringList beforeScreen =
        Step(QStringLiteral("*FF2"), FareBlock2() + QStringList{kPrompt}) +
        Step(QStringLiteral("*MR2/1"), PaymentScreen());
    // Fare 2's block and payment entries are read before its manual-fare page, so the modifiers
    // come from fare 2 even when the page is refused.
    ExchangeWindow w(OpenSteps() + Fare1Steps() + beforeScreen + screenSteps);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    Choose(sheet, 1);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    const QStringList beforeScreenEntries{QStringLiteral("*FF2"), QStringLiteral("*MR2/1")};
    QCOMPARE(w.Replay().SentEntries(),
             kOpenEntries + kFare1Entries + beforeScreenEntries + screenEntries);
    // The modifiers are the second fare's either way.
    QVERIFY(w.handOver.ExchangeModifiers.startsWith(QLatin1String("FOP=*MR")));
    if (refusal.isEmpty()) {
        QCOMPARE(w.Errors(), QStringList());
        // Fare 2's three rows replace fare 1's five: both flights carry CH25, and the destination
        // carries none.
        QCOMPARE(Column(sheet, QStringLiteral("TD")),
                 (QStringList{QStringLiteral("CH25"), QStringLiteral("CH25"), QString()}));
        QCOMPARE(sheet.edNewFare->text(), QStringLiteral("900.00"));
        // Old 1000.00 against new 900.00 leaves 100.00 to refund and no collection.
        QCOMPARE(sheet.edRefund->text(), QStringLiteral("100.00"));
        QCOMPARE(sheet.edColl->text(), QString());
        QCOMPARE(Filled(sheet.gdNewTax), QStringList());
        QCOMPARE(Filled(sheet.gdRefoundTax), QStringList());
        return;
    }
    // The error box; nothing of the first fare stands beside the second fare's number.
    QCOMPARE(w.Errors(),
             QStringList{kError + QStringLiteral(": ") + kNoFare + QLatin1Char('\r') + refusal});
    QCOMPARE(sheet.cbFare->currentText(), QStringLiteral("2"));
    QCOMPARE(sheet.tbSegment->RecordCount(), 0);
    QCOMPARE(sheet.edFC->toPlainText(), QString());
    QCOMPARE(Filled(sheet.gdNewTax), QStringList());
    QCOMPARE(Filled(sheet.gdRefoundTax), QStringList());
    // Issuing now files nothing.
    sheet.cbAgree->setChecked(true);
    // The click finds nothing read for fare 2 and says so in a second box, and AtEnd shows that no
    // entry went out.
    sheet.BtnOk1->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Errors().size(), 2);
    QVERIFY2(w.Errors().last().contains(QLatin1String("filed fare 2")),
             qPrintable(w.Errors().last()));
    QVERIFY(sheet.result() != QDialog::Accepted);
}

// ---- filing ----------------------------------------------------------------------------------

void TestExchange::filingSendsTheChanges_data() {
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("filing"); // from the first update to the filing
    QTest::addColumn<QString>("totalValue");
    QTest::addColumn<QString>("equivFare");
    QTest::addColumn<QString>("equivCurrency");

    const Switches hk;
    Switches noRate;
    noRate.roe = false;
    const QString paid = QStringLiteral("HKD1010.00"); // 1000.00 paid + 10.00 refundable tax
    // FBF files for the chosen passenger, as against FBFALL for every passenger below.
    const QString fbf = QStringLiteral("FBF");

    // The rate read with the fare is filed: nothing was read while the worksheet opened.
    QTest::newRow("nothing changed")
        << hk << QList<Edit>{} << false
        << QStringList{kRoe, ClearedTaxes(), kNewTaxes, kFiledCalc, kTotals, fbf} << paid
        << QString() << QString();
    // With the rate switch off, no ROE entry is sent and the other entries keep their order.
    QTest::newRow("nothing changed, no rate in this country")
        << noRate << QList<Edit>{} << false
        << QStringList{ClearedTaxes(), kNewTaxes, kFiledCalc, kTotals, fbf} << paid << QString()
        << QString();
    // BtnOk2 differs only in the filing entry: FBFALL instead of FBF.
    QTest::newRow("every passenger (BtnOk2)")
        << hk << QList<Edit>{} << true
        << QStringList{kRoe,       ClearedTaxes(), kNewTaxes,
                       kFiledCalc, kTotals,        QStringLiteral("FBFALL")}
        << paid << QString() << QString();
    // In the old fare's currency the amount is written with the country's decimals.
    QTest::newRow("new fare typed") << hk << QList<Edit>{Typed("edNewFare", QStringLiteral("1500"))}
                                    << false << QStringList{QStringLiteral("FBUFARE/HKD1500.00"),
                                                            kRoe,
                                                            ClearedTaxes(),
                                                            kNewTaxes,
                                                            kFiledCalc,
                                                            kTotals,
                                                            fbf}
                                    << paid << QString() << QString();
    // The equivalent is sent before the rate, as typed (4620, with no decimals added), and handed
    // on together with its currency.
    QTest::newRow("equivalent typed") << hk
                                      << QList<Edit>{Typed("edEqvFareCur", QStringLiteral("TWD")),
                                                     Typed("edEqvFare", QStringLiteral("4620"))}
                                      << false << QStringList{QStringLiteral("FBUEQ/TWD4620"),
                                                              kRoe,
                                                              ClearedTaxes(),
                                                              kNewTaxes,
                                                              kFiledCalc,
                                                              kTotals,
                                                              fbf}
                                      << paid << QStringLiteral("4620") << QStringLiteral("TWD");
    // The typed rate takes the place of the one read, in the same position.
    QTest::newRow("rate changed") << hk << QList<Edit>{Typed("edROE", QStringLiteral("7.75"))}
                                  << false << QStringList{QStringLiteral("FBUROE/7.75"),
                                                          ClearedTaxes(),
                                                          kNewTaxes,
                                                          kFiledCalc,
                                                          kTotals,
                                                          fbf}
                                  << paid << QString() << QString();
    // Segment after segment: X mark (on the number before), fare basis, designator, NVB, NVA,
    // baggage. The first row's X mark is never filed.
    QTest::newRow("segments changed")
        << hk
        << QList<Edit>{Segment(0, "X", "O"), Segment(2, "NVA", "25MAR"),
                       Segment(2, "FB", "VLOWMO1"), Segment(3, "X", "O"), Segment(3, "BG", "2PC")}
        << false
        << QStringList{kRoe,       ClearedTaxes(),
                       kNewTaxes,  QStringLiteral("FBUFB2/VLOWMO1+NVA2/25MAR+X2/O+BG3/2PC"),
                       kFiledCalc, kTotals,
                       fbf}
        << paid << QString() << QString();
    // Grid row 2 is segment 2, so emptying its TD sends TD2/ with nothing after it. In the row
    // above, rows 2 and 3 give NVA2, FB2 and BG3, row 3's mark goes out as X2/O, and row 0's X is
    // not sent.
    QTest::newRow("a value emptied clears the host's field")
        << hk << QList<Edit>{Segment(2, "TD", "")} << false
        << QStringList{kRoe,       ClearedTaxes(), kNewTaxes, QStringLiteral("FBUTD2/"),
                       kFiledCalc, kTotals,        fbf}
        << paid << QString() << QString();
    // The tax slot is the grid row's: an emptied row leaves a gap.
    QTest::newRow("new tax row emptied")
        << hk << QList<Edit>{{QStringLiteral("gdNewTax"), 0, QStringLiteral("1"), QString()}}
        << false << QStringList{kRoe,       ClearedTaxes(), QStringLiteral("FBUTAX2/5.50AB"),
                                kFiledCalc, kTotals,        fbf}
        << paid << QString() << QString();
    // In another currency the fare needs its equivalent in the currency paid.
    QTest::newRow("new fare typed in another currency")
        << hk
        << QList<Edit>{Typed("edNewFareCur", QStringLiteral("USD")),
                       Typed("edNewFare", QStringLiteral("150")),
                       Typed("edEqvFareCur", QStringLiteral("HKD")),
                       Typed("edEqvFare", QStringLiteral("1170.00"))}
        << false
        << QStringList{QStringLiteral("FBUFARE/USD150"),
                       QStringLiteral("FBUEQ/HKD1170.00"),
                       kRoe,
                       ClearedTaxes(),
                       kNewTaxes,
                       kFiledCalc,
                       kTotals,
                       fbf}
        << paid << QStringLiteral("1170.00") << QStringLiteral("HKD");
    // An EXEMPT amount is filed as EXEMPT, a dash and the code, in the row's slot: row 2 is TAX3.
    QTest::newRow("exempt tax")
        << hk << NewTax(2, "XY", "EXEMPT") << false
        << QStringList{kRoe,
                       ClearedTaxes(),
                       QStringLiteral("FBUTAX1/10.00YQ+TAX2/5.50AB+TAX3/EXEMPT-XY"),
                       kFiledCalc,
                       kTotals,
                       fbf}
        << paid << QString() << QString();
    // The old ticket's PFC and ZP taxes, typed in by the agent, are not on the new fare: their
    // details are removed, and they are refunded.
    QTest::newRow("PFC and ZP of the old ticket removed")
        << hk
        << QList<Edit>{{QStringLiteral("gdOriTax"), 3, QStringLiteral("0"), QStringLiteral("XF")},
                       {QStringLiteral("gdOriTax"), 3, QStringLiteral("1"), QStringLiteral("4.50")},
                       {QStringLiteral("gdOriTax"), 4, QStringLiteral("0"), QStringLiteral("ZP")},
                       {QStringLiteral("gdOriTax"), 4, QStringLiteral("1"), QStringLiteral("5.2")}}
        << false
        << QStringList{kRoe,
                       ClearedTaxes(),
                       kNewTaxes,
                       kFiledCalc,
                       QStringLiteral("FBUPFC/"),
                       QStringLiteral("FBUTB1/"),
                       kTotals,
                       fbf}
        << QStringLiteral("HKD1019.70") << QString() << QString();
    // The fee is taken off the value handed on: 1000.00 + 10.00 - 50.00 = 960.00. In the row
    // above, the refunded XF 4.50 and ZP 5.2 raise it instead: 1000.00 + 10.00 + 4.50 + 5.20 =
    // 1019.70.
    QTest::newRow("admin fee") << hk << QList<Edit>{Typed("edFee", QStringLiteral("50.00"))}
                               << false << QStringList{kRoe,       ClearedTaxes(), kNewTaxes,
                                                       kFiledCalc, kTotals,        fbf}
                               << QStringLiteral("HKD960.00") << QString() << QString();
    // 256 characters is the most the filing takes, and the typed calculation is filed whole in
    // place of kFiledCalc.
    QTest::newRow("fare calculation of 256 characters")
        << hk << QList<Edit>{Typed("edFC", LongCalculation(256))} << false
        << QStringList{kRoe,      ClearedTaxes(),
                       kNewTaxes, QStringLiteral("FBUFC/") + LongCalculation(256),
                       kTotals,   fbf}
        << paid << QString() << QString();
    // A PFC tax typed in by the agent: the rate of the country's currency is checked first.
    QTest::newRow("PFC tax added")
        << hk << NewTax(2, "XF", "4.5") + QList<Edit>{Typed("edPFC", QStringLiteral("SFO4.5"))}
        << false
        << QStringList{kRoe,
                       ClearedTaxes(),
                       QStringLiteral("FBUTAX1/10.00YQ+TAX2/5.50AB+TAX3/4.50XF"),
                       kFiledCalc,
                       QStringLiteral("FZS*HK"),
                       QStringLiteral("FBUPFC/SFO4.5"),
                       kTotals,
                       fbf}
        << paid << QString() << QString();
}

// A fare is chosen, the row's edits applied, the agreement ticked, then the row's button clicked.
// The filing must run to its end, close the worksheet as accepted and hand over the row's values.
void TestExchange::filingSendsTheChanges() {
    QFETCH(Switches, switches);
    QFETCH(QList<Edit>, edits);
    QFETCH(bool, all);
    QFETCH(QStringList, filing);
    QFETCH(QString, totalValue);
    QFETCH(QString, equivFare);
    QFETCH(QString, equivCurrency);

    // Each row's filing list is both the entries expected and the host's answers, so any extra or
    // missing entry shows up as a mismatch.
    ExchangeWindow w(OpenSteps() + Fare1Steps() + FilingSteps(filing), switches);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    // The original taxes are corrected before the fare is chosen, the rest after.
    QList<Edit> original;
    QList<Edit> later;
    for (const Edit& e : edits)
        (e.target == QLatin1String("gdOriTax") ? original : later) << e;
    Apply(sheet, original);
    Choose(sheet, 0);
    Apply(sheet, later);
    sheet.cbAgree->setChecked(true);
    (all ? sheet.BtnOk2 : sheet.BtnOk1)->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    // After the filing come the receive and end entries of a successful exchange.
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries + filing + kReceivedAndEnded);
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QVERIFY(!sheet.isVisible());
    const ExchangeHandOver& handOver = w.handOver;
    QCOMPARE(handOver.ExchangeFareNo, QStringLiteral("1"));
    QCOMPARE(handOver.OriginalFop, QStringLiteral("CASH"));
    // The currency and amount handed on: the fare paid plus refundable taxes, less any fee, as the
    // rows work out.
    QCOMPARE(handOver.TotalValue, totalValue);
    QCOMPARE(handOver.NewEquivFare, equivFare);
    QCOMPARE(handOver.NewEquivCurrency, equivCurrency);
}

// A refused entry: "IR", the host's answer in an error box, nothing further; the worksheet
// stays open, and a later click starts the filing over.
void TestExchange::refusalStopsTheFiling_data() {
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("sent");    // up to the refused entry, accepted
    QTest::addColumn<QStringList>("refusal"); // the refused entry's answer
    QTest::addColumn<bool>("ignored");        // "IR" follows the refusal
    QTest::addColumn<QString>("box");         // the error box
    QTest::addColumn<QStringList>("again");   // the whole filing of the second click

    // A PFC tax typed in row 2 together with its details, so the filing includes the currency
    // check before the PFC entry.
    const QList<Edit> xf =
        NewTax(2, "XF", "4.5") + QList<Edit>{Typed("edPFC", QStringLiteral("SFO4.5"))};
    const QString xfTaxes = QStringLiteral("FBUTAX1/10.00YQ+TAX2/5.50AB+TAX3/4.50XF");
    const QStringList plain{kRoe,       ClearedTaxes(), kNewTaxes,
                            kFiledCalc, kTotals,        QStringLiteral("FBF")};
    const QStringList withPfc{kRoe,       ClearedTaxes(),           xfTaxes,
                              kFiledCalc, QStringLiteral("FZS*HK"), QStringLiteral("FBUPFC/SFO4.5"),
                              kTotals,    QStringLiteral("FBF")};

    // The first update is refused, so only it goes out, then IR. A host refusal's box is the
    // caption, a colon and CRLF, then the answer cleaned of its marker and ending with CRLF.
    QTest::newRow("rate refused") << QList<Edit>{} << QStringList{kRoe} << Message("INVALID ROE")
                                  << true << kError + QStringLiteral(":\r\nINVALID ROE\r\n")
                                  << plain;
    // The new taxes are refused after the rate and the cleared slots were taken, so the taken
    // entries count as sent before the stop.
    QTest::newRow("new taxes refused")
        << QList<Edit>{} << QStringList{kRoe, ClearedTaxes(), kNewTaxes}
        << Message("INVALID TAX CODE - AB") << true
        << kError + QStringLiteral(":\r\nINVALID TAX CODE - AB\r\n") << plain;
    // Refused at the filing entry itself: every update has gone out, yet nothing is handed on.
    QTest::newRow("filing refused")
        << QList<Edit>{} << plain
        << QStringList{QStringLiteral("<SOM/>TOTAL NOT UPDATED - ENTER FBUTTL/") + kCr} << true
        << kError + QStringLiteral(":\r\nTOTAL NOT UPDATED - ENTER FBUTTL/\r\n") << plain;
    // mid(0, 5) ends at FZS*HK, so the currency check is the refused entry.
    QTest::newRow("no USD rate for the currency")
        << xf << withPfc.mid(0, 5) << Message("CURRENCY NOT FOUND") << true
        << kError + QStringLiteral(":\r\nCURRENCY NOT FOUND\r\n") << withPfc;
    // The rate answer came but its number cannot be read. No IR goes out, and the box gives the
    // reason instead of the host's answer.
    QTest::newRow("rate after USD not a number")
        << xf << withPfc.mid(0, 5) << Message("RATE USDN/A = 1 HKD") << false
        << kError +
               QStringLiteral(": the rate after USD in the host's answer is not a valid number.")
        << withPfc;
}

void TestExchange::refusalStopsTheFiling() {
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, refusal);
    QFETCH(bool, ignored);
    QFETCH(QString, box);
    QFETCH(QStringList, again);

    QStringList first;
    // Every entry before the refused one is accepted.
    for (const QString& entry : sent.mid(0, sent.size() - 1))
        first += Taken(entry);
    first += Step(sent.last(), refusal);
    if (ignored)
        first += Step(QStringLiteral("IR"), PnrDisplay());

    // "IR" closed the manual-fare screen: the agent picks the fare again, which reads it afresh,
    // and types the changes again. Without "IR" the screen is still open.
    const QStringList reopen = ignored ? Fare1Steps() : QStringList();
    // The transcript covers both clicks: the stopped run, the re-read when IR dropped the page,
    // then the complete filing.
    ExchangeWindow w(OpenSteps() + Fare1Steps() + first + reopen + FilingSteps(again));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    Apply(sheet, edits);
    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    const QStringList before = kOpenEntries + kFare1Entries;
    // Everything sent by the end of the first click.
    const QStringList stopped =
        before + sent + (ignored ? QStringList{QStringLiteral("IR")} : QStringList());
    QCOMPARE(w.Replay().SentEntries(), stopped);
    QCOMPARE(w.Errors(), QStringList{box});
    QVERIFY(sheet.isVisible());
    QVERIFY(sheet.result() != QDialog::Accepted);
    // No fare number is handed on from a stopped filing.
    QCOMPARE(w.handOver.ExchangeFareNo, QString());

    // The next click runs the whole filing again, from its first entry.
    if (ignored) {
        Choose(sheet, 0);
        Apply(sheet, edits);
    }
    // The agreement box is still ticked from the first try, so the click goes straight to the
    // filing.
    sheet.BtnOk1->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             stopped + (ignored ? kFare1Entries : QStringList()) + again + kReceivedAndEnded);
    // Still only the first run's box.
    QCOMPARE(w.Errors().size(), 1);
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(w.handOver.ExchangeFareNo, QStringLiteral("1"));
}

void TestExchange::checksSendNothing_data() {
    QTest::addColumn<bool>("chooseFare");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // the control given the focus; empty: none

    const QString info = QStringLiteral("Information");
    const QString error = QStringLiteral("Error");
    // Without a fare chosen, this check fails first and uses an information box.
    QTest::newRow("no fare chosen")
        << false << true << QList<Edit>{} << info << kSelectSegment << QString();
    QTest::newRow("agreement not ticked")
        << true << false << QList<Edit>{} << info << kAgreeFirst << QString();
    // XF counts as a PFC tax: with edPFC left empty the check fails and puts the focus there.
    QTest::newRow("PFC tax without its details")
        << true << true << NewTax(2, "XF", "4.5") << error << kMsgPfc << QStringLiteral("edPFC");
    // ZP needs its own details; the PFC details alone do not satisfy it.
    QTest::newRow("ZP tax without its details")
        << true << true
        << NewTax(2, "ZP", "5.2") + QList<Edit>{Typed("edPFC", QStringLiteral("SFO4.5"))} << error
        << kMsgZp << QStringLiteral("edZP");
    // One character past the 256 the filing takes.
    QTest::newRow("fare calculation of 257 characters")
        << true << true << QList<Edit>{Typed("edFC", LongCalculation(257))} << error << kFcWords
        << QStringLiteral("edFC");
    // Taxes from the third row on go into the calculation: 251 + "4.50" + "YR" is 257.
    QTest::newRow("calculation with a third tax beyond 256")
        << true << true
        << QList<Edit>{Typed("edFC", LongCalculation(251))} + NewTax(2, "YR", "4.50") << error
        << kFcWords << QStringLiteral("edFC");
}

void TestExchange::checksSendNothing() {
    QFETCH(bool, chooseFare);
    QFETCH(bool, agree);
    QFETCH(QList<Edit>, edits);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // With no fare chosen the transcript ends after the opening, so any entry sent by a check
    // would be a mismatch.
    ExchangeWindow w(OpenSteps() + (chooseFare ? Fare1Steps() : QStringList()));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    if (chooseFare)
        Choose(sheet, 0);
    Apply(sheet, edits);
    sheet.cbAgree->setChecked(agree);
    sheet.BtnOk1->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + (chooseFare ? kFare1Entries : QStringList()));
    // Exactly one box, of the expected kind and with the expected text.
    QCOMPARE(w.prompts.shown.size(), 1);
    QCOMPARE(w.prompts.shown[0].kind, kind);
    QCOMPARE(w.prompts.shown[0].text, message);
    // An empty focus in a row means the focus is not checked.
    if (!focus.isEmpty())
        QCOMPARE(sheet.focusWidget() ? sheet.focusWidget()->objectName() : QString(), focus);
    QVERIFY(sheet.isVisible());
    QVERIFY(sheet.result() != QDialog::Accepted);
    QCOMPARE(w.handOver.NewEquivCurrency, QString());
    QCOMPARE(w.handOver.ExchangeFareNo, QString());
}

// While the host answers an entry of the filing the program turns the event loop: the agent's
// clicks and keys are held back, and a click or a second run of the handler from code that runs
// meanwhile (a timer's slot) does nothing. Nothing of it reaches the host or the worksheet; the
// filing goes on for the fare chosen.
void TestExchange::secondActionWhileFilingDoesNothing_data() {
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("action");
    // during names the filing entry whose answer the host is giving when the action runs.
    QTest::newRow("BtnOk1 clicked during the first update") << kRoe << QStringLiteral("BtnOk1");
    QTest::newRow("BtnOk2 clicked with the mouse during the totals")
        << kTotals << QStringLiteral("mouse");
    QTest::newRow("BtnOk2 clicked during the tax slots")
        << ClearedTaxes() << QStringLiteral("BtnOk2");
    QTest::newRow("BtnOk1 clicked during the filing")
        << QStringLiteral("FBF") << QStringLiteral("BtnOk1");
    QTest::newRow("BtnOk1Click run again during the totals")
        << kTotals << QStringLiteral("BtnOk1Click");
    // End on the fare box moves to the last fare, fare 2, which must be neither read nor taken.
    QTest::newRow("another fare picked with the keyboard during the tax slots")
        << ClearedTaxes() << QStringLiteral("cbFare");
}

// The transcript holds the filing once. An entry sent by the action, or a second filing, would
// fail the replay.
void TestExchange::secondActionWhileFilingDoesNothing() {
    QFETCH(QString, during);
    QFETCH(QString, action);

    const QStringList filing{kRoe,       ClearedTaxes(), kNewTaxes,
                             kFiledCalc, kTotals,        QStringLiteral("FBF")};
    ExchangeWindow w(OpenSteps() + Fare1Steps() + FilingSteps(filing));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    // Kept to show that nothing done during the filing replaced fare 1's modifiers.
    const QString modifiers = w.handOver.ExchangeModifiers;
    sheet.cbAgree->setChecked(true);

    bool acted = false;
    // Runs while the host is answering, inside the event loop the program turns, and acts only on
    // the entry named by during.
    w.host->whileAnswering = [&](const QString& entry) {
        if (entry != during)
            return;
        acted = true;
        // Calls the click handler directly, so only the handler itself can refuse a second run.
        if (action == QLatin1String("BtnOk1Click"))
            sheet.BtnOk1Click(sheet.BtnOk1);
        else if (action == QLatin1String("cbFare"))
            QTest::keyClick(sheet.cbFare, Qt::Key_End); // the last fare in the list
        else if (action == QLatin1String("mouse"))
            QTest::mouseClick(sheet.BtnOk2, Qt::LeftButton);
        else
            sheet.findChild<QPushButton*>(action)->click();
    };
    const qsizetype logBefore = w.main->FmLog()->Lines().size();
    sheet.BtnOk1->click();

    // Shows the action was really tried during that entry.
    QVERIFY(acted);
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries + filing + kReceivedAndEnded);
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QVERIFY(w.prompts.shown.isEmpty());
    // No entry was even asked for while the host answered.
    for (const QString& line : w.main->FmLog()->Lines().mid(logBefore))
        QVERIFY2(!line.contains(QLatin1String("refused")), qPrintable(line));
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    const ExchangeHandOver& handOver = w.handOver;
    // The fare box still shows fare 1.
    QCOMPARE(sheet.cbFare->currentText(), QStringLiteral("1"));
    QCOMPARE(handOver.ExchangeFareNo, QStringLiteral("1"));
    QCOMPARE(handOver.SelectedFareValue, QStringLiteral("1"));
    QCOMPARE(handOver.ExchangeModifiers, modifiers);
}

// The agent's keys and pastes in the fare calculation: letters become capitals, Enter (either
// key) adds no line break and leaves the worksheet as it is, Tab types nothing, a pasted line
// break is dropped.
// The calculation is filed as one line.
void TestExchange::fareCalcTypedOnOneLine_data() {
    QTest::addColumn<QString>("typed"); // "\n" the Return key, "\r" the keypad's Enter, "\t" Tab
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("calculation");

    // Return, Enter and Tab add nothing, so the pieces join with no blank: hkg, then Return, then
    // 64.10 gives HKG64.10.
    const QString calculation = QStringLiteral("TPE CX HKG64.10CX TPE64.10NUC128.20");
    QTest::newRow("typed in lower case, with Return")
        << QStringLiteral("tpe cx hkg\n64.10cx tpe\n\t64.10nuc128.20\n") << QString()
        << calculation;
    QTest::newRow("typed, with the keypad's Enter")
        << QStringLiteral("TPE CX HKG\r64.10CX TPE\r64.10NUC128.20") << QString() << calculation;
    // Both CRLF and a lone LF in the paste are dropped.
    QTest::newRow("pasted over lines")
        << QString() << QStringLiteral("tpe cx hkg\r\n64.10cx tpe\n64.10nuc128.20\r\n")
        << calculation;
    QTest::newRow("typed, then the rest pasted")
        << QStringLiteral("tpe cx hkg\n") << QStringLiteral("64.10cx tpe\u2029\n64.10nuc128.20")
        << calculation;
}

// Typed or pasted calculations must come out as one upper-case line. Nothing may be sent while
// typing, and the filing sends the line as it stands.
void TestExchange::fareCalcTypedOnOneLine() {
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, calculation);

    const QStringList filing{kRoe,      ClearedTaxes(),
                             kNewTaxes, QStringLiteral("FBUFC/") + calculation,
                             kTotals,   QStringLiteral("FBF")};
    ExchangeWindow w(OpenSteps() + Fare1Steps() + FilingSteps(filing));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    sheet.edFC->clear();
    // One key per character, so each one is filtered as it is typed.
    for (const QChar c : typed) {
        if (c == u'\n')
            QTest::keyClick(sheet.edFC, Qt::Key_Return);
        else if (c == u'\r')
            QTest::keyClick(sheet.edFC, Qt::Key_Enter, Qt::KeypadModifier);
        else if (c == u'\t')
            QTest::keyClick(sheet.edFC, Qt::Key_Tab);
        else
            QTest::keyClicks(sheet.edFC, QString(c));
    }
    // The paste runs after the typing and continues the same line.
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        sheet.edFC->paste();
    }

    QCOMPARE(sheet.edFC->toPlainText(), calculation);
    // One block means no line break is left in the document.
    QCOMPARE(sheet.edFC->blockCount(), 1);
    QCOMPARE(sheet.lbFCStatus->text(), QString::number(calculation.size()));
    // Enter in the memo sent nothing, so it did not start the filing.
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries);
    QVERIFY(sheet.isVisible());

    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries + filing + kReceivedAndEnded);
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
}

// The count beside the memo is the one the check before the filing holds to 256: blanks around
// the calculation are not filed and count in neither.
void TestExchange::fareCalcCountAndCheckAgree_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("refused");

    // Two blanks before and one after: the count and the check both see 256, and the filing sends
    // the calculation without them.
    QTest::newRow("256 between blanks")
        << QStringLiteral("  ") + LongCalculation(256) + QStringLiteral(" ")
        << QStringLiteral("256") << false;
    // 257 after trimming is refused before anything is sent.
    QTest::newRow("257 between blanks")
        << QStringLiteral(" ") + LongCalculation(257) + QStringLiteral("  ")
        << QStringLiteral("257") << true;
}

void TestExchange::fareCalcCountAndCheckAgree() {
    QFETCH(QString, memo);
    QFETCH(QString, count);
    QFETCH(bool, refused);

    const QStringList filing{kRoe,      ClearedTaxes(),
                             kNewTaxes, QStringLiteral("FBUFC/") + LongCalculation(256),
                             kTotals,   QStringLiteral("FBF")};
    // The refused row gets no filing steps, so an entry sent anyway would be a mismatch.
    ExchangeWindow w(OpenSteps() + Fare1Steps() + (refused ? QStringList() : FilingSteps(filing)));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    sheet.edFC->setPlainText(memo);
    // The count shown already leaves out the surrounding blanks.
    QCOMPARE(sheet.lbFCStatus->text(), count);
    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    if (refused) {
        QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries);
        QCOMPARE(w.Errors(), QStringList{kFcWords});
        QVERIFY(sheet.isVisible());
    } else {
        QCOMPARE(w.Replay().SentEntries(),
                 kOpenEntries + kFare1Entries + filing + kReceivedAndEnded);
        QVERIFY(w.prompts.shown.isEmpty());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }
}

// ---- the segment table and the amounts -------------------------------------------------------

void TestExchange::copyColumn_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // typed on segment 2 before the box is ticked
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("unticked");

    const QString n; // the surface sector and the destination keep their empty values
    // Ticking copies row 0's value to every row that can be selected. Rows 2 and 3 get VLOWHK,
    // which overwrites the typed VLOWMO1.
    QTest::newRow("FB") << QStringLiteral("FB") << QStringLiteral("VLOWMO1")
                        << QStringList{QStringLiteral("VLOWHK"), n, QStringLiteral("VLOWHK"),
                                       QStringLiteral("VLOWHK"), n}
                        << QStringList{QStringLiteral("VLOWHK"), n, QStringLiteral("VLOWMO"),
                                       QStringLiteral("VLOWJP"), n};
    // Row 0 has no designator, so ticking empties row 2's CH25 along with the typed CH50.
    QTest::newRow("TD: the first row's empty value")
        << QStringLiteral("TD") << QStringLiteral("CH50") << QStringList{n, n, n, n, n}
        << QStringList{n, n, QStringLiteral("CH25"), n, n};
    // Row 3 had no NVB because of its "..", and it gets row 0's 16MAR when ticked.
    QTest::newRow("NVB") << QStringLiteral("NVB") << QStringLiteral("01APR")
                         << QStringList{QStringLiteral("16MAR"), n, QStringLiteral("16MAR"),
                                        QStringLiteral("16MAR"), n}
                         << QStringList{QStringLiteral("16MAR"), n, QStringLiteral("23MAR"), n, n};
    QTest::newRow("NVA") << QStringLiteral("NVA") << QStringLiteral("02APR")
                         << QStringList{QStringLiteral("16MAR"), n, QStringLiteral("16MAR"),
                                        QStringLiteral("16MAR"), n}
                         << QStringList{QStringLiteral("16MAR"), n, QStringLiteral("23MAR"),
                                        QStringLiteral("24MAR"), n};
    // Unticked, row 2's typed 2PC is lost: each row returns to its value as read.
    QTest::newRow("BG") << QStringLiteral("BG") << QStringLiteral("2PC")
                        << QStringList{QStringLiteral("20K"), n, QStringLiteral("20K"),
                                       QStringLiteral("20K"), n}
                        << QStringList{QStringLiteral("20K"), n, QStringLiteral("20K"),
                                       QStringLiteral("1PC"), n};
}

// Ticking a column's box and ticking it again must change only that column. Nothing may be sent
// and no prompt may appear.
void TestExchange::copyColumn() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, unticked);

    ExchangeWindow w(OpenSteps() + Fare1Steps());
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    // Kept to show that ticking and unticking never touch the _O copies.
    const QStringList originals = Column(sheet, field + QStringLiteral("_O"));
    const QStringList segments = Column(sheet, QStringLiteral("Segment"));
    // Typed before ticking, so the rows show that a copy overwrites it and an untick does not
    // bring it back.
    QVERIFY(TypeSegment(sheet, 2, field, typed));
    auto* box = sheet.findChild<QCheckBox*>(QStringLiteral("cb") + field);
    QVERIFY(box);

    box->click();
    QCOMPARE(Column(sheet, field), ticked);
    // The copy leaves the cursor on row 0 with no cell being edited.
    QCOMPARE(sheet.tbSegment->CurrentRow(), 0);
    QVERIFY(!sheet.tbSegment->Editing());

    // Unticked, each row gets its own value back as the host gave it.
    box->click();
    QCOMPARE(Column(sheet, field), unticked);
    QCOMPARE(Column(sheet, field + QStringLiteral("_O")), originals);
    QCOMPARE(Column(sheet, QStringLiteral("Segment")), segments);
    QCOMPARE(Column(sheet, QStringLiteral("isSel")),
             (QStringList{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("1"),
                          QStringLiteral("1"), QStringLiteral("-")}));
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries);
    QVERIFY(w.prompts.shown.isEmpty());
}

void TestExchange::surfaceRowMakesTheGridReadOnly() {
    ExchangeWindow w(OpenSteps() + Fare1Steps());
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    QVERIFY(!sheet.gdSegment->ReadOnly());
    // Row 1 is the ARNK line, and the grid is read-only while it is current.
    sheet.tbSegment->MoveTo(1);
    QVERIFY(sheet.gdSegment->ReadOnly());
    sheet.tbSegment->MoveTo(2);
    QVERIFY(!sheet.gdSegment->ReadOnly());
    sheet.tbSegment->MoveTo(4); // the destination is no surface sector
    QVERIFY(!sheet.gdSegment->ReadOnly());
}

void TestExchange::fareDifference_data() {
    // The fields in the order the agent fills them: old currency and amount, old equivalent
    // currency and amount, new currency and amount, new equivalent currency and amount.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("coll");

    const QString n;
    const QString hkd = QStringLiteral("HKD");
    // The same currency on both sides: 1200.00 - 1000.00 collects 200.00.
    QTest::newRow("new fare higher")
        << QStringList{hkd, QStringLiteral("1000.00"), n, n, hkd, QStringLiteral("1200.00"), n, n}
        << n << QStringLiteral("200.00");
    // 1200.00 paid against 1000 new refunds 200.00, shown with two decimals.
    QTest::newRow("new fare lower")
        << QStringList{hkd, QStringLiteral("1200.00"), n, n, hkd, QStringLiteral("1000"), n, n}
        << QStringLiteral("200.00") << n;
    // Equal amounts leave both fields empty rather than showing zero.
    QTest::newRow("even") << QStringList{hkd, QStringLiteral("1000.00"), n, n,
                                         hkd, QStringLiteral("1000"),    n, n}
                          << n << n;
    // Neither the USD fare nor its TWD equivalent is in HKD, so the new fare counts 0 and all
    // 1000.00 is refunded.
    QTest::newRow("new fare in neither currency counts 0") << QStringList{hkd,
                                                                          QStringLiteral("1000.00"),
                                                                          n,
                                                                          n,
                                                                          QStringLiteral("USD"),
                                                                          QStringLiteral("150.00"),
                                                                          QStringLiteral("TWD"),
                                                                          QStringLiteral("4620")}
                                                           << QStringLiteral("1000.00") << n;
    // The USD fare's HKD equivalent is used: 1100.00 - 1000.00 = 100.00.
    QTest::newRow("new equivalent in the currency paid")
        << QStringList{hkd, QStringLiteral("1000.00"), n,
                       n,   QStringLiteral("USD"),     QStringLiteral("140.00"),
                       hkd, QStringLiteral("1100.00")}
        << n << QStringLiteral("100.00");
    // Both sides have TWD equivalents, and those are compared: 10750 - 9100 = 1650.00, not the USD
    // 330.00 - 280.00.
    QTest::newRow("old equivalent paid")
        << QStringList{QStringLiteral("USD"),  QStringLiteral("280.00"), QStringLiteral("TWD"),
                       QStringLiteral("9100"), QStringLiteral("USD"),    QStringLiteral("330.00"),
                       QStringLiteral("TWD"),  QStringLiteral("10750")}
        << n << QStringLiteral("1650.00");
    // The comma makes the amount unreadable, so it counts 0 and the old fare is refunded whole.
    QTest::newRow("unreadable new fare counts 0")
        << QStringList{hkd, QStringLiteral("1000.00"), n, n, hkd, QStringLiteral("1,200"), n, n}
        << QStringLiteral("1000.00") << n;
}

// No fare is chosen; only the eight typed fields drive the refund and the collection.
void TestExchange::fareDifference() {
    QFETCH(QStringList, fields);
    QFETCH(QString, refund);
    QFETCH(QString, coll);

    ExchangeWindow w(OpenSteps());
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    // Listed in the order of the fields column, so fields[i] goes to edits[i].
    const QList<QLineEdit*> edits{sheet.edOldFareCur, sheet.edFarePaid,   sheet.edOldEqvCur,
                                  sheet.edOldEqvFare, sheet.edNewFareCur, sheet.edNewFare,
                                  sheet.edEqvFareCur, sheet.edEqvFare};
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(fields[i]);

    QCOMPARE(sheet.edRefund->text(), refund);
    QCOMPARE(sheet.edColl->text(), coll);
    QCOMPARE(sheet.edAddColl->text(), coll);
}

void TestExchange::taxTotalsFollowTheGrids() {
    ExchangeWindow w(OpenSteps() + Fare1Steps());
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    // 1000.00 to 1200.00 collects 200.00; new taxes 10.00 and 5.5.
    QCOMPARE(sheet.edAddTax->text(), QStringLiteral("15.50"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("215.50"));

    // YQ 10.00 becomes 12: new taxes 12 + 5.5 = 17.50, and the total is 200.00 + 17.50 = 217.50.
    QVERIFY(TypeTax(sheet.gdNewTax, 0, 1, QStringLiteral("12")));
    QCOMPARE(sheet.gdNewTax->Amount(0), QStringLiteral("12"));
    QCOMPARE(sheet.edAddTax->text(), QStringLiteral("17.50"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("217.50"));

    // A ZP tax typed in: the flags follow at once.
    QVERIFY(TypeTax(sheet.gdNewTax, 2, 0, QStringLiteral("ZP")));
    // Taxes 12 + 5.5 + 3.255 = 20.755, shown as 20.76; the total 220.755 is shown as 220.76.
    QVERIFY(TypeTax(sheet.gdNewTax, 2, 1, QStringLiteral("3.255")));
    QVERIFY(sheet.cbAddZP->isChecked());
    QVERIFY(!sheet.cbAddPFC->isChecked());
    QCOMPARE(sheet.edAddTax->text(), QStringLiteral("20.76"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("220.76"));

    // The refund grid: its total, and the fare difference worked out again.
    QVERIFY(TypeTax(sheet.gdRefoundTax, 1, 0, QStringLiteral("YQ")));
    // XY 10.00 + YQ 2.5 = 12.50 to refund, while the collection stays 200.00.
    QVERIFY(TypeTax(sheet.gdRefoundTax, 1, 1, QStringLiteral("2.5")));
    QCOMPARE(sheet.edTotalRefoundTax->text(), QStringLiteral("12.50"));
    QCOMPARE(sheet.edColl->text(), QStringLiteral("200.00"));

    // A new fare typed: the collection and the total follow, the taxes stay.
    sheet.edNewFare->setText(QStringLiteral("1250.5"));
    // 1250.5 - 1000.00 = 250.50 to collect; the total is 250.50 + 20.755 = 271.255, shown as
    // 271.26.
    QCOMPARE(sheet.edColl->text(), QStringLiteral("250.50"));
    QCOMPARE(sheet.edAddColl->text(), QStringLiteral("250.50"));
    QCOMPARE(sheet.edAddTax->text(), QStringLiteral("20.76"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("271.26"));
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries);
}

// An IT fare hides the amounts paid: the fields become the agent's to type, and with the
// country's IT switch also the collection and the refund.
void TestExchange::itFareTypedByTheAgent_data() {
    QTest::addColumn<bool>("itCountry");
    QTest::newRow("IT switch on") << true;
    QTest::newRow("IT switch off") << false;
}

// The IT display is read at opening, then fare 1 is chosen. The typed amounts then drive the
// totals.
void TestExchange::itFareTypedByTheAgent() {
    QFETCH(bool, itCountry);

    Switches switches;
    switches.it = itCountry;
    ExchangeWindow w(OpenSteps(TicketDisplay(true)) + Fare1Steps(), switches);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();

    // An IT fare row sets FarePaidIsText and keeps the text IT as the fare paid.
    QVERIFY(w.handOver.FarePaidIsText);
    QCOMPARE(w.handOver.FarePaidText, QStringLiteral("IT"));
    QCOMPARE(sheet.edFarePaid->text(), QStringLiteral("IT"));
    QCOMPARE(sheet.edOldFareCur->text(), QStringLiteral("HKD")); // from the total row
    // The four paid fields become editable whatever the IT switch says.
    for (QLineEdit* paid :
         {sheet.edOldFareCur, sheet.edFarePaid, sheet.edOldEqvCur, sheet.edOldEqvFare})
        QVERIFY2(!paid->isReadOnly(), qPrintable(paid->objectName()));
    // Collection and refund become editable only with the country's IT switch.
    QCOMPARE(!sheet.edColl->isReadOnly(), itCountry);
    QCOMPARE(!sheet.edRefund->isReadOnly(), itCountry);

    // The IT fare counts 0 until the agent types it.
    Choose(sheet, 0);
    // 1200.00 - 0 = 1200.00 to collect, and the total is 1200.00 + 15.50 = 1215.50.
    QCOMPARE(sheet.edColl->text(), QStringLiteral("1200.00"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("1215.50"));
    // A collection typed goes to the total at once.
    sheet.edColl->setText(QStringLiteral("300"));
    // The typed 300 is copied as typed, not reformatted, and the total becomes 300 + 15.50 =
    // 315.50.
    QCOMPARE(sheet.edAddColl->text(), QStringLiteral("300"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("315.50"));
    // The fare paid typed: the difference is worked out again.
    sheet.edFarePaid->setText(QStringLiteral("1100"));
    // The typed fare paid replaces the typed collection: 1200.00 - 1100 = 100.00, and the total is
    // 115.50.
    QCOMPARE(sheet.edColl->text(), QStringLiteral("100.00"));
    QCOMPARE(sheet.edTotal->text(), QStringLiteral("115.50"));
    QCOMPARE(w.Replay().Mismatch(), QString());
}

// With nothing listed the worksheet opens empty and sends nothing.
void TestExchange::openWithoutTicketsReadsNothing() {
    // An empty transcript, so any entry sent would be a mismatch.
    ExchangeWindow w({});
    // The ticket list is emptied after the constructor put the test ticket in it.
    w.main->cbTickets->clear();
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    QCOMPARE(w.Replay().SentEntries(), QStringList());
    QCOMPARE(sheet.edPassenger->text(), QString());
    QCOMPARE(sheet.cbFare->count(), 0);
    QVERIFY(w.prompts.shown.isEmpty());
}

// ---- nothing filed from what was not read, or cannot be filed --------------------------------

// Fare 2 again, its manual-fare screen without a fare calculation.
QStringList ManualFare2WithoutCalculation() {
    QStringList screen = ManualFare2();
    const qsizetype fc = screen.indexOf(QStringLiteral("FC") + kCr);
    // Removes the FC line and the calculation line after it.
    screen.remove(fc, 2);
    return screen;
}

// A second fare read after a first: its own calculation (here none), never the first fare's.
void TestExchange::nextFareStartsFromItsOwnScreens() {
    const QStringList fare2 = Step(QStringLiteral("*FF2"), FareBlock2() + QStringList{kPrompt}) +
                              Step(QStringLiteral("*MR2/1"), PaymentScreen()) +
                              Step(QStringLiteral("*FB2P2"), ManualFare2WithoutCalculation()) +
                              Step(QStringLiteral("*FBTAX"), TaxScreen2());
    // Fare 2 has the old ticket's taxes: nothing to collect, no calculation to file, and no rate
    // of its own (fare 1's is not filed into it).
    const QStringList filing{ClearedTaxes(), kTotals, QStringLiteral("FBF")};
    // Fare 2's block, payment screen and tax page are read as usual; only its manual-fare page
    // lacks a calculation.
    ExchangeWindow w(OpenSteps() + Fare1Steps() + fare2 + FilingSteps(filing));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    QCOMPARE(sheet.edFC->toPlainText(), kFareCalcText);
    // Picking fare 2 clears fare 1's calculation instead of keeping it.
    Choose(sheet, 1);
    QCOMPARE(sheet.edFC->toPlainText(), QString());
    // The rate falls back to its value at opening, which is empty here.
    QCOMPARE(sheet.edROE->text(), sheet.RoeAtOpen);
    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             kOpenEntries + kFare1Entries + kFare2Entries + filing + kReceivedAndEnded);
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
}

// A ticket designator of ten characters is kept and filed whole.
void TestExchange::longTicketDesignatorKeptWhole() {
    QStringList screen = ManualFare1();
    // Both basis texts are 15 characters long, so the row's columns stay where they were.
    for (QString& line : screen)
        line.replace(QStringLiteral("VLOWMO/CH25    "), QStringLiteral("VLOW/CH25ABCDEF"));
    const QStringList steps = Step(QStringLiteral("*FF1"), FareBlock1() + QStringList{kPrompt}) +
                              Step(QStringLiteral("*FB1P1"), screen) +
                              Step(QStringLiteral("*FBTAX"), TaxScreen1());
    // Only the rows typed below, 0 and 3, are sent, as TD1 and TD3. Row 2's unchanged CH25ABCDEF
    // is not sent.
    const QStringList filing{kRoe,
                             ClearedTaxes(),
                             kNewTaxes,
                             QStringLiteral("FBUTD1/CH25ABCDEF+TD3/CH25ABCDEF"),
                             kFiledCalc,
                             kTotals,
                             QStringLiteral("FBF")};
    ExchangeWindow w(OpenSteps() + steps + FilingSteps(filing));
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    // Ten characters are kept whole in the TD column.
    QCOMPARE(
        Column(sheet, QStringLiteral("TD")),
        (QStringList{QString(), QString(), QStringLiteral("CH25ABCDEF"), QString(), QString()}));
    QVERIFY(TypeSegment(sheet, 0, QStringLiteral("TD"), QStringLiteral("CH25ABCDEF")));
    QVERIFY(TypeSegment(sheet, 3, QStringLiteral("TD"), QStringLiteral("CH25ABCDEF")));
    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries + filing + kReceivedAndEnded);
}

// A screen the exchange rests on that came back as an error, empty or as something else: a box
// with the host's answer and the reason, and nothing filed however often the agent issues.
void TestExchange::unreadableScreenFilesNothing_data() {
    QTest::addColumn<QStringList>("display"); // the ticket's display at the opening
    QTest::addColumn<QStringList>("taxPage"); // the answer to "*FBTAX"
    QTest::addColumn<QString>("reason");      // in every error box

    const QStringList error = Message("INVALID FORMAT");
    // Text with no ticket or fare layout to read.
    const QStringList junk{QStringLiteral("@@#$%^ 0000 ~~~~~~~~") + kCr,
                           QStringLiteral("FARELESS TOTAL ???") + kCr};
    QStringList otherTicket = TicketDisplay();
    // The same display under a ticket number one digit off.
    otherTicket[0].replace(QStringLiteral("384756"), QStringLiteral("384757"));
    QStringList noFareRow = TicketDisplay();
    // Index 8 is the FARE row.
    noFareRow.removeAt(8);

    // The reason in every box names either the ticket or the fare whose screen failed.
    const QString ticket = QStringLiteral("ticket 1602401384756");
    const QString fare = QStringLiteral("filed fare 1");
    QTest::newRow("display: an error") << error << TaxScreen1() << ticket;
    QTest::newRow("display: nothing") << QStringList{} << TaxScreen1() << ticket;
    QTest::newRow("display: junk") << junk << TaxScreen1() << ticket;
    QTest::newRow("display: another ticket") << otherTicket << TaxScreen1() << ticket;
    QTest::newRow("display: no fare row") << noFareRow << TaxScreen1() << ticket;
    QTest::newRow("tax page: an error") << TicketDisplay() << error << fare;
    QTest::newRow("tax page: nothing") << TicketDisplay() << QStringList{} << fare;
    QTest::newRow("tax page: junk") << TicketDisplay() << junk << fare;
}

// The transcript ends after the spoiled reading and its IR, so neither try to issue may send
// anything.
void TestExchange::unreadableScreenFilesNothing() {
    QFETCH(QStringList, display);
    QFETCH(QStringList, taxPage);
    QFETCH(QString, reason);

    // Only a spoiled tax page leaves a manual-fare page open, so only then does IR follow.
    const bool taxPageSpoiled = taxPage != TaxScreen1();
    const QStringList fare =
        Step(QStringLiteral("*FF1"), FareBlock1() + QStringList{kPrompt}) +
        Step(QStringLiteral("*FB1P1"), ManualFare1()) + Step(QStringLiteral("*FBTAX"), taxPage) +
        (taxPageSpoiled ? Step(QStringLiteral("IR"), PnrDisplay()) : QStringList());
    ExchangeWindow w(OpenSteps(display) + fare);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    sheet.cbAgree->setChecked(true);
    // BtnOk1, then BtnOk2: each try adds a box and sends nothing.
    sheet.BtnOk1->click();
    sheet.BtnOk2->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             kOpenEntries + kFare1Entries +
                 (taxPageSpoiled ? QStringList{QStringLiteral("IR")} : QStringList()));
    // One box where the screen was read, one for each try to issue.
    QCOMPARE(w.Errors().size(), 3);
    for (const QString& box : w.Errors())
        QVERIFY2(box.contains(reason), qPrintable(box));
    // The box of the reading shows what the host answered.
    for (const QString& line : taxPageSpoiled ? taxPage : display) {
        // Each answer line, cleaned as the view cleans it, must appear in the first box.
        const QString shown = CleanScreenText(line);
        QVERIFY2(w.Errors().first().contains(shown), qPrintable(shown));
    }
    QVERIFY(sheet.result() != QDialog::Accepted);
    QCOMPARE(w.handOver.ExchangeFareNo, QString());
    // A fare whose tax page was not read shows no new fare and no difference worked out from it.
    if (taxPageSpoiled) {
        // No new fare and no difference are shown when the tax page failed.
        for (const QLineEdit* shown :
             {sheet.edNewFareCur, sheet.edNewFare, sheet.edColl, sheet.edRefund})
            QVERIFY2(shown->text().isEmpty(), qPrintable(shown->objectName() + shown->text()));
    }
}

// Figures the host would read as something else, or that do not fit it: a box naming the figure,
// the focus on its field, and nothing filed.
void TestExchange::figuresThatCannotBeFiled_data() {
    QTest::addColumn<QStringList>("display");
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("focus");

    // Every refusal of a plain amount uses this text with the rejected input quoted; the label
    // before it names the field.
    const QString amount = QStringLiteral(
        "is not a plain amount: \"%1\". Type digits with at most one decimal point (no commas, "
        "letters or signs). Nothing was sent.");
    QStringList commaFare = TicketDisplay();
    // The same 9-column width, now holding a comma.
    commaFare[8].replace(QStringLiteral("  1000.00"), QStringLiteral("   12,400"));
    QTest::newRow("old fare with a comma")
        << commaFare << QList<Edit>{}
        << QStringLiteral("Original Fare Paid ") + amount.arg(u"12,400")
        << QStringLiteral("edFarePaid");
    // The letter O stands where a zero would be.
    QTest::newRow("new fare with a letter")
        << TicketDisplay() << QList<Edit>{Typed("edNewFare", QStringLiteral("12O0.00"))}
        << QStringLiteral("New Fare ") + amount.arg(u"12O0.00") << QStringLiteral("edNewFare");
    QTest::newRow("new tax with an exponent")
        << TicketDisplay() << NewTax(2, "YR", "1e3")
        << QStringLiteral("New Tax YR ") + amount.arg(u"1e3") << QStringLiteral("gdNewTax");
    QTest::newRow("new tax with a sign")
        << TicketDisplay() << NewTax(2, "YR", "-84")
        << QStringLiteral("New Tax YR ") + amount.arg(u"-84") << QStringLiteral("gdNewTax");
    // Row 1 of the original-tax grid is YQ, so the label names it.
    QTest::newRow("original tax with a comma")
        << TicketDisplay()
        << QList<Edit>{{QStringLiteral("gdOriTax"), 1, QStringLiteral("1"), QStringLiteral("5,0")}}
        << QStringLiteral("Original Tax YQ ") + amount.arg(u"5,0") << QStringLiteral("gdOriTax");
    QTest::newRow("fee with letters")
        << TicketDisplay() << QList<Edit>{Typed("edFee", QStringLiteral("FIFTY"))}
        << QStringLiteral("Reissue Admin fee ") + amount.arg(u"FIFTY") << QStringLiteral("edFee");
    // Codes must be two capital letters or digits.
    QTest::newRow("three-letter tax code")
        << TicketDisplay() << NewTax(2, "XFX", "4.50")
        << QStringLiteral("The tax code \"XFX\" is not two capital letters or digits. Nothing "
                          "was sent.")
        << QStringLiteral("gdNewTax");
    // Grid row 20 is the twenty-first tax slot, and the host has twenty.
    QTest::newRow("tax beyond the host's twentieth slot")
        << TicketDisplay() << NewTax(20, "YR", "4.50")
        << QStringLiteral("The host has 20 tax slots; tax 21 does not fit. Nothing was sent.")
        << QStringLiteral("gdNewTax");
    // With no equivalent the difference cannot be worked out, so the check fails before the
    // filing.
    QTest::newRow("new fare in another currency without an equivalent")
        << TicketDisplay() << QList<Edit>{Typed("edNewFareCur", QStringLiteral("TWD"))}
        << QStringLiteral("The old ticket was paid in HKD, but the new fare is in TWD with no "
                          "equivalent in HKD: the fare difference cannot be worked out. Nothing "
                          "was sent.")
        << QStringLiteral("edNewFareCur");
}

void TestExchange::figuresThatCannotBeFiled() {
    QFETCH(QStringList, display);
    QFETCH(QList<Edit>, edits);
    QFETCH(QString, box);
    QFETCH(QString, focus);

    ExchangeWindow w(OpenSteps(display) + Fare1Steps());
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    Apply(sheet, edits);
    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries);
    // These validation boxes are the caption, a colon and a blank, then the message.
    QCOMPARE(w.Errors(), QStringList{kError + QStringLiteral(": ") + box});
    // The focus goes to the field that holds the figure.
    QCOMPARE(sheet.focusWidget() ? sheet.focusWidget()->objectName() : QString(), focus);
    QVERIFY(sheet.isVisible());
    QCOMPARE(w.handOver.ExchangeFareNo, QString());
}

// The host filed the fare but did not end the transaction: the agent is told, and the exchange
// goes no further than the worksheet.
void TestExchange::transactionNotEndedStopsTheExchange() {
    const QStringList filing{kRoe,       ClearedTaxes(), kNewTaxes,
                             kFiledCalc, kTotals,        QStringLiteral("FBF")};
    QStringList steps;
    for (const QString& entry : filing)
        steps += Taken(entry);
    // Every ER gets this answer.
    const QStringList busy = Message("SIMULTANEOUS CHANGES TO PNR - USE IR TO IGNORE");
    steps += Step(QStringLiteral("R.P"), Message("RECEIVED FROM - P"));
    // Three ER tries are in the transcript and AtEnd must hold, so the exchange gives up after the
    // third.
    for (int i = 0; i < 3; ++i)
        steps += Step(QStringLiteral("ER"), busy);
    ExchangeWindow w(OpenSteps() + Fare1Steps() + steps);
    TFmExchange sheet(*w.main, w.handOver);
    sheet.show();
    Choose(sheet, 0);
    sheet.cbAgree->setChecked(true);
    sheet.BtnOk1->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    const QStringList ended{QStringLiteral("R.P"), QStringLiteral("ER"), QStringLiteral("ER"),
                            QStringLiteral("ER")};
    QCOMPARE(w.Replay().SentEntries(), kOpenEntries + kFare1Entries + filing + ended);
    QCOMPARE(w.Errors().size(), 1);
    QVERIFY(w.Errors().first().contains(QLatin1String("did not end the transaction")));
    QVERIFY(w.Errors().first().contains(QLatin1String("SIMULTANEOUS CHANGES TO PNR")));
    // The worksheet closes with Rejected, not merely as not accepted.
    QCOMPARE(sheet.result(), int(QDialog::Rejected));
    QCOMPARE(w.handOver.ExchangeFareNo, QString());
}

// ---- the chain -------------------------------------------------------------------------------

void TestExchange::chainPreparesTheWorksheet_data() {
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<bool>("estimate");

    Switches hk;
    QTest::newRow("Hong Kong") << hk << false;
    // EstimateOnly is set on the selection before the button is clicked.
    QTest::newRow("estimate only") << hk << true;
    Switches bare;
    bare.refund = false;
    bare.adminFee = false;
    bare.allPassengers = false;
    bare.modOriTax = true;
    // The other switches are off, and the original-tax grid is read-only.
    QTest::newRow("no refund, no fee, original taxes fixed") << bare << false;
    QTest::newRow("estimate only, no filing for every passenger") << bare << true;
}

// The worksheet is checked while the chain shows it. Cancel then closes it, so no booking entry
// follows.
void TestExchange::chainPreparesTheWorksheet() {
    QFETCH(Switches, switches);
    QFETCH(bool, estimate);

    ExchangeWindow w(OpenSteps() + Fare1Steps(), switches);
    w.main->Selection().EstimateOnly = estimate;
    QString title;
    QList<bool> filingControls; // cbAgree, BtnOk1, BtnOk2, lbHSRemark
    QList<bool> refunds;        // the refund grid, its label, its total and the total's label
    QList<bool> fee;            // lbFee, edFee
    bool oriReadOnly = false;
    int oriRows = 0;
    int oriRowsAdded = -1;
    int refundRows = -1;
    // Runs while the chain shows the worksheet. Every state is captured then, a fare is chosen to
    // build the refund grid, and Cancel closes it.
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        title = sheet.windowTitle();
        filingControls = {sheet.cbAgree->isVisible(), sheet.BtnOk1->isVisible(),
                          sheet.BtnOk2->isVisible(), sheet.lbHSRemark->isVisible()};
        refunds = {sheet.gdRefoundTax->isVisible(), sheet.lbRefoundTax->isVisible(),
                   sheet.edTotalRefoundTax->isVisible(), sheet.lbTotalRefoundTax->isVisible()};
        fee = {sheet.lbFee->isVisible(), sheet.edFee->isVisible()};
        oriReadOnly = sheet.gdOriTax->ReadOnly();
        oriRows = sheet.gdOriTax->rowCount();
        // Down on the last row adds a row to an original-tax grid the agent may change.
        sheet.gdOriTax->setCurrentCell(oriRows - 1, 0);
        // Comparing the row count before and after this key shows whether the grid grew.
        QTest::keyClick(sheet.gdOriTax, Qt::Key_Down);
        oriRowsAdded = sheet.gdOriTax->rowCount() - oriRows;
        // Choosing a fare fills the refund grid, when the country keeps one.
        Choose(sheet, 0);
        refundRows = sheet.gdRefoundTax->rowCount();
        sheet.BtnCancel->click();
    };
    // The main window's exchange button starts the chain.
    w.main->BtnExchangeClick();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd()); // cancelled: the booking is not loaded again
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), QStringList{QStringLiteral("FmExchange")});
    QCOMPARE(title, QStringLiteral("Exchange worksheet"));
    // Estimate hides the agreement box and both buttons and shows the remark; the every-passenger
    // button also needs its switch.
    QCOMPARE(filingControls,
             (QList<bool>{!estimate, !estimate, !estimate && switches.allPassengers, estimate}));
    QCOMPARE(refunds, QList<bool>(4, switches.refund));
    QCOMPARE(fee, QList<bool>(2, switches.adminFee));
    QCOMPARE(oriReadOnly, switches.modOriTax);
    // Read-only original taxes are not padded: three rows, and Down adds none.
    QCOMPARE(oriRows, switches.modOriTax ? 3 : 21);
    QCOMPARE(oriRowsAdded, switches.modOriTax ? 0 : 1);
    // Without refunds the refund grid stays empty even after the fare is read.
    QCOMPARE(refundRows, switches.refund ? 21 : 0);
    QVERIFY(w.Errors().isEmpty());
}

// The taxes the chain hands on once the worksheet has closed: the original taxes, one per code,
// less the refundable ones.
void TestExchange::chainTaxList_data() {
    QTest::addColumn<bool>("chooseFare");
    QTest::addColumn<QList<OriginalRow>>("originalTyped");
    QTest::addColumn<QStringList>("taxes");

    using Typed = QList<OriginalRow>;
    // Without a fare nothing is refunded, so the three taxes are listed as read.
    QTest::newRow("no fare chosen")
        << false << Typed{}
        << QStringList{QStringLiteral("HK=120.00"), QStringLiteral("YQ=50.00"),
                       QStringLiteral("XY=10.00")};
    // With fare 1, XY is refunded and so listed at 0.00.
    QTest::newRow("XY refunded") << true << Typed{}
                                 << QStringList{QStringLiteral("HK=120.00"),
                                                QStringLiteral("YQ=50.00"),
                                                QStringLiteral("XY=0.00")};
    // The agent types rows 3 and 4. yq is taken as YQ and added to the existing 50.00 to make
    // 55.00, while ZR is new and kept as typed, 60.
    QTest::newRow("original taxes corrected by the agent")
        << false
        << Typed{{3, QStringLiteral("yq"), QStringLiteral("5")},
                 {4, QStringLiteral("ZR"), QStringLiteral("60")}}
        << QStringList{QStringLiteral("HK=120.00"), QStringLiteral("YQ=55.00"),
                       QStringLiteral("XY=10.00"), QStringLiteral("ZR=60")};
}

// The chain runs with the worksheet cancelled, and the tax list it keeps is then compared.
void TestExchange::chainTaxList() {
    QFETCH(bool, chooseFare);
    QFETCH(QList<OriginalRow>, originalTyped);
    QFETCH(QStringList, taxes);

    ExchangeWindow w(OpenSteps() + (chooseFare ? Fare1Steps() : QStringList()));
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        if (chooseFare)
            Choose(sheet, 0);
        for (const OriginalRow& typed : originalTyped) {
            QVERIFY(TypeTax(sheet.gdOriTax, typed.row, 0, typed.code));
            QVERIFY(TypeTax(sheet.gdOriTax, typed.row, 1, typed.amount));
        }
        sheet.BtnCancel->click();
    };
    // The chain is run directly, without the main window's button.
    ExchangeChain chain(*w.main);
    // Cancelled at the worksheet, so the chain stops.
    QCOMPARE(chain.Run(), ExchangeChain::Ending::Stopped);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QStringList listed;
    // The tax list stays available after the chain has stopped.
    for (const TaxEntry& entry : chain.Taxes().entries)
        listed << entry.code + QLatin1Char('=') + entry.value;
    QCOMPARE(listed, taxes);
    QCOMPARE(chain.Taxes().error, QString());
    QVERIFY(w.Errors().isEmpty());
}

void TestExchange::chainOriginalTaxOutOfRange() {
    ExchangeWindow w(OpenSteps());
    w.prompts.dialogs << [](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        // A second YQ that no sum can hold beside the first.
        QVERIFY(TypeTax(sheet.gdOriTax, 3, 0, QStringLiteral("YQ")));
        QVERIFY(TypeTax(sheet.gdOriTax, 3, 1, QStringLiteral("9223372036854")));
        sheet.BtnCancel->click();
    };
    ExchangeChain chain(*w.main);
    QCOMPARE(chain.Run(), ExchangeChain::Ending::Stopped);

    const QString error = chain.Taxes().error;
    QVERIFY(!error.isEmpty());
    // The error quotes the amount that was typed.
    QVERIFY2(error.contains(QLatin1String("9223372036854")), qPrintable(error));
    // The list as far as it got: YQ keeps its value from before the sum.
    QCOMPARE(w.Errors(), QStringList{QStringLiteral("Error(Original Taxes): ") + error +
                                     QStringLiteral("\rHK=120.00\r\nYQ=50.00\r\nXY=10.00\r\n")});
}

// ---- the worksheet's reading without a window ------------------------------------------------

void TestExchange::serviceOpensTheWorksheet() {
    // The transcript holds only "*FF", because the display is handed in rather than fetched.
    AnsweringHostHolder holder(Step(QStringLiteral("*FF"), FiledFares()));
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));
    NotedWorksheetAnswers answers(host);

    const OpenedWorksheet opened =
        OpenWorksheet(host.conversation, ViewOf(TicketDisplay()), kTicket, kPassenger, answers);

    QCOMPARE(replay.Mismatch(), QString());
    QVERIFY(replay.AtEnd());
    QCOMPARE(host.Entries(), QStringList{QStringLiteral("*FF")});
    QCOMPARE(answers.unread, QStringList());
    QVERIFY(opened.ticketRead);
    QCOMPARE(opened.ticket.ticketNumber, kTicket);
    QCOMPARE(opened.ticket.fop, QStringLiteral("CASH"));
    QCOMPARE(opened.ticket.fareCurrency, QStringLiteral("HKD"));
    QCOMPARE(opened.ticket.farePaid, QStringLiteral("1000.00"));
    QCOMPARE(opened.ticket.taxes,
             (QList<TaxItem>{{QStringLiteral("HK"), QStringLiteral("120.00")},
                             {QStringLiteral("YQ"), QStringLiteral("50.00")},
                             {QStringLiteral("XY"), QStringLiteral("10.00")}}));
    // The passenger's two filed fares, each with the passenger's number in it.
    QCOMPARE(opened.fares.fares.size(), 2);
    QCOMPARE(opened.fares.fares[0].fareNo, QStringLiteral("1"));
    QCOMPARE(opened.fares.fares[0].passengerNo, QStringLiteral("1"));
    QCOMPARE(opened.fares.fares[1].fareNo, QStringLiteral("2"));
    QCOMPARE(opened.fares.fares[1].passengerNo, QStringLiteral("2"));
    // Four menu entries, one for each passenger row of both fares.
    QCOMPARE(opened.fares.menu.size(), 4);
}

void TestExchange::serviceTellsAnUnreadTicketFirst_data() {
    QTest::addColumn<QStringList>("display");

    QStringList otherTicket = TicketDisplay();
    otherTicket[0].replace(QStringLiteral("384756"), QStringLiteral("384757"));
    QStringList noFareRow = TicketDisplay();
    noFareRow.removeAt(8);
    QTest::newRow("an error") << Message("INVALID FORMAT");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("another ticket") << otherTicket;
    QTest::newRow("no fare row") << noFareRow;
}

void TestExchange::serviceTellsAnUnreadTicketFirst() {
    QFETCH(QStringList, display);

    AnsweringHostHolder holder(Step(QStringLiteral("*FF"), FiledFares()));
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));
    NotedWorksheetAnswers answers(host);

    const OpenedWorksheet opened =
        OpenWorksheet(host.conversation, ViewOf(display), kTicket, kPassenger, answers);

    // Told once, with the display, before the filed fares are asked for; they are listed all
    // the same (the worksheet may be looked at, never issued).
    QCOMPARE(answers.unread, QStringList{ViewOf(display)});
    // One snapshot, and it is empty: nothing had gone to the host when the unread ticket was
    // reported.
    QCOMPARE(answers.entriesWhenTold, QList<QStringList>{QStringList{}});
    QVERIFY(!opened.ticketRead);
    QCOMPARE(replay.Mismatch(), QString());
    QCOMPARE(host.Entries(), QStringList{QStringLiteral("*FF")});
    // The fares are listed even though the ticket was not read.
    QCOMPARE(opened.fares.fares.size(), 2);
}

void TestExchange::serviceReadsTheChosenFare_data() {
    QTest::addColumn<QString>("fareNo");
    QTest::addColumn<QString>("passengerNo");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("outcome"); // ChosenFare::Outcome
    QTest::addColumn<QString>("response");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QString>("newFare");

    // Outcomes are compared as ints because the data column holds an int.
    const auto read = static_cast<int>(ChosenFare::Outcome::Read);
    const auto noScreen = static_cast<int>(ChosenFare::Outcome::NoManualFare);
    const auto noTaxPage = static_cast<int>(ChosenFare::Outcome::TaxPageUnread);
    const QString one = QStringLiteral("1");
    const QString two = QStringLiteral("2");
    const QString screen2 = QStringLiteral("*FB2P2");
    const QString ir = QStringLiteral("IR");
    const QStringList fare2Modifiers =
        Step(QStringLiteral("*FF2"), FareBlock2() + QStringList{kPrompt}) +
        Step(QStringLiteral("*MR2/1"), PaymentScreen());
    const QStringList fare2ModifierEntries{QStringLiteral("*FF2"), QStringLiteral("*MR2/1")};
    const QStringList exists = Message("MANUAL FARES SCREEN ALREADY EXISTS");

    // Fare 1 read whole: five segment rows and the tax page's fare.
    QTest::newRow("fare 1") << one << one << Fare1Steps() << kFare1Entries << read << QString() << 5
                            << QStringLiteral("1200.00");
    QTest::newRow("fare 2 with its payment screen")
        << two << two << Fare2Steps() << kFare2Entries << read << QString() << 3
        << QStringLiteral("900.00");
    QTest::newRow("open screen ignored, then opened")
        << two << two
        << fare2Modifiers + Step(screen2, exists) + Step(ir, PnrDisplay()) +
               Step(screen2, ManualFare2()) + Step(QStringLiteral("*FBTAX"), TaxScreen2())
        << fare2ModifierEntries + QStringList{screen2, ir, screen2, QStringLiteral("*FBTAX")}
        << read << QString() << 3 << QStringLiteral("900.00");
    // A page still held after IR gives no segments and no fare.
    QTest::newRow("still open after the ignore")
        << two << two
        << fare2Modifiers + Step(screen2, exists) + Step(ir, PnrDisplay()) + Step(screen2, exists)
        << fare2ModifierEntries + QStringList{screen2, ir, screen2} << noScreen
        << QStringLiteral("MANUAL FARES SCREEN ALREADY EXISTS<CARRIAGE_RETURN/>\r\n") << 0
        << QString();
    QTest::newRow("manual fare refused")
        << two << two << fare2Modifiers + Step(screen2, Message("PASSENGER NOT IN FILED FARE"))
        << fare2ModifierEntries + QStringList{screen2} << noScreen
        << QStringLiteral("PASSENGER NOT IN FILED FARE<CARRIAGE_RETURN/>\r\n") << 0 << QString();
    // A failed tax page is dropped with IR, and the manual-fare page read before it is not kept
    // either.
    QTest::newRow("tax page without its fare row: the screen dropped")
        << one << one
        << Step(QStringLiteral("*FF1"), FareBlock1() + QStringList{kPrompt}) +
               Step(QStringLiteral("*FB1P1"), ManualFare1()) +
               Step(QStringLiteral("*FBTAX"), Message("INVALID FORMAT")) + Step(ir, PnrDisplay())
        << kFare1Entries + QStringList{ir} << noTaxPage
        << QStringLiteral("INVALID FORMAT<CARRIAGE_RETURN/>\r\n") << 0 << QString();
}

// ReadChosenFare works on the conversation alone. Every row must use its whole transcript, and the
// modifiers are checked whatever the outcome.
void TestExchange::serviceReadsTheChosenFare() {
    QFETCH(QString, fareNo);
    QFETCH(QString, passengerNo);
    QFETCH(QStringList, transcript);
    QFETCH(QStringList, entries);
    QFETCH(int, outcome);
    QFETCH(QString, response);
    QFETCH(int, segments);
    QFETCH(QString, newFare);

    AnsweringHostHolder holder(transcript);
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));

    const ChosenFare chosen =
        ReadChosenFare(host.conversation, fareNo, passengerNo, QStringLiteral("HKD"));

    QCOMPARE(replay.Mismatch(), QString());
    QVERIFY(replay.AtEnd());
    QCOMPARE(host.Entries(), entries);
    QCOMPARE(static_cast<int>(chosen.outcome), outcome);
    QCOMPARE(chosen.response, response);
    // Zero segments whenever the outcome is not Read.
    QCOMPARE(chosen.manualFare.segments.size(), segments);
    if (newFare.isEmpty()) {
        QVERIFY(!chosen.taxes.fare);
    } else {
        QVERIFY(chosen.taxes.fare);
        QCOMPARE(chosen.taxes.fare->amount, newFare);
        QCOMPARE(chosen.taxes.fare->currency, QStringLiteral("HKD"));
    }
    // The modifiers are the chosen fare's whatever became of its screens; fare 2's forms of
    // payment come from its payment screen.
    const QString modifiers = ModifierLinesText(chosen.modifiers);
    if (fareNo == QLatin1String("1"))
        QVERIFY2(modifiers.startsWith(QLatin1String("FOP1=CASH\r\n")), qPrintable(modifiers));
    else
        QVERIFY2(modifiers.startsWith(QLatin1String("FOP=*MR")), qPrintable(modifiers));
}

// The filing sent in order and stopped at the first entry refused (its screen dropped with
// "IR"), the milestones handed on where they are reached, the booking saved at the end.
void TestExchange::serviceFilesTheWorksheet_data() {
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("outcome"); // FilingOutcome::Kind
    QTest::addColumn<QString>("answerHolds");
    QTest::addColumn<QStringList>("milestones");

    const QString newFare = QStringLiteral("FBUFARE/HKD1300.00");
    const QString rate = QStringLiteral("FZS*HKD");
    const QString file = QStringLiteral("FBF");
    const QString ir = QStringLiteral("IR");
    const QString er = QStringLiteral("ER");
    // Five entries: the new fare, the cleared taxes, the rate check, the totals and the filing.
    const QStringList plan{newFare, ClearedTaxes(), rate, kTotals, file};
    const QStringList both{QStringLiteral("new fare entered"), QStringLiteral("fare filed")};
    const QStringList entered{QStringLiteral("new fare entered")};
    const auto saved = static_cast<int>(FilingOutcome::Kind::Saved);
    const auto refused = static_cast<int>(FilingOutcome::Kind::Refused);
    const auto badRate = static_cast<int>(FilingOutcome::Kind::RateNotANumber);
    const auto notEnded = static_cast<int>(FilingOutcome::Kind::NotEnded);
    // The first two entries accepted, shared by the rows that fail later.
    const QStringList taken = Taken(newFare) + Taken(ClearedTaxes());
    const QStringList busy = Message("SIMULTANEOUS CHANGES TO PNR - USE IR TO IGNORE");

    // Both milestones are reached and the booking is saved.
    QTest::newRow("all taken, saved")
        << FilingSteps(plan) << plan + kReceivedAndEnded << saved << QString() << both;
    // Refused at the first entry: IR follows, and no milestone is reached.
    QTest::newRow("the new fare refused: nothing past it")
        << Step(newFare, Message("INVALID FARE")) + Step(ir, PnrDisplay())
        << QStringList{newFare, ir} << refused << QStringLiteral("INVALID FARE") << QStringList{};
    // The new fare went in, so its milestone is reached before the taxes are refused.
    QTest::newRow("a tax entry refused")
        << Taken(newFare) + Step(ClearedTaxes(), Message("INVALID TAX CODE")) +
               Step(ir, PnrDisplay())
        << QStringList{newFare, ClearedTaxes(), ir} << refused << QStringLiteral("INVALID TAX CODE")
        << entered;
    QTest::newRow("no USD rate: the screen dropped")
        << taken + Step(rate, Message("RATE NOT AVAILABLE")) + Step(ir, PnrDisplay())
        << QStringList{newFare, ClearedTaxes(), rate, ir} << refused
        << QStringLiteral("RATE NOT AVAILABLE") << entered;
    // A rate that is not a number stops the filing without IR, and the answer holds the rate as
    // the host gave it.
    QTest::newRow("a rate that is not a number: stopped, nothing dropped")
        << taken + Step(rate, Message("RATE USD0.12X = 1 HKD"))
        << QStringList{newFare, ClearedTaxes(), rate} << badRate << QStringLiteral("USD0.12X")
        << entered;
    // Refused at the filing entry, so only the first milestone is reached.
    QTest::newRow("the filing refused")
        << taken + Taken(rate) + Taken(kTotals) + Step(file, Message("CHECK FARE CALCULATION")) +
               Step(ir, PnrDisplay())
        << QStringList{newFare, ClearedTaxes(), rate, kTotals, file, ir} << refused
        << QStringLiteral("CHECK FARE CALCULATION") << entered;
    QStringList unended = taken + Taken(rate) + Taken(kTotals) + Taken(file) +
                          Step(QStringLiteral("R.P"), Message("RECEIVED FROM - P"));
    // Three busy answers to ER.
    for (int i = 0; i < 3; ++i)
        unended += Step(er, busy);
    // The fare was filed, so both milestones are reached even though the booking was not ended.
    QTest::newRow("filed, the transaction not ended")
        << unended << plan + QStringList{QStringLiteral("R.P"), er, er, er} << notEnded
        << QStringLiteral("SIMULTANEOUS CHANGES TO PNR") << both;
}

// FileWorksheet runs the plan against the transcript. The outcome, the host's answer and the
// milestones each row expects are compared with the entries sent.
void TestExchange::serviceFilesTheWorksheet() {
    QFETCH(QStringList, transcript);
    QFETCH(QStringList, entries);
    QFETCH(int, outcome);
    QFETCH(QString, answerHolds);
    QFETCH(QStringList, milestones);

    AnsweringHostHolder holder(transcript);
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));
    using Kind = FilingEntry::Kind;
    // Each plan entry carries a kind: an update, the currency check or the filing.
    const QList<FilingEntry> plan{{Kind::Update, QStringLiteral("FBUFARE/HKD1300.00")},
                                  {Kind::Update, ClearedTaxes()},
                                  {Kind::CurrencyCheck, QStringLiteral("FZS*HKD")},
                                  {Kind::Update, kTotals},
                                  {Kind::File, QStringLiteral("FBF")}};

    // Each milestone with the entries sent when it was reached.
    QStringList reached;
    QList<QStringList> sentWhenReached;
    // The callback records each milestone with a copy of the entries sent so far.
    const FilingOutcome filed = FileWorksheet(host.conversation, plan, [&](FilingMilestone m) {
        reached << (m == FilingMilestone::NewFareEntered ? QStringLiteral("new fare entered")
                                                         : QStringLiteral("fare filed"));
        sentWhenReached << host.Entries();
    });

    QCOMPARE(replay.Mismatch(), QString());
    QVERIFY(replay.AtEnd());
    QCOMPARE(host.Entries(), entries);
    QCOMPARE(static_cast<int>(filed.kind), outcome);
    if (answerHolds.isEmpty())
        QCOMPARE(filed.hostAnswer, QString());
    else
        QVERIFY2(filed.hostAnswer.contains(answerHolds), qPrintable(filed.hostAnswer));
    QCOMPARE(reached, milestones);
    // The new fare is in the host before the equivalent is handed on; the fare is filed before
    // the booking is received and ended.
    if (!reached.isEmpty())
        QCOMPARE(sentWhenReached[0], QStringList{QStringLiteral("FBUFARE/HKD1300.00")});
    // The fare-filed milestone comes right after the plan's last entry, before R.P.
    if (reached.size() == 2)
        QCOMPARE(sentWhenReached[1], entries.mid(0, plan.size()));
}

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
