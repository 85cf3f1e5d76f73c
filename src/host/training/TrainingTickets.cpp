/*
 * Answers the training host's ticket entries: it lists the booking's electronic tickets, shows one
 * ticket by its list position or by its number, and reduces a typed ticket number to 13 digits.
 * Each refusal comes back as a single message screen.
 */
#include "host/training/TrainingHostState.h"

#include "host/training/TrainingScreens.h"

#include <QRegularExpression>

// Electronic tickets: the booking's ticket list and the display of one ticket.

using namespace training;

namespace {

const QString kNoTickets = QStringLiteral("NO ELECTRONIC TICKETS IN PNR");
const QString kItemNotInList = QStringLiteral("ITEM NOT IN TICKET LIST");

} // namespace

QStringList TrainingHost::State::ElectronicTicketList() {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    // With several tickets the host answers with the list instead, and DisplayListItem then picks
    // from the same PnrTickets order.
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
    // Items count from 1, so item 2 shows tickets.at(1). With no tickets every item is refused,
    // because the size is 0.
    if (item < 1 || item > tickets.size())
        return Message(kItemNotInList);
    return TicketDisplay(scenario, *tickets.at(item - 1));
}

// Accepts 13 to 17 digits after trimming and keeps the first 13. For example, "  123456789012345 "
// becomes "1234567890123". Blanks inside the number, or any other character, give an empty result.
QString TrainingHost::State::TicketNumberOf(const QString& digits) {
    static const QRegularExpression number(QStringLiteral("^\\d{13,17}$"));
    const QString d = digits.trimmed();
    return number.match(d).hasMatch() ? d.left(13) : QString();
}
