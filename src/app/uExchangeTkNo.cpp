#include "app/uExchangeTkNo.h"

#include "gui/Desk.h"

#include <QLabel>

// The passenger name runs to the end of the display's first line.
TFmTicketByNumber::TFmTicketByNumber(Desk& desk, QWidget* parent, Use use)
    : TicketNoDialog(desk, parent, QStringLiteral("FmExchangeTkNo"),
                     QStringLiteral("Input E-Ticket Number to exchange."), NameRule::ToLineEnd) {
    if (use != Use::LookUp)
        return;
    // A look-up exchanges nothing and voids nothing: its title and prompt (over the exchange's
    // captions) come from the agent's language (the program's English where the language file
    // has none), and the void rule beneath the field is left out.
    setWindowTitle(desk.MessageText(QStringLiteral("GetTicketCaption")));
    lbInput->setText(desk.MessageText(QStringLiteral("GetTicketInput")));
    lbDes->hide();
}
