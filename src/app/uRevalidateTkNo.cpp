#include "app/uRevalidateTkNo.h"

// The revalidation lookup reads the passenger name from a fixed 32-column field.
TFmRevalidateTkNo::TFmRevalidateTkNo(TFmMain& main, QWidget* parent)
    : TicketNoDialog(main, parent, QStringLiteral("FmRevalidateTkNo"),
                     QStringLiteral("Input E-Ticket Number to revalidate."), NameRule::Fixed32,
                     Select::First) {}
