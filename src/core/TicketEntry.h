#pragma once

#include <QDate>
#include <QString>

// One item of the ticket list: the text the agent sees, and the record it owns (the ticket
// number without blanks, the trimmed passenger name), built from a ticket display whose first
// line is "TKT: 999 9902 702899     NAME: …". With them goes what the display told of the ticket
// when it was last fetched: its issue date and its status.
struct TicketEntry {
    QString text;
    QString number;
    QString name;
    // The issue date as the display prints it on its "ISSUED:" row (day, month, two-digit year:
    // "21MAY24"); empty when the display shows no date that reads as one.
    QString issued = {};
    // The coupons' status (columns 4-7 of the coupon rows): the first that is not "OPEN", "OPEN"
    // when every coupon is, empty when the display shows no coupon row.
    QString status = {};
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

// The coupon status of a ticket the host has voided.
inline const QString kVoidStatus = QStringLiteral("VOID");

// The issue date of a ticket display: columns 9-15 of its first line that begins with
// "ISSUED:", when they read as a date (see IssueDate); empty otherwise.
QString IssueDateOfDisplay(const QString& response);
// The coupons' status of a ticket display, as TicketEntry::status.
QString TicketStatusOfDisplay(const QString& response);

// A date as the host prints it, day, month and two-digit year ("02MAR26", years 2000 to 2099);
// an invalid date for anything else.
QDate IssueDate(const QString& printed);
