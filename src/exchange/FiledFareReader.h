#pragma once

#include "exchange/TaxComparison.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The filed fare the agent picks on the exchange worksheet, read off the host's screens of that
// fare:
//   "*FF" + fare number                     the filed-fare display; its " T " block holds the
//                                           ticketing modifiers, items separated by "/"
//   "*MR" + fare number + "/1"              the payment screen (forms of payment), read only
//                                           where the modifiers hold an "FMR" item
//   "*FB" + fare number + "P" + passenger   the manual-fare screen: segments, fare calculation
//                                           and rate of exchange. Opening it is what lets the
//                                           fare be changed and filed afterwards; the host keeps
//                                           it open until it is filed or ignored ("IR")
//   "*FBTAX"                                the manual-fare screen's tax page: new fare, its
//                                           equivalent and the new taxes
// Lines are the host's raw response lines, markup kept, as ResponseLines splits a response;
// columns count from 1 on them.

QString FiledFareEntry(const QString& fareNumber);
QString PaymentScreenEntry(const QString& fareNumber);
QString ManualFareEntry(const QString& fareNumber, const QString& passengerNumber);
// Ignores the manual-fare screen the host still holds open.
inline const QString kIgnoreEntry = QStringLiteral("IR");
inline const QString kTaxScreenEntry = QStringLiteral("*FBTAX");

// ---- Ticketing modifiers -------------------------------------------------------------------

// One line of the exchange hand-over text: a name, "=" and a value. A name may come more than
// once; whoever reads the hand-over takes the first.
struct ModifierLine {
    QString name;
    QString value;

    bool operator==(const ModifierLine&) const = default;
};

// The modifier text of a filed-fare display: the last line that begins with " T " and the lines
// after it, up to the screen's entry line (exactly "<SOM/>"). Each line is cleaned of its tags,
// its first three columns (the " T " or its indent) are dropped and the rest trimmed; the pieces
// are joined as they come, since the host wraps the text wherever the line is full. Empty when
// the display has no " T " line.
QString ModifierText(const QStringList& filedFareLines);

// What one modifier item gives: a hand-over line, or the place where the lines of the payment
// screen belong.
struct ModifierStep {
    enum class Kind { Line, PaymentScreen };
    Kind kind = Kind::Line;
    ModifierLine line; // for Kind::Line

    bool operator==(const ModifierStep&) const = default;
};

// The modifier text split at every "/" into items, each taken by the first prefix it matches:
//   FMR -> read the payment screen here   F  -> FOP1 (rest)          EB -> EDM1..EDM4
//   Z   -> COM (rest)                     NF -> NET (rest; empty for the country's currency)
//   IT, BT -> IT (whole item)             TC -> TC (rest)            C  -> CR (rest)
//   ET, PT -> ET (the prefix)             AI, VC, ASF -> AI, VC, ASF (rest)
//   NR  -> NR=1                           anything else is not for the exchange
// "Rest" is the item after its prefix, trimmed. An endorsement item holds its texts separated by
// "*EB", each kept as it stands, at most four. A value that itself holds "/" arrives in pieces,
// and the later pieces are classified like any other item.
QList<ModifierStep> ModifierSteps(const QString& modifierText, const QString& countryCurrency);

// The forms of payment on the payment screen, its lines counted from 0 with the end-of-row tags
// removed: line 0, when it begins with "<SOM/>", gives "FOP" (the text after the tag, trimmed);
// a later line n that holds "/F" gives "FOP" + n from its fifth column on, trailing dots dropped
// and trimmed, or nothing when only dots were there; any other later line n gives "FOP" + n with
// the whole line as it stands.
QList<ModifierLine> ReadPaymentScreen(const QString& response);

// The hand-over text: every line as name "=" value, each followed by CR LF.
QString ModifierLinesText(const QList<ModifierLine>& lines);

// ---- Manual-fare screen --------------------------------------------------------------------

// The manual-fare screen came back when the response begins with the entry itself; the host puts
// "<SOM/>" before a screen's first line, and that tag is looked past.
bool ManualFareScreenArrived(const QString& response, const QString& entry);

// The host refuses to open a manual-fare screen while an earlier one is still open.
bool ManualFareScreenAlreadyExists(const QString& response);

// The text of the error box when the screen did not come: errorText ": " noFareText, CR and the
// host's whole response.
QString NoManualFareMessage(const QString& errorText, const QString& noFareText,
                            const QString& response);

// One row below the segment header "X CTY". The worksheet keeps each value twice (X_O, FB_O,
// TD_O, NVB_O, NVA_O, BG_O hold the same as X, FB, TD, NVB, NVA, BG), except that the final
// destination row has no X_O.
struct ManualFareSegment {
    // "1" for a flown segment, "-" for a surface segment (ARNK) and the final destination.
    QString isSel;
    QString x;       // column 1, the agent's X mark
    QString segment; // columns 3-29, "CTY CX FLT CL DATE  TIME ST"; 3-17 for ARNK; 3-5 (the
                     // city) for the final destination
    QString fb;      // fare basis: columns 31-45 trimmed, up to the first "/"
    QString td;      // ticket designator: what follows that "/", at most 10 characters
    QString nvb;     // columns 47-51
    QString nva;     // columns 53-57
    QString bg;      // columns 59-61, baggage allowance
    QString no;      // column 64, the segment number
    bool finalDestination = false;

    bool operator==(const ManualFareSegment&) const = default;
};

struct ManualFareScreen {
    QList<ManualFareSegment> segments;
    // The rows below "FC" joined, up to the endorsements or the screen's entry line; empty
    // without an "FC" row.
    QString fareCalculation;
    // The digits and point right after "END ROE" in the calculation (perhaps none); absent when
    // the calculation has no "END ROE", and the worksheet then keeps its rate.
    std::optional<QString> rateOfExchange;

    bool operator==(const ManualFareScreen&) const = default;
};

// Reads the manual-fare screen from its second line (the first echoes the entry).
//   Below "X CTY" come up to 10 segment rows. A row with an end-of-row tag that is no surface
//   row is the final destination, the last one read. NVB, NVA and BG holding ".." (the host's
//   empty field) are read as empty.
//   Below "FC" comes the fare calculation, wrapped over rows, up to a row beginning with
//   "ENDORSEMENTS<SOM/>" or "<SOM/>"; reading goes on after that row.
//   A row beginning with "<SOM/>" is the screen's entry line and ends the screen.
ManualFareScreen ReadManualFareScreen(const QStringList& lines);

// ---- Tax page of the manual-fare screen ----------------------------------------------------

struct CurrencyAmount {
    QString currency;
    QString amount;

    bool operator==(const CurrencyAmount&) const = default;
};

struct TaxScreen {
    // Columns 6-8 and 10-18 of the "FARE " row; absent without that row.
    std::optional<CurrencyAmount> fare;
    // Columns 23-25 and 27-35 of the "FARE " row; absent without that row or when the host shows
    // "..." there (a fare filed without equivalent).
    std::optional<CurrencyAmount> equivalent;
    // The new taxes in screen order, row by row, left to right.
    QList<TaxItem> newTaxes;

    bool operator==(const TaxScreen&) const = default;
};

// Reads the tax page from its second line. The 5 rows below "TAX " hold 4 slots each, the
// amount in columns 8-15, 23-30, 38-45, 53-60 and the code in 17-18, 32-33, 47-48, 62-63 (both
// trimmed); a free slot shows the code "..". A slot with an amount but no code is kept.
TaxScreen ReadTaxScreen(const QStringList& lines);
