/*
 * Runs the ticketing modifiers of filed fares and the exchange (reissue) of a ticket against the
 * training scenario. OpenExchange fills an exchange screen from the passenger's filed fare and the
 * old ticket and keeps it in `exchange`. SubmitExchange checks the agent's copy of that screen,
 * then either asks for the paid-tax screen (SubmitPaidTaxes) or goes straight to Settle. Settle
 * moves the exchange to a collection, a refund or acceptance; PayCollection, AnswerRefund and
 * SubmitEmd each accept only their own step and end at Accepted. Reissue then marks the old
 * coupons exchanged and appends the new ticket, and `modifiersBefore` lets an ignore undo the
 * transaction's TMU changes.
 */
#include "host/training/TrainingHostState.h"

#include "host/training/TrainingExchange.h"
#include "host/training/TrainingExchangeScreens.h"
#include "host/training/TrainingScreens.h"

#include <QMap>
#include <QRegularExpression>

// Ticketing modifiers ("TMU") and the exchange (reissue): the exchange screen and the screens
// that follow it, the settlement, and the new ticket issued at the end of the transaction.

using namespace training;

namespace {

const QString kModifiersUpdated = QStringLiteral("TICKET MODIFIERS UPDATED");
const QString kVoidNotExchangeable = QStringLiteral("VOID TICKET - NOT EXCHANGEABLE");
const QString kNoOpenCoupons = QStringLiteral("NO OPEN COUPONS - TICKET NOT EXCHANGEABLE");
const QString kNameNotInFare = QStringLiteral("TICKET NAME NOT IN FILED FARE");
const QString kNoExchangeScreen = QStringLiteral("NO EXCHANGE SCREEN ACTIVE");
const QString kExchangeAccepted = QStringLiteral("EXCHANGE ALREADY ACCEPTED - END OR IGNORE");
const QString kNonExchangeable = QStringLiteral("NON-EXCHANGEABLE TICKET - SEE FARE RULE");
const QString kCurrencyMismatch = QStringLiteral("CURRENCY DOES NOT MATCH ORIGINAL TICKET");
const QString kCheckExchangeTicket = QStringLiteral("CHECK EXCHANGE TICKET NUMBER");
const QString kCheckConjunction = QStringLiteral("CHECK CONJUNCTION TICKET NUMBER");
const QString kCouponsRequired = QStringLiteral("COUPON NUMBERS REQUIRED");
const QString kInvalidExchangeCoupon = QStringLiteral("INVALID COUPON NUMBER - TKT%1");
const QString kCouponNotExchangeable = QStringLiteral("COUPON %1 NOT EXCHANGEABLE - STATUS %2");
const QString kCouponCountMismatch = QStringLiteral("NUMBER OF COUPONS DOES NOT MATCH");
const QString kPaidTaxAmountRequired = QStringLiteral("PAID TAX AMOUNT REQUIRED - T%1");
const QString kInvalidPaidTaxAmount = QStringLiteral("INVALID PAID TAX AMOUNT - T%1");
const QString kInvalidPaidTaxCode = QStringLiteral("INVALID PAID TAX CODE - T%1");
const QString kTaxNotOnTicket = QStringLiteral("TAX %1 NOT PAID ON ORIGINAL TICKET");
const QString kTaxExceedsPaid = QStringLiteral("PAID TAX %1 EXCEEDS ORIGINAL TICKET");
const QString kInvalidTotalValue = QStringLiteral("INVALID TTL VALUE");
const QString kTotalValueTooHigh = QStringLiteral("TTL VALUE EXCEEDS ORIGINAL TICKET");
const QString kInvalidBsr = QStringLiteral("INVALID BSR");
const QString kOriginalTicketRequired = QStringLiteral("ORIGINAL ISSUE TICKET NUMBER REQUIRED");
const QString kInvalidOriginalDate = QStringLiteral("INVALID ORIGINAL ISSUE DATE");
const QString kNoPaidTaxScreen = QStringLiteral("NO PAID TAX SCREEN ACTIVE");
const QString kEvenExchange = QStringLiteral("EVEN EXCHANGE - NO COLLECTION OR REFUND");
const QString kEndToReissue = QStringLiteral("END TRANSACTION TO REISSUE");
const QString kNoCollection = QStringLiteral("NO ADDITIONAL COLLECTION PENDING");
const QString kFopRequired = QStringLiteral("FORM OF PAYMENT REQUIRED");
const QString kTooManyFops = QStringLiteral("MAXIMUM 3 FORMS OF PAYMENT");
const QString kFopAmountRequired = QStringLiteral("AMOUNT REQUIRED FOR EACH FORM OF PAYMENT");
const QString kFopAmountsMismatch = QStringLiteral("FORM OF PAYMENT AMOUNTS NOT EQUAL TO %1 %2");
const QString kNoRefund = QStringLiteral("NO REFUND PENDING");
const QString kAnswerYesOrNo = QStringLiteral("ANSWER Y OR N");
const QString kNoEmd = QStringLiteral("NO EMD REFUND PENDING");
const QString kEndorsementTooLong = QStringLiteral("ENDORSEMENT TOO LONG - LINE %1");
const QString kNoExchange = QStringLiteral("NO EXCHANGE FOR FILED FARE");
const QString kProceedQuestion = QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N");
const QString kExchangeNotProcessed = QStringLiteral("E-TICKET EXCHANGE NOT PROCESSED");
const QString kEmdQuestion = QStringLiteral("CREATE EMD Y/N");
const QString kMcoQuestion = QStringLiteral("CREATE MCO Y/N");

} // namespace

// Ticketing modifiers and the exchange (reissue).

void TrainingHost::State::KeepModifiers() {
    // Only the first TMU of a transaction takes the snapshot; taking it again would record values
    // already changed, and DropTransaction could no longer restore them.
    if (modifiersBefore)
        return;
    // Keyed by fare number, the key DropTransaction looks fares up by.
    QMap<int, QString> kept;
    for (const FiledFare& f : scenario.pnr.filedFares)
        kept.insert(f.number, f.modifiers);
    modifiersBefore = kept;
}

void TrainingHost::State::DropTransaction() {
    // The exchange is dropped whatever step it reached, even when it was accepted.
    exchange.reset();
    if (modifiersBefore) {
        // A fare whose number the snapshot lacks keeps its current modifiers, because the current
        // value is the lookup's default.
        for (FiledFare& f : scenario.pnr.filedFares)
            f.modifiers = modifiersBefore->value(f.number, f.modifiers);
        // Cleared so that the next transaction's first TMU takes a fresh snapshot.
        modifiersBefore.reset();
    }
}

QStringList TrainingHost::State::UpdateModifiers(int fareNumber, const QString& items) {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    FiledFare* fare = scenario.pnr.FiledFareNumber(fareNumber);
    if (!fare)
        return Message(kFiledFareNotFound);
    // The items may follow the fare number at once or after a "/" ("TMU1/DTD").
    QString modifiers = fare->modifiers;
    // The items are applied to a copy, so a refused entry leaves the fare's modifiers untouched.
    // For "TMU1/DTD" the items arrive as "/DTD" and are passed as "DTD".
    const QString refusal = ApplyModifierItems(
        modifiers, items.startsWith(u'/') ? items.mid(1) : items, fare->lockedModifiers, today);
    if (!refusal.isEmpty())
        return Message(refusal);
    // The snapshot is taken before the fare is overwritten; a refused entry has already returned,
    // so it takes none.
    KeepModifiers();
    fare->modifiers = modifiers;
    return Message(kModifiersUpdated);
}

// An exact match of the ticket's name is tried first.
FiledPassenger* TrainingHost::State::PassengerOf(FiledFare& fare, const Ticket& ticket) {
    for (FiledPassenger& p : fare.passengers) {
        if (p.name == ticket.name)
            return &p;
    }
    // A name corrected after ticketing: the one passenger of the booking with the ticket's
    // surname whose name no ticket carries.
    const QString surname = ticket.name.section(u'/', 0, 0);
    // The names of booking passengers with the ticket's surname (the text before "/") that no
    // ticket in the scenario carries, void tickets included.
    QStringList candidates;
    for (const Passenger& p : scenario.pnr.passengers) {
        const bool ticketed = std::any_of(scenario.tickets.begin(), scenario.tickets.end(),
                                          [&](const Ticket& t) { return t.name == p.name; });
        if (p.name.section(u'/', 0, 0) == surname && !ticketed)
            candidates.append(p.name);
    }
    // No candidate or more than one is ambiguous, so no passenger is matched.
    if (candidates.size() != 1)
        return nullptr;
    // The single candidate must also be a passenger of this fare; otherwise the result is null.
    for (FiledPassenger& p : fare.passengers) {
        if (p.name == candidates.first())
            return &p;
    }
    return nullptr;
}

// The refusals are checked in this order, and the first that applies is the answer.
QStringList TrainingHost::State::OpenExchange(int fareNumber, const QString& number) {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    if (scenario.pnr.filedFares.isEmpty())
        return Message(kNoFiledFares);
    FiledFare* fare = scenario.pnr.FiledFareNumber(fareNumber);
    if (!fare)
        return Message(kFiledFareNotFound);
    // FindTicket also finds a ticket by the number of any of its later booklets.
    const Ticket* ticket = FindTicket(number);
    if (!ticket)
        return Message(kTicketNotFound);
    if (ticket->IsVoid())
        return Message(kVoidNotExchangeable);
    // At least one coupon must still be OPEN.
    if (std::none_of(ticket->coupons.begin(), ticket->coupons.end(),
                     [](const Coupon& c) { return c.status == QLatin1String("OPEN"); }))
        return Message(kNoOpenCoupons);
    const FiledPassenger* passenger = PassengerOf(*fare, *ticket);
    if (!passenger)
        return Message(kNameNotInFare);

    // The screen as the host fills it: the new fare and its taxes, the old ticket with its open
    // coupons, and where it was first issued.
    const FareBuild& build = passenger->fare;
    ExchangeScreenValues v;
    v.name = passenger->name;
    v.passenger = passenger->number;
    v.passengers = int(fare->passengers.size());
    v.fareCurrency = build.fareCurrency;
    v.fareAmount = build.fareAmount;
    // The currency is followed by the amount right-justified in nine columns, so "TWD" and "9800"
    // give "TWD" plus five blanks and "9800".
    if (!build.equivCurrency.isEmpty())
        v.equivalent = build.equivCurrency + build.equivAmount.rightJustified(9);
    // Empty tax slots of the fare build are left off the screen.
    for (const Tax& t : build.taxes) {
        if (!t.code.isEmpty())
            v.newTaxes.append(t);
    }
    // Slot 0 holds the ticket's number and slot 2 its last booklet's number when it has more than
    // one. Slots 1 and 3 are left for the agent; CheckExchangeScreen reads slot 3 as the coupon
    // count.
    v.tickets = {ticket->number, QString(),
                 ticket->Booklets() > 1 ? ticket->BookletNumber(ticket->Booklets() - 1) : QString(),
                 QString()};
    // Four coupons per booklet, and at most four booklets, each listed as the digits of its open
    // coupons. For six coupons with the 2nd, 3rd and 5th open, booklet 0 gets "23" and booklet 1
    // gets "1".
    for (int b = 0; b < ticket->Booklets() && b < 4; ++b) {
        for (int c = 0; c < 4 && b * 4 + c < ticket->coupons.size(); ++c) {
            if (ticket->coupons.at(b * 4 + c).status == QLatin1String("OPEN"))
                v.coupons.at(size_t(b)) += QString::number(c + 1);
        }
    }
    // Blank paid-tax slots for the agent to fill.
    v.paid = QList<Tax>(exchange_screen::kPaidTaxSlots);
    // TTL VALUE and BSR are left blank; the third total is the old form of payment, at most 15
    // characters, and only when the ticket shows it.
    v.totals = {QString(), QString(), ticket->origFopShown ? ticket->fop.left(15) : QString()};
    // A ticket that was itself an exchange passes on its first issue. Otherwise it is its own
    // first issue, with the city pair built from its first coupon's board point and its last
    // coupon's off point.
    if (!ticket->exchangedFrom.isEmpty()) {
        const OriginalIssue& o = ticket->originalIssue;
        v.originalIssue = {o.ticket, o.cityPair, o.city, o.date, o.iata};
    } else {
        v.originalIssue = {
            ticket->number, ticket->coupons.first().board + ticket->coupons.last().off,
            scenario.office.city, HostDate(ticket->issued), scenario.office.iata.left(7)};
    }
    // A second fetch replaces the exchange in progress.
    exchange = Exchange{};
    // A new Exchange starts at Step::Screen.
    exchange->fare = fareNumber;
    exchange->passenger = passenger->number;
    exchange->ticket = ticket->number;
    exchange->screen = v;
    return ExchangeScreen(v);
}

namespace {

// The refusal of paid-tax slots (numbered from 1), empty when the host takes them: every slot
// in use holds an amount (or EXEMPT) and a code, and what is carried as paid of a tax was paid
// on the old ticket.
QString CheckPaidTaxes(const QList<Tax>& given, const Ticket& ticket) {
    // Amounts are summed per tax code, so two slots of the same code count together. With 300TW
    // and 200TW against 450TW on the old ticket, 500 exceeds 450 and the slots are refused.
    QMap<QString, Amount> paid;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const Tax& t = given.at(i);
        // A wholly blank slot is skipped, but later slots keep their position numbers in the
        // refusals.
        if (t.amount.isEmpty() && t.code.isEmpty())
            continue;
        const int slot = int(i) + 1;
        if (t.amount.isEmpty())
            return kPaidTaxAmountRequired.arg(slot);
        const bool exempt = t.amount == QLatin1String("EXEMPT");
        if (!exempt && !HostAmount(t.amount))
            return kInvalidPaidTaxAmount.arg(slot);
        if (!IsInForm(t.code, kTaxCodeForm))
            return kInvalidPaidTaxCode.arg(slot);
        // An EXEMPT slot still needs a valid code, but it adds nothing and so is not checked
        // against the old ticket.
        if (!exempt)
            paid[t.code] += *HostAmount(t.amount);
    }
    QMap<QString, Amount> original;
    // An old tax whose amount cannot be read counts zero but still has its code present; carrying
    // any positive amount of it is then refused as exceeding.
    for (const Tax& t : ticket.taxes)
        original[t.code] += HostAmount(t.amount).value_or(Amount());
    for (auto it = paid.constBegin(); it != paid.constEnd(); ++it) {
        if (!original.contains(it.key()))
            return kTaxNotOnTicket.arg(it.key());
        if (it.value() > original.value(it.key()))
            return kTaxExceedsPaid.arg(it.key());
    }
    return {};
}

bool IsAmountWithCurrency(const QString& text) {
    // An optional three-letter currency, optional blanks, up to nine digits and up to two
    // decimals.
    return IsInForm(text, QStringLiteral("([A-Z]{3})? *\\d{1,9}(\\.\\d{1,2})?"));
}

// The amount of a TTL VALUE field ("TWD13670", "TWD 13670.00", "TWD-200" after a fee larger
// than the fare); none when the field holds no amount.
std::optional<Amount> TotalValueOf(const QString& field) {
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Z]{3})? *(-?)(\\d{1,9}(?:\\.\\d{1,2})?)$"));
    const auto m = form.match(field);
    if (!m.hasMatch())
        return std::nullopt;
    const Amount amount = HostAmount(m.captured(2)).value_or(Amount());
    // The sign is read separately and applied to the amount after it, so "TWD-200" gives minus
    // 200.
    return m.captured(1).isEmpty() ? amount : -amount;
}

} // namespace

QString TrainingHost::State::CheckExchangeScreen(const ExchangeScreenValues& v,
                                                 const Ticket& ticket, const FareBuild& build) {
    // Checked in order; the first refusal found is the one returned.
    if (ticket.nonExchangeable)
        return kNonExchangeable;
    // The new fare must be paid in the same currency as the old ticket.
    if (build.PaidCurrency() != ticket.PaymentCurrency())
        return kCurrencyMismatch;
    if (v.tickets.at(0) != ticket.number)
        return kCheckExchangeTicket;
    const QString last = v.tickets.at(2);
    if (!last.isEmpty()) {
        // The last booklet number must belong to this same ticket and must not be its first
        // booklet (index 0).
        int booklet = 0;
        if (FindTicket(last, &booklet) != &ticket || booklet == 0)
            return kCheckConjunction;
    }
    int count = 0;
    for (int b = 0; b < 4; ++b) {
        for (const QChar c : v.coupons.at(size_t(b))) {
            const int number = c.digitValue();
            // Booklet b with coupon digit n is coupon b*4+n-1, so digit "3" in the second booklet
            // is index 6. A non-digit reads as -1 and is refused.
            const int index = b * 4 + number - 1;
            if (number < 1 || number > 4 || index >= ticket.coupons.size())
                return kInvalidExchangeCoupon.arg(b + 1);
            const QString status = ticket.coupons.at(index).status;
            if (status != QLatin1String("OPEN"))
                return kCouponNotExchangeable.arg(number).arg(status);
            ++count;
        }
    }
    if (count == 0)
        return kCouponsRequired;
    // The coupon count is optional; when given it must be one or two digits equal to the coupon
    // digits counted.
    const QString countField = v.tickets.at(3);
    if (!countField.isEmpty() &&
        (!IsInForm(countField, QStringLiteral("\\d{1,2}")) || countField.toInt() != count))
        return kCouponCountMismatch;
    // With more than the screen's slots of taxes the paid-tax screen follows and takes them.
    if (ticket.taxes.size() <= exchange_screen::kPaidTaxSlots) {
        // Paid taxes are checked here only when they all fit the screen; otherwise SubmitPaidTaxes
        // checks them.
        QString refusal = CheckPaidTaxes(v.paid, ticket);
        if (!refusal.isEmpty())
            return refusal;
    }
    if (!v.equivalent.isEmpty() && !IsAmountWithCurrency(v.equivalent))
        return kInvalidEquiv;
    if (!v.totals.at(0).isEmpty() && !TotalValueOf(v.totals.at(0)))
        return kInvalidTotalValue;
    if (!v.totals.at(1).isEmpty() && !IsInForm(v.totals.at(1), kRoeForm))
        return kInvalidBsr;
    if (!IsInForm(v.originalIssue.at(0), QStringLiteral("\\d{13}")))
        return kOriginalTicketRequired;
    const QString date = v.originalIssue.at(3);
    // The original issue date is optional; when given it must be seven characters that
    // ReadDayMonth can read.
    if (!date.isEmpty() && (date.size() != 7 || ReadDayMonth(date).isEmpty()))
        return kInvalidOriginalDate;
    return {};
}

QStringList TrainingHost::State::SubmitExchange(const QString& entry) {
    if (!exchange)
        return Message(kNoExchangeScreen);
    if (exchange->step == Exchange::Step::Accepted)
        return Message(kExchangeAccepted);
    // A screen sent again starts the exchange over from the screen.
    exchange->step = Exchange::Step::Screen;
    // Since the step was already set back to Screen, even a refused resubmission leaves a pending
    // collection or refund unanswerable until a screen is accepted.
    const std::optional<ExchangeScreenValues> read = ReadExchangeScreen(entry);
    if (!read)
        return ExchangeScreen(exchange->screen, kCheckFormat);
    // The passenger, the fare and its taxes are the host's; the fields are the agent's.
    ExchangeScreenValues v = *read;
    v.name = exchange->screen.name;
    v.passenger = exchange->screen.passenger;
    v.passengers = exchange->screen.passengers;
    v.fareCurrency = exchange->screen.fareCurrency;
    v.fareAmount = exchange->screen.fareAmount;
    v.newTaxes = exchange->screen.newTaxes;

    // The ticket was found when the exchange was opened, and the stored number is looked up again.
    const Ticket& ticket = *FindTicket(exchange->ticket);
    // A refusal that comes without the screen: the exchange stays where it was.
    if (!ticket.submissionRefusal.isEmpty())
        return Message(ticket.submissionRefusal);
    FiledFare* fare = scenario.pnr.FiledFareNumber(exchange->fare);
    const FareBuild& build = fare->Passenger(exchange->passenger)->fare;
    // A refused screen is shown again with the agent's values; the stored screen stays the last
    // accepted one.
    const QString refusal = CheckExchangeScreen(v, ticket, build);
    if (!refusal.isEmpty())
        return ExchangeScreen(v, refusal);
    // Only an accepted screen is stored; ShowExchange and later steps read it.
    exchange->screen = v;
    if (ticket.taxes.size() > exchange_screen::kPaidTaxSlots) {
        // More taxes than the screen holds: the paid-tax screen takes all of them, starting
        // from what the agent wrote.
        exchange->step = Exchange::Step::PaidTaxes;
        return PaidTaxScreen(v, v.paid, build.pfc);
    }
    // When the paid taxes fit the screen, its slots are the taxes carried as paid.
    exchange->paid = v.paid;
    return Settle();
}

QStringList TrainingHost::State::SubmitPaidTaxes(const QString& entry) {
    if (!exchange || exchange->step != Exchange::Step::PaidTaxes)
        return Message(kNoPaidTaxScreen);
    const FiledFare* fare = scenario.pnr.FiledFareNumber(exchange->fare);
    // The PFC shown is taken from the fare's first passenger, whoever is being exchanged.
    const QString pfc = fare->passengers.isEmpty() ? QString() : fare->passengers.first().fare.pfc;
    const std::optional<QList<Tax>> given = ReadPaidTaxScreen(entry);
    if (!given)
        return PaidTaxScreen(exchange->screen, exchange->screen.paid, pfc, kCheckFormat);
    const QString refusal = CheckPaidTaxes(*given, *FindTicket(exchange->ticket));
    if (!refusal.isEmpty())
        return PaidTaxScreen(exchange->screen, *given, pfc, refusal);
    exchange->paid = *given;
    // The full list goes to `paid`, but the screen keeps only the slots it can show.
    exchange->screen.paid = given->mid(0, exchange_screen::kPaidTaxSlots);
    return Settle();
}

// Sets the new ticket's value against what the old one is worth. The new ticket is worth the
// new fare's total and the taxes carried to it as paid. The old one is worth the TTL VALUE the
// agent wrote (its fare and the taxes not carried, less a fee) and the taxes carried; without a
// TTL VALUE, the fare and every tax it was paid with (an IT or BT fare counts nothing). A TTL
// VALUE that makes the old ticket worth more than was paid for it is refused. What is left over
// is collected, or refunded.
QStringList TrainingHost::State::Settle() {
    // Requires an exchange in progress; Settle is reached from an accepted exchange screen or
    // paid-tax screen.
    const Ticket& ticket = *FindTicket(exchange->ticket);
    FiledFare& fare = *scenario.pnr.FiledFareNumber(exchange->fare);
    const FareBuild& build = fare.Passenger(exchange->passenger)->fare;
    // The old fare counts in its equivalent currency when the ticket has one.
    const QString oldFare = ticket.equivCurrency.isEmpty() ? ticket.fareAmount : ticket.equivAmount;
    // The balance is written with as many decimals as the most precise amount involved: a total of
    // "13670" and a tax of "120.50" give 2.
    int decimals = std::max(Decimals(build.totalAmount), Decimals(oldFare));
    Amount paidFor = HostAmount(oldFare).value_or(Amount());
    for (const Tax& t : ticket.taxes) {
        paidFor += HostAmount(t.amount).value_or(Amount());
        decimals = std::max(decimals, Decimals(t.amount));
    }
    Amount carried;
    for (const Tax& t : std::as_const(exchange->paid))
        carried += HostAmount(t.amount).value_or(Amount());
    Amount worth = paidFor;
    // Example: old fare 10000 plus taxes 1500 gives paidFor 11500, with 500 carried. A TTL VALUE
    // of 9800 makes the old ticket worth 10300, and a new total of 12000 gives a balance of 12000
    // + 500 - 10300 = 2200 to collect. Without a TTL VALUE the balance is 12000 + 500 - 11500 =
    // 1000.
    if (const auto total = TotalValueOf(exchange->screen.totals.at(0))) {
        worth = *total + carried;
        if (worth > paidFor) {
            // Back to the screen step, so the agent can correct the TTL VALUE.
            exchange->step = Exchange::Step::Screen;
            return ExchangeScreen(exchange->screen, kTotalValueTooHigh);
        }
    }
    const Amount balance = HostAmount(build.totalAmount).value_or(Amount()) + carried - worth;
    exchange->currency = build.PaidCurrency();
    // Stored without its sign; the step tells whether it is collected or refunded.
    exchange->balance = HostAmountText(balance < Amount() ? -balance : balance, decimals);
    if (balance > Amount()) {
        exchange->step = Exchange::Step::Collection;
        return AddCollectScreen(exchange->currency, exchange->balance);
    }
    if (balance < Amount()) {
        exchange->step = Exchange::Step::Refund;
        // The proceed question always comes first, followed by an EMD or MCO question when the
        // fare names that refund document. AnswerRefund requires exactly these questions in this
        // order.
        exchange->questions = {kProceedQuestion};
        if (fare.refundDocument == QLatin1String("EMD"))
            exchange->questions << kEmdQuestion;
        else if (fare.refundDocument == QLatin1String("MCO"))
            exchange->questions << kMcoQuestion;
        return RefundDueScreen(exchange->currency, exchange->balance, ticket.number,
                               exchange->questions);
    }
    // A zero balance is accepted at once, with no further screen.
    exchange->step = Exchange::Step::Accepted;
    // The exchange is taken as it stands: the host says so as after every accepted step.
    return {ScreenRow(kEvenExchange), ScreenRow(kModifiersUpdated), ScreenRow(kEndToReissue)};
}

// The first split piece is the prompt row and is dropped. A piece left empty after trimming, as
// from a trailing " /F;", is refused.
QStringList TrainingHost::State::PayCollection(const QString& entry) {
    if (!exchange || exchange->step != Exchange::Step::Collection)
        return Message(kNoCollection);
    // The prompt's first row, then " /F;" and a form of payment, up to three times.
    QStringList payment = entry.split(QStringLiteral(" /F;")).mid(1);
    for (QString& fop : payment)
        fop = fop.trimmed();
    if (payment.isEmpty() || payment.contains(QString()))
        return Message(kFopRequired);
    if (payment.size() > 3)
        return Message(kTooManyFops);
    Amount total;
    bool allAmounts = true;
    for (const QString& fop : payment) {
        QString amount;
        // The form of payment's amount comes back through `amount`, empty when it names none.
        const QString refusal = CheckFormOfPayment(fop, today, &amount);
        if (!refusal.isEmpty())
            return Message(refusal);
        if (amount.isEmpty())
            allAmounts = false;
        total += HostAmount(amount).value_or(Amount());
    }
    // Several forms of payment each say how much they pay; together they pay the collection.
    if (payment.size() > 1 && !allAmounts)
        return Message(kFopAmountRequired);
    // A single form of payment without an amount pays the whole balance; whenever every form gives
    // an amount, the amounts must add up to the balance.
    if (allAmounts && total != HostAmount(exchange->balance).value_or(Amount()))
        return Message(kFopAmountsMismatch.arg(exchange->currency, exchange->balance));
    // Kept for the payment screen and for the new ticket's form of payment.
    exchange->payment = payment;
    exchange->step = Exchange::Step::Accepted;
    return Message(kModifiersUpdated);
}

QStringList TrainingHost::State::AnswerRefund(const QString& entry) {
    if (!exchange || exchange->step != Exchange::Step::Refund)
        return Message(kNoRefund);
    const QList<std::pair<QString, QString>> answers = ReadRefundAnswers(entry);
    QStringList asked;
    for (const auto& [question, answer] : answers) {
        if (answer != QLatin1String("Y") && answer != QLatin1String("N"))
            return Message(kAnswerYesOrNo);
        asked << question;
    }
    // The answers must cover exactly the questions asked, in the same order.
    if (asked != exchange->questions)
        return Message(kCheckFormat);
    // No to going on with the exchange leaves it undone, whatever else was answered.
    for (const auto& [question, answer] : answers) {
        if (question == kProceedQuestion && answer == QLatin1String("N")) {
            exchange.reset();
            return Message(kExchangeNotProcessed);
        }
    }
    // Only a Y to the EMD or MCO question sets a residual; with no residual, the refund is not
    // left on a document.
    exchange->residual.clear();
    for (const auto& [question, answer] : answers) {
        if (answer == QLatin1String("Y") && question == kEmdQuestion)
            exchange->residual = QStringLiteral("EMD");
        if (answer == QLatin1String("Y") && question == kMcoQuestion)
            exchange->residual = QStringLiteral("MCO");
    }
    // Only an EMD residual has a further screen; an MCO residual or none is accepted here.
    if (exchange->residual == QLatin1String("EMD")) {
        exchange->step = Exchange::Step::Emd;
        const Ticket& ticket = *FindTicket(exchange->ticket);
        return EmdRefundScreen(ticket.number, ticket.plating, exchange->currency,
                               exchange->balance);
    }
    exchange->step = Exchange::Step::Accepted;
    return Message(kModifiersUpdated);
}

QStringList TrainingHost::State::SubmitEmd(const QString& entry) {
    if (!exchange || exchange->step != Exchange::Step::Emd)
        return Message(kNoEmd);
    const std::optional<QStringList> lines = ReadEmdEndorsement(entry);
    if (!lines)
        return Message(kCheckFormat);
    // Each endorsement line has its own width limit, taken from kEmdEndorsementWidths at the
    // line's index.
    for (qsizetype i = 0; i < lines->size(); ++i) {
        if (lines->at(i).size() > kEmdEndorsementWidths.at(size_t(i)))
            return Message(kEndorsementTooLong.arg(i + 1));
    }
    // The lines are kept as one text, with runs of blanks collapsed.
    exchange->endorsement = lines->join(u' ').simplified();
    exchange->step = Exchange::Step::Accepted;
    return Message(kModifiersUpdated);
}

const TrainingHost::State::Exchange* TrainingHost::State::ExchangeOf(int fareNumber,
                                                                     int passengerNumber) const {
    // The exchange in progress counts only once accepted; before that the latest completed one for
    // this fare and passenger is used.
    if (exchange && exchange->step == Exchange::Step::Accepted && exchange->fare == fareNumber &&
        exchange->passenger == passengerNumber)
        return &*exchange;
    // Searched from the end, because the latest completed exchange is last.
    for (qsizetype i = exchanges.size() - 1; i >= 0; --i) {
        if (exchanges.at(i).fare == fareNumber && exchanges.at(i).passenger == passengerNumber)
            return &exchanges.at(i);
    }
    return nullptr;
}

QStringList TrainingHost::State::ShowExchange(int fareNumber, int passengerNumber) {
    const auto [fare, passenger, refusal] = FindFarePassenger(fareNumber, passengerNumber);
    if (!fare)
        return refusal;
    const Exchange* e = ExchangeOf(fareNumber, passengerNumber);
    if (!e)
        return Message(kNoExchange);
    return ExchangeScreen(e->screen);
}

QString TrainingHost::State::NextTicketNumber(const Ticket& old, int booklets) {
    // The scenario's preset number is used at most once, since it is cleared even when it turns
    // out taken.
    QString number = scenario.newTicketNumber;
    scenario.newTicketNumber.clear();
    // A first number is taken when any of the booklet numbers starting at it already belongs to a
    // ticket.
    const auto taken = [&](qulonglong first) {
        for (int b = 0; b < booklets; ++b) {
            if (FindTicket(QString::number(first + qulonglong(b)).rightJustified(13, u'0')))
                return true;
        }
        return false;
    };
    if (!number.isEmpty() && !taken(number.toULongLong()))
        return number;
    // The next number of the airline's stock after the highest the scenario holds.
    qulonglong next = 0;
    // Only tickets of the same airline stock (same first three digits) count; `next` is one past
    // the highest last booklet among them.
    for (const Ticket& t : scenario.tickets) {
        if (t.number.left(3) == old.number.left(3))
            next = std::max(next, t.BookletNumber(t.Booklets() - 1).toULongLong() + 1);
    }
    // The booklets of one ticket differ only in their last three digits.
    if (next % 1000 + qulonglong(booklets) - 1 > 999)
        next = (next / 1000 + 1) * 1000;
    return QString::number(next).rightJustified(13, u'0');
}

void TrainingHost::State::Reissue(const Exchange& e) {
    Ticket& old = *FindTicket(e.ticket);
    FiledFare& fare = *scenario.pnr.FiledFareNumber(e.fare);
    const FiledPassenger& passenger = *fare.Passenger(e.passenger);
    const FareBuild& build = passenger.fare;
    // The coupons named on the accepted screen become EXCH, indexed by booklet and digit as in
    // CheckExchangeScreen.
    for (int b = 0; b < 4; ++b) {
        for (const QChar c : e.screen.coupons.at(size_t(b)))
            old.coupons[b * 4 + c.digitValue() - 1].status = QStringLiteral("EXCH");
    }

    Ticket t;
    // The passenger's name is cut to 33 characters.
    t.name = passenger.name.left(33);
    t.issued = today;
    // Without a collection the form of payment is "EXCH"; otherwise it is the first form
    // collected, and the others go to moreFops.
    t.fop = e.payment.isEmpty() ? QStringLiteral("EXCH") : e.payment.first();
    t.moreFops = e.payment.mid(1);
    t.plating = old.plating;
    t.pseudo = scenario.office.pseudo;
    // One coupon per air segment of the fare; surface rows give none.
    for (const FareSegment& s : build.segments) {
        if (s.surface)
            continue;
        Coupon c;
        c.Leg() = s.Leg();
        c.segmentStatus = s.status;
        c.fareBasis = FareBasisField(s);
        c.nvb = s.nvb;
        c.nva = s.nva;
        t.coupons.append(c);
    }
    // The number is drawn after the coupons are built, since the booklet count depends on them.
    t.number = NextTicketNumber(old, t.Booklets());
    t.fareCurrency = build.fareCurrency;
    t.fareAmount = build.fareAmount;
    t.equivCurrency = build.equivCurrency;
    t.equivAmount = build.equivAmount;
    // The taxes carried from the old ticket, marked paid, then those collected now.
    for (const Tax& x : e.paid) {
        // Only carried taxes with a code and a readable amount are listed, so EXEMPT and blank
        // slots are skipped; the third field marks them paid.
        if (!x.code.isEmpty() && HostAmount(x.amount))
            t.taxes.append({x.code, x.amount, true});
    }
    // Set only when no tax was carried.
    t.compactXt = t.taxes.isEmpty();
    for (const Tax& x : build.taxes) {
        if (!x.code.isEmpty() && x.amount != QLatin1String("EXEMPT"))
            t.taxes.append(x);
    }
    // Each EB modifier gives endorsement lines, split at "*EB" and each cut to one less than the
    // screen width.
    for (const QString& item : ModifierItems(fare.modifiers)) {
        if (ModifierKind(item) == QLatin1String("EB")) {
            for (const QString& line : item.mid(2).split(QStringLiteral("*EB")))
                t.endorsements.append(line.left(kScreenColumns - 1));
        }
    }
    t.fareCalc = build.FareCalcWithRate();
    t.recordLocator = scenario.pnr.recordLocator;
    t.airlineCarrier = old.airlineCarrier;
    t.airlineLocator = old.airlineLocator;
    t.exchangedFrom = old.number;
    const auto& o = e.screen.originalIssue;
    // The original issue as the agent submitted it on the screen.
    t.originalIssue = {o.at(0), o.at(1), o.at(2), o.at(3), o.at(4)};
    if (!e.residual.isEmpty())
        t.residual = QStringList{e.residual, e.currency, e.balance}.join(u' ');
    t.residualEndorsement = e.endorsement;
    // Once appended, the new ticket is found by FindTicket and counted by later NextTicketNumber
    // calls.
    scenario.tickets.append(t);
}
