#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Revalidation screen logic: the coupons of a ticket display matched with the air segments of
// the PNR display, and the "TKRETS" entries built from the coupons the agent ticked.
//
// Ticket display coupon row (columns 1-based):
//   1-3 blanks, 4-7 status, 8 blank, 9-10 carrier, 12-15 flight (right-aligned), 21-25 date,
//   27-32 board and off points, 40-41 ST, 62 coupon number; 9-38 is the flight text.
// A conjunction ticket prints a marker line between the coupons of two booklets, read as
// "__827__": the digits are the last digits of the ticket number of the coupons that follow.
// PNR air segment line: 1 blank, 2 segment number, 3-4 ". ", 5-6 carrier, 8-11 flight
//   (right-aligned), 16-20 date, 22-27 board and off points.

// One row of the coupon grid: a coupon, or a conjunction marker (its marker in segmentNumber).
struct CouponRow {
    bool isSel = false;
    QString segmentNumber;
    QString status;
    QString flight;
    QString coupon;
    QString st;
    QString nvb;
    QString nva;

    bool operator==(const CouponRow&) const = default;
};

// A segment number that begins with "__" is a conjunction marker.
bool IsConjunctionMarker(const QString& segmentNumber);

// Only OPEN and ARPT coupons may be revalidated: the status must occur within "OPEN,ARPT"
// (an empty status does not).
bool IsRevalidatableStatus(const QString& status);

// A ticket view that holds a ticket display begins with "TKT:".
bool IsTicketDisplay(const QString& display);

// Carrier, flight number (blanks as "0"), date and city pair of a coupon row.
QString CouponKey(const QString& displayLine);

// A PNR line is a candidate air segment when it starts with a blank and has ". " in columns
// 3-4; segments numbered 10 and above start with a digit and never are.
bool IsPnrSegmentLine(const QString& pnrLine);
// Carrier, flight number (blanks as "0"), date and city pair of a PNR segment line.
QString PnrSegmentKey(const QString& pnrLine);

// The segment number (column 2) of the first candidate PNR line whose key equals the coupon key;
// empty when none does.
QString SegmentNumberFor(const QString& couponKey, const QStringList& pnrLines);

// The coupon rows and conjunction marker rows of a ticket display (its lines as the ticket view
// holds them), each coupon given the number of its PNR segment. Reading starts at the fifth
// line and stops at a line that is exactly one blank.
QList<CouponRow> ReadCouponRows(const QStringList& displayLines, const QStringList& pnrLines);

// The group box title once the ticket is known: its text, then "(", the ticket number as printed
// (columns 6-20 of the display's first line), a blank, the passenger name (columns 32-63,
// trimmed) and ")".
QString DetailTitle(const QString& current, const QString& headerLine);

// The ticket number with its last digits replaced by the digits of a conjunction marker.
QString SwitchedTicketNumber(const QString& ticketNo, const QString& marker);

// "TKRETS" + segment + "/TN" ["IN" for a no-show coupon] + ticket + "/C" + coupon
// ["/NVB" + date] ["/NVA" + date].
QString RevalidationEntry(const CouponRow& row, const QString& ticketNo);

enum class RevalidationCheck {
    Ready,
    SegmentMissing, // a ticked row has no segment number
    NothingTicked,
};
RevalidationCheck CheckRevalidation(const QList<CouponRow>& rows);

// The entries for the ticked rows, in row order, each with its row; the ticket number switches
// at every conjunction marker for the rows after it.
struct PlannedEntry {
    int row = -1;
    QString entry;

    bool operator==(const PlannedEntry&) const = default;
};
QList<PlannedEntry> PlanRevalidation(const QList<CouponRow>& rows, const QString& ticketNo);

// The host's answer to a revalidation entry that went through.
bool IsRevalidated(const QString& response);

// One coupon's block of the summary: "S" + segment + ":" [+ flight + ":"], then the OK text and
// two line ends, or a line end, the response as screen text and two line ends.
QString SummaryBlock(const CouponRow& row, bool flightInfo, const QString& response,
                     const QString& okText);
