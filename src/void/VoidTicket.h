#pragma once

#include <QString>

class HostConversation;

// The host's words for a ticket it has voided; nothing else counts as success.
inline const QString kVoidConfirmed = QStringLiteral("CHANGED TO VOID STATUS");

// Voids one ticket at the host as an agent would: "TRV/" + number, and when the host does not
// confirm it, "TRVE/" + number. Returns the response taken: the first one when it confirmed,
// the second one otherwise.
QString VoidTicket(HostConversation& host, const QString& ticketNumber);

inline bool IsVoidConfirmed(const QString& response) {
    return response.contains(kVoidConfirmed);
}
