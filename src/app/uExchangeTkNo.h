#pragma once

#include "app/TicketNoDialog.h"

// A ticket fetched by number: for the exchange when the ticket list is empty, and for
// "Get Ticket" at any time.
class TFmExchangeTkNo final : public TicketNoDialog {
    Q_OBJECT
  public:
    explicit TFmExchangeTkNo(Desk& desk, QWidget* parent = nullptr);
};
