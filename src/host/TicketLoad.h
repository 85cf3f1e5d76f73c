#pragma once

#include "core/TicketEntry.h"
#include "host/PnrQuery.h"

#include <QList>

class HostConversation;

// What a load of the current PNR's tickets found: the PNR query's outcome (record locator,
// estimate-only flag) and the tickets to list, in the host's order, void tickets left out.
struct TicketLoad {
    CurrentPnr pnr;
    QList<TicketEntry> tickets;
};

// The current-PNR query, then "*R", "*HTE" and one "*TE/" per ticket of the list (none when the
// host shows the PNR's only ticket at once). Stops after the query when there is no PNR or no
// record locator, and after "*R" when the PNR has no electronic ticket list.
TicketLoad LoadTickets(HostConversation& host);

// A ticket's display as the ticket view shows it: "*TE/" + number, every page.
QString TicketDisplay(HostConversation& host, const QString& number);
