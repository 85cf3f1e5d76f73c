// The coupon reader of the revalidation: the coupon rows of a ticket display matched with the
// segments of a PNR display, and the entries planned from them. The input is the ticket display,
// a form feed, then the PNR display.
#include "FuzzInput.h"

#include "revalidate/CouponReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);
    const qsizetype split = text.indexOf(QLatin1Char('\f'));
    const QStringList display = FuzzLines(split < 0 ? text : text.left(split));
    const QStringList pnr = split < 0 ? QStringList() : FuzzLines(text.mid(split + 1));

    IsTicketDisplay(text);
    for (const QString& line : display)
        CouponKey(line);
    for (const QString& line : pnr) {
        if (IsPnrSegmentLine(line))
            SegmentNumberFor(PnrSegmentKey(line), pnr);
    }

    QList<CouponRow> rows = ReadCouponRows(display, pnr);
    Require(rows.size() <= std::max<qsizetype>(0, display.size() - 4),
            "at most one row per display line from the fifth");
    const QString ticketNo = QStringLiteral("9999902702899");
    for (CouponRow& row : rows) {
        row.isSel = !IsConjunctionMarker(row.segmentNumber) && !row.segmentNumber.isEmpty();
        IsRevalidatableStatus(row.status);
        if (IsConjunctionMarker(row.segmentNumber)) {
            const QString switched = SwitchedTicketNumber(ticketNo, row.segmentNumber);
            Require(switched.size() >= ticketNo.size(), "switched number keeps its length",
                    switched);
        }
    }
    CheckRevalidation(rows);
    const QList<PlannedEntry> planned = PlanRevalidation(rows, ticketNo);
    for (const PlannedEntry& entry : planned) {
        Require(entry.row >= 0 && entry.row < rows.size(), "planned row is a row");
        Require(rows[entry.row].isSel, "planned only for a ticked row");
        Require(entry.entry.startsWith(QLatin1String("TKRETS")), "revalidation entry", entry.entry);
        SummaryBlock(rows[entry.row], true, display.value(0), QStringLiteral("OK"));
    }
    if (!display.isEmpty())
        DetailTitle(QStringLiteral("Ticket"), display.first());
    IsRevalidated(text);
    return 0;
}
