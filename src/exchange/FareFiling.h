#pragma once

#include "exchange/TaxItem.h"

#include <QList>
#include <QString>

// Filing the new fare: the worksheet's differences from the manual-fare screen the host holds
// open, written into it with fare-build updates ("FBU…"), then the fare filed for one passenger
// ("FBF") or for all ("FBFALL"). Planned here apart from the worksheet's widgets; the worksheet
// sends the entries in order and stops at the first the host refuses.

// A row of the worksheet's segment table: the agent's values and the originals read from the
// host (the _O fields). isSel is "1" selected, "0" not, "-" a row that cannot be (a surface
// segment or the final destination).
struct FilingSegment {
    QString isSel, X, Segment, FB, TD, NVB, NVA, BG, NO;
    QString X_O, FB_O, TD_O, NVB_O, NVA_O, BG_O;
};

struct FilingInput {
    QList<FilingSegment> segments;
    QList<TaxItem> newTaxes; // the new-tax grid's rows in order, empty rows included
    bool agree = false;      // the agreement box
    bool delPFC = false, delZP = false, addPFC = false, addZP = false;
    QString pfc, zp; // the PFC and ZP details the agent typed
    QString fareCalc;
    QString newFareCurrency, newFare, eqvFareCurrency, eqvFare;
    QString oldFareCurrency;
    QString roe;
    bool roeVisible = false;
    QString filedNewFare, filedEquivFare, roeAtOpen; // as read from the host
    QString amountFormat;
    QString countryCurrency;
    bool allPassengers = false; // "Issue(ALL)"
};

// The checks made before anything is sent, in order; the first that fails names its message.
enum class FilingCheck {
    Ready,
    SelectSegment, // no segment selected
    ExchangeIssue, // the agreement box is not ticked
    MsgPFC,        // a PFC tax to add without its details
    MsgZP,         // a ZP tax to add without its details
    MsgFCWords,    // fare calculation and extra taxes longer than the host takes
};
FilingCheck CheckFiling(const FilingInput& input);

// The host takes a fare calculation of at most this many characters, extra taxes included.
inline constexpr int kMaxFareCalcLength = 256;
int FareCalcWithTaxesLength(const FilingInput& input);

struct FilingEntry {
    enum class Kind {
        Update,        // accepted when the answer holds "DATA ACCEPTED *"
        CurrencyCheck, // "FZS*": the answer must hold "USD" and a rate
        File,          // accepted when the answer holds "MANUAL FARE FILED"
    };
    Kind kind = Kind::Update;
    QString entry;
    bool operator==(const FilingEntry&) const = default;
};

// The entries after the checks, in the order the host must get them: new fare, new equivalent,
// rate of exchange (each only when changed), all tax slots cleared, the new taxes, the segment
// changes, the fare calculation, the currency check (only when a PFC or ZP tax is added), the
// PFC and ZP changes, the totals, and the filing. Throws AmountError for an amount beyond range.
QList<FilingEntry> PlanFiling(const FilingInput& input);

inline const QString kDataAccepted = QStringLiteral("DATA ACCEPTED *");
inline const QString kManualFareFiled = QStringLiteral("MANUAL FARE FILED");

enum class CurrencyCheck {
    Passed,
    NoUsd,          // the answer holds no "USD"
    RateNotANumber, // what follows "USD" up to the next blank is not a number
};
CurrencyCheck ReadCurrencyCheck(const QString& response);
