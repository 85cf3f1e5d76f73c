#pragma once

#include "exchange/FiledFareReader.h"
#include "exchange/TicketDisplayReader.h"
#include "exchange/WorksheetLogic.h"

#include <QList>
#include <QString>

class HostConversation;

// The worksheet's conversations with the host, apart from its widgets: what it reads as it
// opens (the old ticket and the booking's filed fares) and when the agent picks a filed fare
// (its modifiers, its manual-fare screen and the screen's tax page). The worksheet shows what
// comes back and says to the agent what went wrong.

// What the worksheet tells the agent while it reads, at the moment it must be told.
class WorksheetAnswers {
  public:
    virtual ~WorksheetAnswers() = default;
    // The ticket view's display is not the selected ticket's (no header with its number, or no
    // fare row): the worksheet may be looked at, never issued. Told before the filed fares are
    // asked for.
    virtual void TicketUnread(const QString& display) = 0;
};

// The worksheet as it opens.
struct OpenedWorksheet {
    OriginalTicket ticket;
    // The display had the selected ticket's own header and its fare row.
    bool ticketRead = false;
    // The "*FF" list: the passenger's filed fares and every passenger's menu item.
    FiledFareList fares;
};

// Reads the old ticket off the ticket view's display (the selected ticket's "*TE/" answer) and
// lists the booking's filed fares with "*FF" for the passenger.
OpenedWorksheet OpenWorksheet(HostConversation& host, const QString& display,
                              const QString& ticketNo, const QString& passenger,
                              WorksheetAnswers& answers);

// A filed fare as the worksheet reads it.
struct ChosenFare {
    enum class Outcome {
        Read,          // the manual-fare screen and its tax page with the FARE row came
        NoManualFare,  // the manual-fare screen did not come; `response` holds the answer
        TaxPageUnread, // the tax page had no FARE row; "IR" dropped the manual-fare screen
                       // again, `response` holds the tax page
    };
    Outcome outcome = Outcome::Read;
    // The ticketing modifiers, with the payment screen's forms of payment where asked for.
    QList<ModifierLine> modifiers;
    ManualFareScreen manualFare; // for Read
    TaxScreen taxes;             // for Read
    QString response;            // the answer that was not the screen
};

// "*FF" + fare, "*MR" + fare + "/1" where the modifiers ask for the payment screen, the
// manual-fare screen "*FB" + fare + "P" + passenger (after "IR" and once more when the host
// still holds an earlier one open), and its tax page "*FBTAX". The manual-fare screen stays
// open in the host for the filing.
ChosenFare ReadChosenFare(HostConversation& host, const QString& fareNo, const QString& passengerNo,
                          const QString& countryCurrency);
