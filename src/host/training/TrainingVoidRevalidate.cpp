/*
 * Voids and revalidates a ticket's coupons in place, after a chain of checks. The first check that
 * fails returns a one-message screen and leaves the ticket as it was. A void needs the ticket to
 * be issued today, every coupon to be OPEN, and the entry kind to match the ticket's voidNeedsTrve
 * flag. Revalidation parses the entry, finds the coupon through its booklet, compares it with the
 * chosen booking segment, checks the validity dates against the segment date, and then copies the
 * segment's leg into the coupon.
 */
#include "host/training/TrainingHostState.h"

#include "host/training/TrainingScreens.h"

#include <QRegularExpression>

// Void ("TRV/", "TRVE/") and revalidation ("TKRETS") of electronic tickets.

using namespace training;

namespace {

const QString kAlreadyVoid = QStringLiteral("TICKET ALREADY VOID");
const QString kVoidPeriodExpired = QStringLiteral("VOID PERIOD EXPIRED - ISSUED %1");
const QString kVoidCouponNotOpen = QStringLiteral("UNABLE TO VOID - COUPON %1 STATUS %2");
const QString kUseTrve = QStringLiteral("UNABLE TO VOID - ETR HELD BY PLATING CARRIER - USE TRVE");
const QString kUseTrv = QStringLiteral("TRVE NOT APPLICABLE - USE TRV");
const QString kVoided = QStringLiteral("CHANGED TO VOID STATUS");
const QString kInvalidCoupon = QStringLiteral("INVALID COUPON NUMBER");
const QString kRevalidateStatus = QStringLiteral("UNABLE TO REVALIDATE - COUPON STATUS %1");
const QString kNotInfantCoupon = QStringLiteral("INFANT INDICATOR NOT VALID - COUPON NOT NS");
const QString kInfantCoupon = QStringLiteral("NS COUPON - ENTER IN BEFORE TICKET NUMBER");
const QString kCityPairMismatch = QStringLiteral("BOARD/OFF POINTS DO NOT MATCH COUPON");
const QString kCarrierMismatch = QStringLiteral("CARRIER DOES NOT MATCH COUPON");
const QString kClassMismatch = QStringLiteral("BOOKING CLASS DOES NOT MATCH COUPON");
const QString kSegmentNotConfirmed = QStringLiteral("SEGMENT NOT CONFIRMED - STATUS %1");
const QString kOutsideValidity = QStringLiteral("FLIGHT DATE NOT WITHIN NVB/NVA - CHECK DATES");
const QString kRevalidated = QStringLiteral("ELECTRONIC TICKET REVALIDATED");

// Segment statuses of a confirmed seat, to which a coupon can be revalidated.
const QStringList kConfirmed = {QStringLiteral("HK"), QStringLiteral("KK"), QStringLiteral("RR"),
                                QStringLiteral("TK")};

// A day and month printed without a year ("20MAR"), taken in the year that puts it nearest to
// the given date.
QDate DayMonthNear(const QString& dayMonth, QDate near) {
    // Tries last year, this year and next year of `near`, and keeps the valid date with the fewest
    // days to `near`; a tie keeps the earlier year. For example, near 3 January 2025 and "28DEC"
    // give 28 December 2024 (6 days) rather than 28 December 2025 (359 days).
    QDate best;
    for (int year = near.year() - 1; year <= near.year() + 1; ++year) {
        // "20MAR" becomes "20Mar" plus the year, e.g. "20Mar2025", to fit the ddMMMyyyy format.
        const QDate candidate =
            QDate::fromString(dayMonth.left(2) + dayMonth.mid(2, 1) + dayMonth.mid(3).toLower() +
                                  QString::number(year),
                              QStringLiteral("ddMMMyyyy"));
        if (candidate.isValid() &&
            (!best.isValid() || qAbs(candidate.daysTo(near)) < qAbs(best.daysTo(near))))
            best = candidate;
    }
    // When no year gives a valid date, the result is `near` itself. Revalidate then compares the
    // segment date with itself, so both validity checks pass.
    return best.isValid() ? best : near;
}

} // namespace

QStringList TrainingHost::State::Void(const QString& digits, bool electronicRecord) {
    const QString number = TicketNumberOf(digits);
    if (number.isEmpty())
        return Message(kCheckTicketNumber);
    Ticket* ticket = FindTicket(number);
    if (!ticket)
        return Message(kTicketNotFound);
    if (ticket->IsVoid())
        return Message(kAlreadyVoid);
    // A ticket may be voided only on the day it was issued, and only while no coupon is used.
    if (ticket->issued != today)
        return Message(kVoidPeriodExpired.arg(HostDate(ticket->issued)));
    // Coupons are numbered within their booklet of four. For example, index 5 is reported as
    // coupon 2.
    for (qsizetype i = 0; i < ticket->coupons.size(); ++i) {
        const QString status = ticket->coupons.at(i).status;
        if (status != QLatin1String("OPEN"))
            return Message(kVoidCouponNotOpen.arg(i % 4 + 1).arg(status));
    }
    // TRVE is demanded exactly when the ticket carries voidNeedsTrve, and TRV exactly when it does
    // not.
    if (ticket->voidNeedsTrve && !electronicRecord)
        return Message(kUseTrve);
    if (!ticket->voidNeedsTrve && electronicRecord)
        return Message(kUseTrv);
    // Nothing is changed until every check above has passed; then all coupons of every booklet
    // become VOID at once.
    for (Coupon& c : ticket->coupons)
        c.status = QStringLiteral("VOID");
    // A TRVE reply names the ETR by its plain number; a TRV reply names the TKT by its grouped
    // number.
    const QString what = electronicRecord
                             ? QStringLiteral("ETR ") + ticket->number
                             : QStringLiteral("TKT ") + GroupedTicketNumber(ticket->number);
    return {ScreenRow(what + u' ' + kVoided),
            ScreenRow(QStringLiteral("%1 COUPON(S) VOIDED").arg(ticket->coupons.size()))};
}

QStringList TrainingHost::State::Revalidate(const QString& entry) {
    // TKRETS<segment>/TN[IN]<ticket number>/C<coupon>[/NVB<date>][/NVA<date>]
    static const QRegularExpression form(QStringLiteral(
        "^TKRETS(\\d{1,2})/TN(IN)?(\\d{13})/C(\\d{1,2})(?:/NVB(\\w+))?(?:/NVA(\\w+))?$"));
    const auto m = form.match(entry);
    if (!m.hasMatch())
        return Message(kCheckFormat);
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    int booklet = 0;
    // FindTicket sets `booklet` to the booklet holding this number, counted from 0. The coupon
    // index below is offset by it.
    Ticket* ticket = FindTicket(m.captured(3), &booklet);
    if (!ticket)
        return Message(kTicketNotFound);
    const int couponNumber = m.captured(4).toInt();
    // With four coupons per booklet, booklet 1 and coupon 2 give index 1*4+2-1 = 5.
    const qsizetype index = booklet * 4 + couponNumber - 1;
    // The coupon number must be 1 to 4 within its booklet, and the index must exist in the
    // ticket's coupon list.
    if (couponNumber < 1 || couponNumber > 4 || index >= ticket->coupons.size())
        return Message(kInvalidCoupon);
    const int segmentNumber = m.captured(1).toInt();
    if (segmentNumber < 1 || segmentNumber > scenario.pnr.segments.size())
        return Message(kInvalidSegment);
    Coupon& coupon = ticket->coupons[index];
    const Segment& segment = scenario.pnr.segments.at(segmentNumber - 1);
    // Only OPEN and ARPT coupons can be revalidated.
    if (coupon.status != QLatin1String("OPEN") && coupon.status != QLatin1String("ARPT"))
        return Message(kRevalidateStatus.arg(coupon.status));
    // The IN flag must be given exactly when the coupon's segment status is NS.
    const bool infant = !m.captured(2).isEmpty();
    const bool noSeat = coupon.segmentStatus == QLatin1String("NS");
    if (infant && !noSeat)
        return Message(kNotInfantCoupon);
    if (!infant && noSeat)
        return Message(kInfantCoupon);
    // The checks go in order: city pair, then carrier, then booking class, then the segment's
    // status. Only the first mismatch is reported.
    if (segment.board != coupon.board || segment.off != coupon.off)
        return Message(kCityPairMismatch);
    if (segment.carrier != coupon.carrier)
        return Message(kCarrierMismatch);
    if (segment.bookingClass != coupon.bookingClass)
        return Message(kClassMismatch);
    if (!kConfirmed.contains(segment.status))
        return Message(kSegmentNotConfirmed.arg(segment.status));
    // A date left out of the entry keeps the coupon's own date. A date given must read as a day
    // and month; otherwise ReadDayMonth returns empty, which the next check rejects.
    const QString nvb = m.captured(5).isEmpty() ? coupon.nvb : ReadDayMonth(m.captured(5));
    const QString nva = m.captured(6).isEmpty() ? coupon.nva : ReadDayMonth(m.captured(6));
    if ((!m.captured(5).isEmpty() && nvb.isEmpty()) || (!m.captured(6).isEmpty() && nva.isEmpty()))
        return Message(kInvalidDate);

    // The host keeps a coupon valid: its new flight date must lie within its NVB and NVA.
    if ((!nvb.isEmpty() && DayMonthNear(nvb, segment.date) > segment.date) ||
        (!nva.isEmpty() && DayMonthNear(nva, segment.date) < segment.date))
        return Message(kOutsideValidity);

    // The carrier, cities and class are the coupon's already: the flight, date and time change.
    coupon.Leg() = segment.Leg();
    // The coupon stores the dates as given or kept, in day-month form.
    coupon.nvb = nvb;
    coupon.nva = nva;
    // The coupon row shows the booklet's own ticket number and the coupon number within that
    // booklet, with the flight right-aligned in four places.
    QStringList rows{
        ScreenRow(kRevalidated),
        ScreenRow(QStringLiteral("TKT %1 CPN %2 %3 %4 %5 %6 %7%8")
                      .arg(GroupedTicketNumber(ticket->BookletNumber(booklet)))
                      .arg(couponNumber)
                      .arg(coupon.carrier, coupon.flight.rightJustified(4), coupon.bookingClass,
                           DayMonth(coupon.date), coupon.board, coupon.off))};
    // A validity row is added only when the coupon has an NVB or an NVA, and it shows just the
    // ones set.
    QStringList validity;
    if (!nvb.isEmpty())
        validity << QStringLiteral("NVB") + nvb;
    if (!nva.isEmpty())
        validity << QStringLiteral("NVA") + nva;
    if (!validity.isEmpty())
        rows << ScreenRow(validity.join(u' '));
    return rows;
}
