#pragma once

#include "revalidate/CouponReader.h"

#include <QList>
#include <QString>
#include <QStringList>

class HostConversation;
class WorkRecorder;

// The revalidation's conversation with the host, apart from its dialog: the booking read beside
// the ticket's display, and one coupon revalidated and recorded as a job of its own.

struct RevalidationSheet {
    QString booking;       // the host's answer to "*R"
    QList<CouponRow> rows; // the display's coupons, each with its booking segment's number
};

// The booking ("*R") read for the coupons of a ticket display (the ticket view's lines).
RevalidationSheet ReadRevalidationSheet(HostConversation& host, const QStringList& displayLines);

// The booking and passenger the revalidated coupons belong to, and the selected ticket.
struct RevalidationJob {
    QString recordLocator;
    QString passenger;
    QString selectedTicket;
};

// The coupon's entry sent; the work record gets a job for it, done when the host revalidated
// the coupon, refused with the host's first line otherwise. Returns the host's answer.
QString RevalidateCoupon(HostConversation& host, WorkRecorder& work, const RevalidationJob& job,
                         const CouponRow& coupon, const QString& entry);
