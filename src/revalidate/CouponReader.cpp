/*
 * Reads a fixed-column ticket display into CouponRow entries. Each coupon is tied to a booking
 * segment by a key built from the same four fields, which sit at different columns on the two
 * screens. From the rows whose isSel is set, it checks readiness, then builds one TKRETS entry per
 * row. The ticket number changes at each conjunction marker row, so later booklets use their own
 * number. Each host reply then becomes a summary block, which is short when the reply holds the
 * revalidated text.
 */
#include "revalidate/CouponReader.h"

#include "core/ScreenText.h"

#include <algorithm>

namespace {

const QString kBlank3 = QStringLiteral("   ");
const QString kCrLf = QStringLiteral("\r\n");

// Flight numbers are right-aligned in four places; the key reads their blanks as zeros.
QString FlightKey(const QString& flight) {
    QString key = flight;
    // For example, " 123" becomes "0123" on both screens, so both keys agree.
    key.replace(QLatin1Char(' '), QLatin1Char('0'));
    return key;
}

} // namespace

// Marker rows carry the marker text in segmentNumber, which is how they are told apart from real
// segments.
bool IsConjunctionMarker(const QString& segmentNumber) {
    return segmentNumber.startsWith(QLatin1String("__"));
}

bool IsRevalidatableStatus(const QString& status) {
    // Matches OPEN and ARPT, the same statuses the host accepts. An empty status is excluded
    // first, since an empty string is found inside any text.
    return !status.isEmpty() && QStringLiteral("OPEN,ARPT").contains(status);
}

bool IsTicketDisplay(const QString& display) {
    return display.startsWith(QLatin1String("TKT:"));
}

// Display columns 9-10, 12-15, 21-25 and 27-32 line up with booking columns 5-6, 8-11, 16-20 and
// 22-27 in PnrSegmentKey. The keys match only when all four fields do.
QString CouponKey(const QString& displayLine) {
    return Cols(displayLine, 9, 10) + FlightKey(Cols(displayLine, 12, 15)) +
           Cols(displayLine, 21, 25) + Cols(displayLine, 27, 32);
}

bool IsPnrSegmentLine(const QString& pnrLine) {
    return Cols(pnrLine, 1, 1) == QLatin1String(" ") && Cols(pnrLine, 3, 4) == QLatin1String(". ");
}

QString PnrSegmentKey(const QString& pnrLine) {
    return Cols(pnrLine, 5, 6) + FlightKey(Cols(pnrLine, 8, 11)) + Cols(pnrLine, 16, 20) +
           Cols(pnrLine, 22, 27);
}

// The first matching segment line wins, and only its single column-2 character is returned. An
// empty result later makes CheckRevalidation answer SegmentMissing.
QString SegmentNumberFor(const QString& couponKey, const QStringList& pnrLines) {
    for (const QString& line : pnrLines) {
        if (IsPnrSegmentLine(line) && PnrSegmentKey(line) == couponKey)
            return Cols(line, 2, 2);
    }
    return {};
}

QList<CouponRow> ReadCouponRows(const QStringList& displayLines, const QStringList& pnrLines) {
    QList<CouponRow> rows;
    // The first four display lines are skipped, and reading stops at the first line that is
    // exactly one blank.
    for (qsizetype i = 4; i < displayLines.size(); ++i) {
        const QString& line = displayLines[i];
        if (line == QLatin1String(" "))
            break; // the blank row after the coupons
        if (Cols(line, 61, 63) == QLatin1String("CPN"))
            continue; // column headings
        if (Cols(line, 4, 7) == QLatin1String("    "))
            continue; // a coupon's second row (its validity dates)
        if (Cols(line, 1, 2) == QLatin1String("__") && Cols(line, 6, 7) == QLatin1String("__")) {
            CouponRow marker;
            marker.segmentNumber = Cols(line, 1, 7);
            rows.append(marker);
            continue;
        }
        // A coupon row has columns 1 to 3 blank and a blank at column 8; any other line is
        // ignored.
        if (Cols(line, 1, 3) != kBlank3 || Cols(line, 8, 8) != QLatin1String(" "))
            continue;
        CouponRow row;
        row.segmentNumber = SegmentNumberFor(CouponKey(line), pnrLines);
        row.status = Cols(line, 4, 7);
        row.flight = Cols(line, 9, 38);
        row.coupon = Cols(line, 62, 62);
        row.st = Cols(line, 40, 41);
        rows.append(row);
    }
    return rows;
}

QString DetailTitle(const QString& current, const QString& headerLine) {
    return current + QLatin1Char('(') + Cols(headerLine, 6, 20) + QLatin1Char(' ') +
           Cols(headerLine, 32, 63).trimmed() + QLatin1Char(')');
}

// The underscores are dropped and the remaining digits replace as many trailing digits of the
// current number. For example, "1234567890123" with "__124__" gives "1234567890124". If the digits
// are longer than the number, they replace it whole.
QString SwitchedTicketNumber(const QString& ticketNo, const QString& marker) {
    QString digits = marker;
    digits.remove(QLatin1Char('_'));
    return ticketNo.left(std::max<qsizetype>(0, ticketNo.size() - digits.size())) + digits;
}

// For example, segment "3", st "NS", ticket "1234567890123", coupon "2" and nvb "20MAR" give
// "TKRETS3/TNIN1234567890123/C2/NVB20MAR".
QString RevalidationEntry(const CouponRow& row, const QString& ticketNo) {
    QString entry = QStringLiteral("TKRETS") + row.segmentNumber + QStringLiteral("/TN");
    if (row.st == QLatin1String("NS"))
        entry += QStringLiteral("IN"); // a no-show coupon
    entry += ticketNo + QStringLiteral("/C") + row.coupon;
    if (!row.nvb.isEmpty())
        entry += QStringLiteral("/NVB") + row.nvb;
    if (!row.nva.isEmpty())
        entry += QStringLiteral("/NVA") + row.nva;
    return entry;
}

// Stops at the first ticked row without a segment number. If no row is ticked, the answer is
// NothingTicked.
RevalidationCheck CheckRevalidation(const QList<CouponRow>& rows) {
    bool ticked = false;
    for (const CouponRow& row : rows) {
        if (!row.isSel)
            continue;
        ticked = true;
        if (row.segmentNumber.isEmpty())
            return RevalidationCheck::SegmentMissing;
    }
    return ticked ? RevalidationCheck::Ready : RevalidationCheck::NothingTicked;
}

// The number carries forward, and each marker changes it for every row after it, one marker on top
// of another. Each entry keeps its row index so that replies can be matched back to rows.
QList<PlannedEntry> PlanRevalidation(const QList<CouponRow>& rows, const QString& ticketNo) {
    QList<PlannedEntry> entries;
    QString number = ticketNo;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CouponRow& row = rows[i];
        if (IsConjunctionMarker(row.segmentNumber))
            number = SwitchedTicketNumber(number, row.segmentNumber);
        if (row.isSel)
            entries.append({static_cast<int>(i), RevalidationEntry(row, number)});
    }
    return entries;
}

bool IsRevalidated(const QString& response) {
    // This is the same text the training host sends on success.
    return response.contains(QLatin1String("ELECTRONIC TICKET REVALIDATED"));
}

QString SummaryBlock(const CouponRow& row, bool flightInfo, const QString& response,
                     const QString& okText) {
    // The result is "S3:", optionally followed by the flight and ':', then either okText or the
    // cleaned reply on its own line, and always a blank line after.
    QString block = QStringLiteral("S") + row.segmentNumber + QLatin1Char(':');
    if (flightInfo)
        block += row.flight + QLatin1Char(':');
    if (IsRevalidated(response))
        return block + okText + kCrLf + kCrLf;
    return block + kCrLf + CleanScreenText(response) + kCrLf + kCrLf;
}
