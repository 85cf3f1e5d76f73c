#pragma once

#include "exchange/TaxItem.h"

#include <QList>
#include <QString>

// The taxes handed from the exchange worksheet to the confirmation once the worksheet closes:
// the old ticket's taxes (the original-tax grid, as read off the ticket display and perhaps
// corrected by the agent) less what the agent marked refundable (the refund grid). The host
// prints a tax that the old ticket paid twice, or once in a box and once itemised after "XT",
// as separate rows; the confirmation wants one value per code.

// One tax of the list: its code as first seen and its value text.
struct TaxEntry {
    QString code;
    QString value;

    bool operator==(const TaxEntry&) const = default;
};

struct TaxList {
    QList<TaxEntry> entries;
    // Empty, or the message of the amount that did not fit; the entries are then the list as far
    // as it got, for the caller's "Error(Original Taxes): " box.
    QString error;

    bool operator==(const TaxList&) const = default;
};

// Built in two passes, amounts read exactly (an unreadable text counts as 0) and written with the
// country's amount format ("0", "0.00"):
//  - the original rows in order, those with an empty code skipped: a code not yet listed
//    (compared without regard to case) is appended with its amount text unchanged; a code
//    already listed gets the formatted sum of its value and the amount;
//  - then each entry in order: every refund row whose code equals the entry's code exactly, in
//    order, is subtracted from the value and the difference formatted. An entry without a
//    refund row keeps its value text, so a single "0" stays "0" (the confirmation leaves out
//    exactly that text).
// An amount out of range stops the building: the entry being worked on keeps the value it had
// before, and `error` tells why.
TaxList BuildTaxList(const QList<TaxItem>& originalTaxes, const QList<TaxItem>& refundTaxes,
                     const QString& amountFormat);

// The list as text: "code=value" and CR LF for each entry.
QString TaxListText(const QList<TaxEntry>& entries);
