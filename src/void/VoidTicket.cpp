/*
 * Sends at most two host entries for one ticket; the second response is returned unchecked, for
 * the caller to test with IsVoidConfirmed.
 */
#include "void/VoidTicket.h"

#include "host/HostConversation.h"

QString VoidTicket(HostConversation& host, const QString& ticketNumber) {
    QString response = host.HostEntry(QStringLiteral("TRV/") + ticketNumber, true);
    if (IsVoidConfirmed(response))
        return response;
    return host.HostEntry(QStringLiteral("TRVE/") + ticketNumber, true);
}
