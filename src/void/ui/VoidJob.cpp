/*
 * Fills the row from the desk's selection and the caller's ticket, begins it, sends the void, then
 * ends the row according to the response.
 */
#include "void/ui/VoidJob.h"

#include "gui/Desk.h"
#include "void/VoidTicket.h"
#include "workrecord/WorkRecorder.h"

QString VoidRecorded(Desk& desk, JobKind kind, const QString& ticketNumber,
                     const QString& passenger) {
    RecordedJob job(desk.Work(), kind);
    JobRow& row = job.Row();
    row.recordLocator = desk.Selection().RecordLocator;
    row.passenger = passenger;
    row.ticket = ticketNumber;
    row.step = JobStep::kVoidAsked;
    job.Begin();
    QString response = VoidTicket(desk.Conversation(), ticketNumber);
    // On a refusal the row keeps only the response's first meaningful line, masked.
    if (IsVoidConfirmed(response))
        job.End(JobOutcome::Done);
    else
        job.End(JobOutcome::Refused, FirstHostLine(response));
    return response;
}
