#pragma once

#include "app/TicketNoDialog.h"

// A ticket fetched by number: for the exchange when no ticket is chosen, and for "Get Ticket" at
// any time.
class TFmTicketByNumber final : public TicketNoDialog {
    Q_OBJECT
  public:
    enum class Use {
        Exchange, // the ticket to exchange: the texts of the dialog's own layout
        LookUp    // "Get Ticket": a title and prompt of its own, without the void rule
    };

    explicit TFmTicketByNumber(Desk& desk, QWidget* parent = nullptr, Use use = Use::Exchange);
};
