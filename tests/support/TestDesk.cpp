#include "TestDesk.h"

TestDesk::TestDesk(std::unique_ptr<HostAccess> host, QHash<QString, QString> messageTexts)
    : messages(std::move(messageTexts)), conversation_(*this) {
    conversation_.SetHost(std::move(host));
}

TestDesk::~TestDesk() = default;

void TestDesk::ApplyFormCaptions(QWidget* window) const {
    captioned.append(window->objectName());
}

int TestDesk::AddTicket(const TicketEntry& entry) {
    for (int i = 0; i < tickets.size(); ++i) {
        if (tickets[i].number == entry.number) {
            tickets[i].issued = entry.issued;
            tickets[i].status = entry.status;
            return i;
        }
    }
    tickets.append(entry);
    return int(tickets.size()) - 1;
}

void TestDesk::SetTicketStatus(const QString& number, const QString& status) {
    for (TicketEntry& ticket : tickets) {
        if (ticket.number == number)
            ticket.status = status;
    }
}

void TestDesk::cbTicketsChange() {
    ++ticketViewRefreshes;
    if (selectedIndex < 0 || selectedIndex >= tickets.size())
        return; // nothing listed: the view stays as it is
    const TicketEntry& entry = tickets[selectedIndex];
    selection.SelectedTicketNo = entry.number;
    selection.SelectedPassenger = entry.name;
    ShowInTicketView(Conversation().HostEntry(QStringLiteral("*TE/") + entry.number, true));
}

QStringList TestDesk::LoggedEntries() const {
    QStringList entries;
    for (const QString& line : log) {
        if (line.startsWith(QLatin1Char('>')))
            entries.append(line.mid(1));
    }
    return entries;
}
