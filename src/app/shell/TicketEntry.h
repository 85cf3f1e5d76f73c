#pragma once

#include <QString>

// One item of the ticket list: the text the agent sees, and the record it owns (the ticket
// number without blanks, the trimmed passenger name), built from a ticket display whose first
// line is "TKT: 999 9902 702899     NAME: …".
struct TicketEntry {
    QString text;
    QString number;
    QString name;
};

enum class NameRule {
    ToLineEnd, // the name runs from column 32 to the end of the first line
    Fixed32    // the name is columns 32 to 63 (the revalidation lookup)
};

TicketEntry TicketEntryFromDisplay(const QString& response, NameRule rule = NameRule::ToLineEnd);

// The ticket number of a line of the "*HTE" list, once cleaned: columns 28 to 40; empty when
// the line is not a ">*TE" line or ends before column 28 (no "*TE/" is sent without a number).
QString TicketNumberOfListLine(const QString& cleanedLine);

// A ticket display (or any response) that shows a void ticket.
bool ShowsVoidTicket(const QString& response);
