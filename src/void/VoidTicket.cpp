#include "void/VoidTicket.h"

#include "app/uMain.h"

QString VoidTicket(TFmMain& main, const QString& ticketNumber) {
    const QString response = main.HostEntry(QStringLiteral("TRV/") + ticketNumber, true);
    if (IsVoidConfirmed(response))
        return response;
    return main.HostEntry(QStringLiteral("TRVE/") + ticketNumber, true);
}
