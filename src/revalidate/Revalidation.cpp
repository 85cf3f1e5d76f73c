/*
 * Reads the booking that sits beside a ticket display and sends single coupon revalidations.
 * ReadRevalidationSheet asks the host for "*R" and matches the display's coupons against the
 * answer's lines. RevalidateCoupon fills a work record job row and begins the job before the entry
 * goes out, then ends it with the host's verdict, so every sent coupon leaves a job whether or not
 * it was revalidated.
 */
#include "revalidate/Revalidation.h"

#include "core/ScreenText.h"
#include "host/HostConversation.h"
#include "workrecord/WorkRecorder.h"

#include <QRegularExpression>

RevalidationSheet ReadRevalidationSheet(HostConversation& host, const QStringList& displayLines) {
    RevalidationSheet sheet;
    sheet.booking = host.HostEntry(QStringLiteral("*R"), true);
    sheet.rows = ReadCouponRows(displayLines, ResponseLines(sheet.booking));
    return sheet;
}

QString RevalidateCoupon(HostConversation& host, WorkRecorder& work, const RevalidationJob& job,
                         const CouponRow& coupon, const QString& entry) {
    RecordedJob recorded(work, JobKind::Revalidation);
    JobRow& row = recorded.Row();
    row.recordLocator = job.recordLocator;
    row.passenger = job.passenger;
    // The entry names the booklet's number, which differs from the selected ticket's after a
    // conjunction marker.
    static const QRegularExpression ticket(QStringLiteral("/TN(?:IN)?(\\d+)/C"));
    const QRegularExpressionMatch m = ticket.match(entry);
    // For "TKRETS2/TNIN1234567890/C1" the capture is "1234567890". An entry without this shape
    // falls back to the selected ticket.
    row.ticket = m.hasMatch() ? m.captured(1) : job.selectedTicket;
    row.coupons = coupon.coupon;
    // The detail reads, for example, "S2 NVB 12JAN": the segment, then each date the agent typed.
    QStringList detail{QStringLiteral("S") + coupon.segmentNumber};
    if (!coupon.nvb.isEmpty())
        detail << QStringLiteral("NVB ") + coupon.nvb;
    if (!coupon.nva.isEmpty())
        detail << QStringLiteral("NVA ") + coupon.nva;
    row.detail = detail.join(QLatin1Char(' '));
    row.step = JobStep::kRevalidationAsked;
    recorded.Begin();
    QString response = host.HostEntry(entry, true);
    if (IsRevalidated(response))
        recorded.End(JobOutcome::Done);
    else
        recorded.End(JobOutcome::Refused, FirstHostLine(response));
    return response;
}
