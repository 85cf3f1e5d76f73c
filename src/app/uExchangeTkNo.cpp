#include "app/uExchangeTkNo.h"

// The passenger name runs to the end of the display's first line; the new ticket is added at
// the end of the list and selected there.
TFmExchangeTkNo::TFmExchangeTkNo(Desk& desk, QWidget* parent)
    : TicketNoDialog(desk, parent, QStringLiteral("FmExchangeTkNo"),
                     QStringLiteral("Input E-Ticket Number to exchange."), NameRule::ToLineEnd,
                     Select::Last) {}
