#pragma once

#include "workrecord/WorkRecord.h"

#include <QString>

class Desk;

// One ticket voided as VoidTicket does it, with its row in the work record: written before
// "TRV/" goes (so a stop in the middle names the ticket) and ended with the host's answer. Both
// void dialogs void through this. Returns the response taken.
QString VoidRecorded(Desk& desk, JobKind kind, const QString& ticketNumber,
                     const QString& passenger);
