#pragma once

#include "exchange/ExchangeScreen.h"

#include <QString>
#include <QStringList>

#include <array>

class HostConversation;

// The result view's reading, apart from its widgets: the exchange as the host holds it once
// issued, the money screen of an additional collection, and the new ticket in the booking's
// ticket list.
//   "*EX" + fare "/" passenger   the exchange screen; without it nothing more is asked
//   "*MR" + fare "/" passenger   only after an additional collection: its forms of payment;
//                                without the amount receivable nothing more is asked
//   "IR"                          the screens dropped again
//   "*HTE"                        the ticket list, where the new ticket now stands

struct ExchangeResultQuery {
    QString fareNo;
    QString passengerNo; // the filed fare's passenger number
    bool addCollectEntered = false;
    QString oldTicket;
    QString passenger;
    QStringList listedTickets; // the booking's tickets listed before the exchange
};

struct ExchangeResult {
    enum class Outcome {
        Read,
        ScreenRefused,      // no exchange screen: `refusal` holds the answer, nothing else was read
        MoneyScreenRefused, // no amount receivable: `refusal` holds the answer; the fields stand
    };
    Outcome outcome = Outcome::Read;
    QString refusal;
    ExchangeScreenFields fields;
    // The money screen's forms of payment; none present without an additional collection.
    std::array<MoneyScreenPayment, 3> payments;
    // The new ticket; empty when the list holds none (or it was not looked at).
    QString newTicket;
    bool ticketLooked = false;
};

ExchangeResult ReadExchangeResultFromHost(HostConversation& host, const ExchangeResultQuery& query);
