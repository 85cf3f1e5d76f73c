#include "host/TicketLoad.h"

#include "core/ScreenText.h"
#include "host/HostConversation.h"

TicketLoad LoadTickets(HostConversation& host) {
    TicketLoad load;
    load.pnr = ReadCurrentPnr(host.StructuredQuery(kCurrentPnrRequest));
    if (load.pnr.outcome != CurrentPnr::Outcome::Found)
        return load;

    if (!host.HostEntry(QStringLiteral("*R"), true).contains(QLatin1String("*HTE")))
        return load;
    const QString list = host.HostEntry(QStringLiteral("*HTE"), true);
    if (list.startsWith(QLatin1String("TKT:"))) {
        // One ticket: the host shows its display at once.
        if (!ShowsVoidTicket(list))
            load.tickets.append(TicketEntryFromDisplay(list));
        return load;
    }
    for (const QString& line : ResponseLines(list)) {
        const QString number = TicketNumberOfListLine(CleanScreenText(line));
        if (number.isEmpty())
            continue;
        const QString display = host.HostEntry(QStringLiteral("*TE/") + number, false);
        if (display.startsWith(QLatin1String("TKT:")) && !ShowsVoidTicket(display))
            load.tickets.append(TicketEntryFromDisplay(display));
    }
    return load;
}

QString TicketDisplay(HostConversation& host, const QString& number) {
    return host.HostEntry(QStringLiteral("*TE/") + number, true);
}
