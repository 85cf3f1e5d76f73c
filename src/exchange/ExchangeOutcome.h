#pragma once

#include <QString>
#include <QStringList>

// What an exchange did, as the host said it: the money of its collection or refund line, and
// the new ticket found in the booking's ticket list afterwards.

struct ExchangeMoney {
    enum class Kind {
        Even,      // no collection or refund line
        Collected, // "*MR … TOTAL ADD COLLECT", "*MR TOTAL AMOUNT RECEIVABLE"
        Refunded,  // "*ER REFUND DUE"
        Unread,    // a line whose currency and amount could not be read
    };
    Kind kind = Kind::Even;
    QString currency;
    QString amount;
    bool operator==(const ExchangeMoney&) const = default;
};

// The host's collection or refund line as the confirmation kept it ("*MR TOTAL ADD COLLECT TWD
// 2500", "*ER REFUND DUE TWD 1800 RESIDUAL VALUE …"); an empty line is an even exchange.
ExchangeMoney ReadExchangeMoney(const QString& line);

// The exchange's new ticket in the host's ticket list ("*HTE"): a ticket listed for the passenger
// (the list shows the first 18 characters of the name) that is neither the old ticket nor one of
// `listedBefore`; the last such, as the host lists tickets in the order they were issued. Empty
// when there is none.
QString NewTicketOf(const QString& ticketListResponse, const QString& oldTicket,
                    const QStringList& listedBefore, const QString& passenger);
