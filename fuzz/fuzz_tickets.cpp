// The ticket list and the ticket header: a whole load of the PNR's tickets (query, "*R", "*HTE",
// one "*TE/" per listed ticket) against a host that answers anything, and the header and list
// readers on the raw text.
#include "FuzzHosts.h"

#include "core/ScreenText.h"
#include "core/TicketEntry.h"
#include "host/TicketLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);

    for (const NameRule rule : {NameRule::ToLineEnd, NameRule::Fixed32}) {
        const TicketEntry entry = TicketEntryFromDisplay(text, rule);
        Require(!entry.number.contains(QLatin1Char(' ')), "ticket number without blanks",
                entry.number);
        Require(entry.number.size() <= 15, "ticket number from columns 6-20", entry.number);
        Require(entry.name == entry.name.trimmed(), "name trimmed", entry.name);
        Require(rule == NameRule::ToLineEnd || entry.name.size() <= 32, "name from columns 32-63",
                entry.name);
    }
    for (const QString& line : ResponseLines(text)) {
        const QString number = TicketNumberOfListLine(CleanScreenText(line));
        Require(number.size() <= 13, "list number from columns 28-40", number);
    }
    ShowsVoidTicket(text);

    RecordingUi ui;
    HostConversation host(ui);
    host.SetHost(std::make_unique<ScriptedHost>(text));
    const TicketLoad load = LoadTickets(host);
    Require(load.tickets.isEmpty() || load.pnr.outcome == CurrentPnr::Outcome::Found,
            "tickets only for a PNR with a record locator");
    for (const TicketEntry& ticket : load.tickets)
        Require(!ticket.number.contains(QLatin1Char(' ')), "loaded number without blanks");
    return 0;
}
