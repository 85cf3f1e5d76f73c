#include "host/training/TrainingHost.h"

#include "host/ScreenText.h"
#include "host/training/TrainingScenario.h"
#include "host/training/TrainingScreens.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QXmlStreamReader>

using namespace training;

namespace {

// The host's own refusals and confirmations.
const QString kSignIn = QStringLiteral("SIGN IN A-");
const QString kInvalidFormat = QStringLiteral("INVALID FORMAT");
const QString kCheckFormat = QStringLiteral("CHECK FORMAT");
const QString kNothingToScroll = QStringLiteral("NOTHING TO SCROLL");
const QString kNoPnr = QStringLiteral("NO PNR PRESENT");
const QString kIgnored = QStringLiteral("IGNORED");
const QString kNoTickets = QStringLiteral("NO ELECTRONIC TICKETS IN PNR");
const QString kCheckTicketNumber = QStringLiteral("CHECK TICKET NUMBER");
const QString kTicketNotFound = QStringLiteral("TICKET NUMBER NOT FOUND");
const QString kItemNotInList = QStringLiteral("ITEM NOT IN TICKET LIST");
const QString kAlreadyVoid = QStringLiteral("TICKET ALREADY VOID");
const QString kVoidPeriodExpired = QStringLiteral("VOID PERIOD EXPIRED - ISSUED %1");
const QString kVoidCouponNotOpen = QStringLiteral("UNABLE TO VOID - COUPON %1 STATUS %2");
const QString kUseTrve = QStringLiteral("UNABLE TO VOID - ETR HELD BY PLATING CARRIER - USE TRVE");
const QString kUseTrv = QStringLiteral("TRVE NOT APPLICABLE - USE TRV");
const QString kVoided = QStringLiteral("CHANGED TO VOID STATUS");
const QString kInvalidCoupon = QStringLiteral("INVALID COUPON NUMBER");
const QString kInvalidSegment = QStringLiteral("INVALID SEGMENT NUMBER");
const QString kRevalidateStatus = QStringLiteral("UNABLE TO REVALIDATE - COUPON STATUS %1");
const QString kNotInfantCoupon = QStringLiteral("INFANT INDICATOR NOT VALID - COUPON NOT NS");
const QString kInfantCoupon = QStringLiteral("NS COUPON - ENTER IN BEFORE TICKET NUMBER");
const QString kCityPairMismatch = QStringLiteral("BOARD/OFF POINTS DO NOT MATCH COUPON");
const QString kCarrierMismatch = QStringLiteral("CARRIER DOES NOT MATCH COUPON");
const QString kClassMismatch = QStringLiteral("BOOKING CLASS DOES NOT MATCH COUPON");
const QString kSegmentNotConfirmed = QStringLiteral("SEGMENT NOT CONFIRMED - STATUS %1");
const QString kInvalidDate = QStringLiteral("INVALID DATE");
const QString kOutsideValidity = QStringLiteral("FLIGHT DATE NOT WITHIN NVB/NVA - CHECK DATES");
const QString kRevalidated = QStringLiteral("ELECTRONIC TICKET REVALIDATED");

QStringList Message(const QString& text) {
    return {ScreenRow(text)};
}

// Segment statuses of a confirmed seat, to which a coupon can be revalidated.
const QStringList kConfirmed = {QStringLiteral("HK"), QStringLiteral("KK"), QStringLiteral("RR"),
                                QStringLiteral("TK")};

// A day and month printed without a year ("20MAR"), taken in the year that puts it nearest to
// the given date.
QDate DayMonthNear(const QString& dayMonth, QDate near) {
    QDate best;
    for (int year = near.year() - 1; year <= near.year() + 1; ++year) {
        const QDate candidate =
            QDate::fromString(dayMonth.left(2) + dayMonth.mid(2, 1) + dayMonth.mid(3).toLower() +
                                  QString::number(year),
                              QStringLiteral("ddMMMyyyy"));
        if (candidate.isValid() &&
            (!best.isValid() || qAbs(candidate.daysTo(near)) < qAbs(best.daysTo(near))))
            best = candidate;
    }
    return best.isValid() ? best : near;
}

} // namespace

struct TrainingHost::State {
    Scenario scenario;
    QDate today;
    QList<QStringList> pages; // the pages of the last response
    qsizetype pageIndex = 0;
    QStringList page; // the page the terminal shows
    int answerDelayMs = 0;

    QStringList Answer(const QString& entry);
    QStringList EndTransaction();
    QStringList IgnoreAndRetrieve();
    QStringList ElectronicTicketList();
    QStringList DisplayTicket(const QString& digits);
    QStringList DisplayListItem(int item);
    QStringList Void(const QString& digits, bool electronicRecord);
    QStringList Revalidate(const QString& entry);

    // The ticket one of whose booklets has this number; the booklet's index in `booklet`.
    Ticket* FindTicket(const QString& number, int* booklet = nullptr);
    QList<Ticket*> PnrTickets();
    // The ticket number in an entry: 13 digits, possibly followed by up to four more (a check
    // digit or a booklet range), which the host does not need.
    static QString TicketNumberOf(const QString& digits);
};

TrainingHost::TrainingHost(const QJsonObject& scenario, QDate today)
    : state_(std::make_unique<State>()) {
    state_->today = today.isValid() ? today : QDate::currentDate();
    state_->scenario = ReadScenario(scenario, state_->today);
}

TrainingHost::~TrainingHost() = default;

std::unique_ptr<TrainingHost> TrainingHost::FromFile(const QString& path, QDate today) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HostError(QStringLiteral("Cannot read the training scenario %1: %2")
                            .arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw HostError(QStringLiteral("%1 is not a training scenario: %2 at offset %3")
                            .arg(path, error.errorString())
                            .arg(error.offset));
    if (!doc.isObject())
        throw HostError(QStringLiteral("%1 is not a training scenario").arg(path));
    const QDate day = today.isValid() ? today : QDate::currentDate();
    QStringList problems;
    ReadScenario(doc.object(), day, &problems);
    if (!problems.isEmpty())
        throw HostError(QStringLiteral("%1 is not a valid training scenario: %2")
                            .arg(path, problems.join(QStringLiteral("; "))));
    return std::make_unique<TrainingHost>(doc.object(), day);
}

void TrainingHost::SetAnswerDelay(int milliseconds) {
    state_->answerDelayMs = qMax(milliseconds, 0);
}

int TrainingHost::AnswerDelay() const {
    return state_->answerDelayMs;
}

void TrainingHost::WaitForAnswer() const {
    if (state_->answerDelayMs <= 0)
        return;
    // A sleep may end a little early or be cut short; the deadline is what counts.
    const QDeadlineTimer answered(state_->answerDelayMs, Qt::PreciseTimer);
    for (qint64 left = answered.remainingTimeNSecs(); left > 0;
         left = answered.remainingTimeNSecs())
        QThread::usleep(static_cast<unsigned long>((left + 999) / 1000));
}

void TrainingHost::MakeEntry(const QString& wrapped) {
    WaitForAnswer();
    State& s = *state_;
    const QString entry = UnwrapFormat(wrapped).trimmed().toUpper();
    if (s.scenario.signedOut) {
        s.pages.clear();
        s.page = Message(kSignIn);
        return;
    }
    if (entry == QLatin1String("MD")) {
        // A further page of the last response; the pages stay for the next "MD".
        if (s.pageIndex + 1 < s.pages.size())
            s.page = s.pages.at(++s.pageIndex);
        else
            s.page = Message(kNothingToScroll);
        return;
    }
    s.pages = Paginate(s.Answer(entry));
    s.pageIndex = 0;
    s.page = s.pages.value(0);
}

int TrainingHost::NumResponseLines() {
    return int(state_->page.size());
}

QString TrainingHost::ResponseLine(int index) {
    if (index < 0 || index >= state_->page.size())
        throw HostError(QStringLiteral("The response has no line %1").arg(index));
    return state_->page.at(index);
}

QString TrainingHost::ExecuteXMLQuery(const QString& request, const QString&) {
    WaitForAnswer();
    QXmlStreamReader reader(request);
    QString root;
    bool currentPnr = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty())
            root = reader.name().toString();
        else if (reader.name().compare(QLatin1String("CurrentPNR"), Qt::CaseInsensitive) == 0)
            currentPnr = true;
    }
    if (reader.hasError() || root.isEmpty()) {
        return QueryErrorXml(QStringLiteral("XMLError"), QStringLiteral("D0001"),
                             QStringLiteral("REQUEST IS NOT A VALID XML DOCUMENT"));
    }
    if (root.compare(QLatin1String("AgencyPNRBFDisplay_7_8"), Qt::CaseInsensitive) == 0 &&
        currentPnr)
        return CurrentPnrXml(state_->scenario);
    return QueryErrorXml(root, QStringLiteral("D0011"), QStringLiteral("REQUEST NOT SUPPORTED"));
}

QString TrainingHost::TrainingLabel() const {
    return QStringLiteral("TRAINING: %1").arg(state_->scenario.title);
}

QStringList TrainingHost::State::Answer(const QString& entry) {
    static const QRegularExpression display(QStringLiteral("^\\*TE/(.*)$"));
    static const QRegularExpression listItem(QStringLiteral("^\\*TE(\\d{1,3})$"));
    static const QRegularExpression voidEntry(QStringLiteral("^TRV(E?)/(.*)$"));
    QRegularExpressionMatch m;
    if (entry == QLatin1String("ER"))
        return EndTransaction();
    if (entry == QLatin1String("IR"))
        return IgnoreAndRetrieve();
    if (entry == QLatin1String("*R")) {
        if (!scenario.hasPnr)
            return Message(kNoPnr);
        return PnrDisplay(scenario);
    }
    if (entry == QLatin1String("*HTE"))
        return ElectronicTicketList();
    if ((m = display.match(entry)).hasMatch())
        return DisplayTicket(m.captured(1));
    if ((m = listItem.match(entry)).hasMatch())
        return DisplayListItem(m.captured(1).toInt());
    if ((m = voidEntry.match(entry)).hasMatch())
        return Void(m.captured(2), !m.captured(1).isEmpty());
    if (entry.startsWith(QLatin1String("TKRETS")))
        return Revalidate(entry);
    return Message(kInvalidFormat);
}

QStringList TrainingHost::State::EndTransaction() {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    // Ending the transaction files a new booking under its record locator; the host answers
    // with the booking, its record locator line first.
    if (scenario.pnr.recordLocator.isEmpty()) {
        scenario.pnr.recordLocator = scenario.pnr.newRecordLocator;
        for (Ticket& t : scenario.tickets) {
            if (t.inPnr && t.recordLocator.isEmpty())
                t.recordLocator = scenario.pnr.recordLocator;
        }
    }
    return PnrDisplay(scenario);
}

QStringList TrainingHost::State::IgnoreAndRetrieve() {
    // Every change of this host is filed at once, so nothing is left to ignore: the booking is
    // retrieved as filed.
    if (!scenario.hasPnr || scenario.pnr.recordLocator.isEmpty())
        return Message(kIgnored);
    return PnrDisplay(scenario);
}

QStringList TrainingHost::State::ElectronicTicketList() {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    const QList<Ticket*> tickets = PnrTickets();
    if (tickets.isEmpty())
        return Message(kNoTickets);
    // With a single ticket the host shows that ticket at once.
    if (tickets.size() == 1)
        return TicketDisplay(scenario, *tickets.first());
    return TicketList(scenario);
}

QStringList TrainingHost::State::DisplayTicket(const QString& digits) {
    const QString number = TicketNumberOf(digits);
    if (number.isEmpty())
        return Message(kCheckTicketNumber);
    const Ticket* ticket = FindTicket(number);
    if (!ticket)
        return Message(kTicketNotFound);
    return TicketDisplay(scenario, *ticket);
}

QStringList TrainingHost::State::DisplayListItem(int item) {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    const QList<Ticket*> tickets = PnrTickets();
    if (item < 1 || item > tickets.size())
        return Message(kItemNotInList);
    return TicketDisplay(scenario, *tickets.at(item - 1));
}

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
    for (qsizetype i = 0; i < ticket->coupons.size(); ++i) {
        const QString status = ticket->coupons.at(i).status;
        if (status != QLatin1String("OPEN"))
            return Message(kVoidCouponNotOpen.arg(i % 4 + 1).arg(status));
    }
    if (ticket->voidNeedsTrve && !electronicRecord)
        return Message(kUseTrve);
    if (!ticket->voidNeedsTrve && electronicRecord)
        return Message(kUseTrv);
    for (Coupon& c : ticket->coupons)
        c.status = QStringLiteral("VOID");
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
    Ticket* ticket = FindTicket(m.captured(3), &booklet);
    if (!ticket)
        return Message(kTicketNotFound);
    const int couponNumber = m.captured(4).toInt();
    const qsizetype index = booklet * 4 + couponNumber - 1;
    if (couponNumber < 1 || couponNumber > 4 || index >= ticket->coupons.size())
        return Message(kInvalidCoupon);
    const int segmentNumber = m.captured(1).toInt();
    if (segmentNumber < 1 || segmentNumber > scenario.pnr.segments.size())
        return Message(kInvalidSegment);
    Coupon& coupon = ticket->coupons[index];
    const Segment& segment = scenario.pnr.segments.at(segmentNumber - 1);
    if (coupon.status != QLatin1String("OPEN") && coupon.status != QLatin1String("ARPT"))
        return Message(kRevalidateStatus.arg(coupon.status));
    const bool infant = !m.captured(2).isEmpty();
    const bool noSeat = coupon.segmentStatus == QLatin1String("NS");
    if (infant && !noSeat)
        return Message(kNotInfantCoupon);
    if (!infant && noSeat)
        return Message(kInfantCoupon);
    if (segment.board != coupon.board || segment.off != coupon.off)
        return Message(kCityPairMismatch);
    if (segment.carrier != coupon.carrier)
        return Message(kCarrierMismatch);
    if (segment.bookingClass != coupon.bookingClass)
        return Message(kClassMismatch);
    if (!kConfirmed.contains(segment.status))
        return Message(kSegmentNotConfirmed.arg(segment.status));
    const QString nvb = m.captured(5).isEmpty() ? coupon.nvb : ReadDayMonth(m.captured(5));
    const QString nva = m.captured(6).isEmpty() ? coupon.nva : ReadDayMonth(m.captured(6));
    if ((!m.captured(5).isEmpty() && nvb.isEmpty()) || (!m.captured(6).isEmpty() && nva.isEmpty()))
        return Message(kInvalidDate);

    // The host keeps a coupon valid: its new flight date must lie within its NVB and NVA.
    if ((!nvb.isEmpty() && DayMonthNear(nvb, segment.date) > segment.date) ||
        (!nva.isEmpty() && DayMonthNear(nva, segment.date) < segment.date))
        return Message(kOutsideValidity);

    coupon.flight = segment.flight;
    coupon.date = segment.date;
    coupon.time = segment.departure;
    coupon.nvb = nvb;
    coupon.nva = nva;
    QStringList rows{
        ScreenRow(kRevalidated),
        ScreenRow(QStringLiteral("TKT %1 CPN %2 %3 %4 %5 %6 %7%8")
                      .arg(GroupedTicketNumber(ticket->BookletNumber(booklet)))
                      .arg(couponNumber)
                      .arg(coupon.carrier, coupon.flight.rightJustified(4), coupon.bookingClass,
                           DayMonth(coupon.date), coupon.board, coupon.off))};
    QStringList validity;
    if (!nvb.isEmpty())
        validity << QStringLiteral("NVB") + nvb;
    if (!nva.isEmpty())
        validity << QStringLiteral("NVA") + nva;
    if (!validity.isEmpty())
        rows << ScreenRow(validity.join(u' '));
    return rows;
}

Ticket* TrainingHost::State::FindTicket(const QString& number, int* booklet) {
    for (Ticket& t : scenario.tickets) {
        for (int b = 0; b < t.Booklets(); ++b) {
            if (t.BookletNumber(b) == number) {
                if (booklet)
                    *booklet = b;
                return &t;
            }
        }
    }
    return nullptr;
}

QList<Ticket*> TrainingHost::State::PnrTickets() {
    QList<Ticket*> tickets;
    for (Ticket& t : scenario.tickets) {
        if (t.inPnr)
            tickets.append(&t);
    }
    return tickets;
}

QString TrainingHost::State::TicketNumberOf(const QString& digits) {
    static const QRegularExpression number(QStringLiteral("^\\d{13,17}$"));
    const QString d = digits.trimmed();
    return number.match(d).hasMatch() ? d.left(13) : QString();
}
