/*
 * Asks the host, in a fixed order, for an issued exchange's screen, the money screen after an
 * additional collection, "IR" and the ticket list. It stops at the first expected screen that is
 * missing and keeps that answer as the refusal.
 */
#include "exchange/ExchangeResultReading.h"

#include "core/ScreenText.h"
#include "exchange/ExchangeOutcome.h"
#include "host/HostConversation.h"

ExchangeResult ReadExchangeResultFromHost(HostConversation& host,
                                          const ExchangeResultQuery& query) {
    ExchangeResult result;
    // fareNo "3" and passengerNo "1" give the entries "*EX3/1" and "*MR3/1".
    const QString fare = query.fareNo + u'/' + query.passengerNo;
    QString response = host.HostEntry(QStringLiteral("*EX") + fare, true);
    if (!response.contains(ExchangeText::kExchangeScreenFor)) {
        result.outcome = ExchangeResult::Outcome::ScreenRefused;
        result.refusal = response;
        return result;
    }
    result.fields = ReadExchangeResult(ResponseLines(response));

    if (query.addCollectEntered) {
        response = host.HostEntry(QStringLiteral("*MR") + fare, true);
        if (!response.contains(ExchangeText::kAmountReceivable)) {
            result.outcome = ExchangeResult::Outcome::MoneyScreenRefused;
            result.refusal = response;
            return result;
        }
        result.payments = ReadMoneyScreenPayments(ResponseLines(response));
    }
    // Sent whether or not the money screen was asked; its answer is not looked at.
    host.HostEntry(QStringLiteral("IR"), true);

    result.newTicket = NewTicketOf(host.HostEntry(QStringLiteral("*HTE"), true), query.oldTicket,
                                   query.listedTickets, query.passenger);
    // Only a reading that got this far marks the ticket list as looked at.
    result.ticketLooked = true;
    return result;
}
