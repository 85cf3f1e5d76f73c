#include "exchange/WorksheetReading.h"

#include "core/ScreenText.h"
#include "host/HostConversation.h"

OpenedWorksheet OpenWorksheet(HostConversation& host, const QString& display,
                              const QString& ticketNo, const QString& passenger,
                              WorksheetAnswers& answers) {
    OpenedWorksheet opened;
    opened.ticket = ReadTicketDisplay(ResponseLines(display));
    // Without the ticket's own header and its fare row the display is no ticket to go by (an
    // error, an empty answer, another ticket).
    opened.ticketRead = opened.ticket.fareRow && !opened.ticket.ticketNumber.isEmpty() &&
                        opened.ticket.ticketNumber == ticketNo;
    if (!opened.ticketRead)
        answers.TicketUnread(display);
    opened.fares =
        ListFiledFares(ResponseLines(host.HostEntry(QStringLiteral("*FF"), true)), passenger);
    return opened;
}

ChosenFare ReadChosenFare(HostConversation& host, const QString& fareNo, const QString& passengerNo,
                          const QString& countryCurrency) {
    ChosenFare chosen;
    // The ticketing modifiers of the filed fare, with its forms of payment where they ask for
    // the payment screen.
    const QStringList filed = ResponseLines(host.HostEntry(FiledFareEntry(fareNo), true));
    for (const ModifierStep& step : ModifierSteps(ModifierText(filed), countryCurrency)) {
        if (step.kind == ModifierStep::Kind::Line)
            chosen.modifiers << step.line;
        else
            chosen.modifiers << ReadPaymentScreen(host.HostEntry(PaymentScreenEntry(fareNo), true));
    }

    // The manual-fare screen; the host holds it open for the filing.
    const QString entry = ManualFareEntry(fareNo, passengerNo);
    QString screen = host.HostEntry(entry, true);
    if (ManualFareScreenAlreadyExists(screen)) {
        host.HostEntry(kIgnoreEntry, true);
        screen = host.HostEntry(entry, true);
    }
    if (!ManualFareScreenArrived(screen, entry)) {
        chosen.outcome = ChosenFare::Outcome::NoManualFare;
        chosen.response = screen;
        return chosen;
    }
    chosen.manualFare = ReadManualFareScreen(ResponseLines(screen));

    const QString taxPage = host.HostEntry(kTaxScreenEntry, true);
    chosen.taxes = ReadTaxScreen(ResponseLines(taxPage));
    if (!chosen.taxes.fare) {
        // No new fare to go by: the manual-fare screen opened above is dropped again.
        host.HostEntry(kIgnoreEntry, true);
        chosen.outcome = ChosenFare::Outcome::TaxPageUnread;
        chosen.response = taxPage;
        chosen.manualFare = {};
        chosen.taxes = {};
    }
    return chosen;
}
