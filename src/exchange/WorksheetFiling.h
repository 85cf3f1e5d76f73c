#pragma once

#include "exchange/FareFiling.h"

#include <QList>
#include <QString>

#include <functional>

class HostConversation;

// The worksheet's filing with the host, apart from its widgets: the planned entries sent in
// order into the manual-fare screen the host holds open, stopping at the first the host refuses
// (the screen then dropped with "IR", so that picking the fare again opens it afresh), then
// "R.P" and the end of the transaction that saves the filed fare in the booking.

// The points of the filing the worksheet hands on as they are reached.
enum class FilingMilestone {
    NewFareEntered, // the new fare is in the host: the entries past "FBUFARE/" begin
    FareFiled,      // the host answered "MANUAL FARE FILED"
};

struct FilingOutcome {
    enum class Kind {
        Saved,          // filed, and the transaction ended
        Refused,        // an entry refused, its screen dropped; `hostAnswer` is the refusal
        RateNotANumber, // the currency check's rate after "USD" is not a number; nothing dropped
        NotEnded,       // filed, but the end of the transaction not confirmed (`hostAnswer`)
    };
    Kind kind = Kind::Saved;
    QString hostAnswer;
};

FilingOutcome FileWorksheet(HostConversation& host, const QList<FilingEntry>& plan,
                            const std::function<void(FilingMilestone)>& reached);
