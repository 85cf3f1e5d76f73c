#pragma once

#include "host/training/TrainingExchangeScreens.h"
#include "host/training/TrainingHost.h"
#include "host/training/TrainingScenario.h"
#include "host/training/TrainingScreens.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the rooms of the training host share: the state of the simulated system (the scenario,
// the pages of the last answer, the manual fare and the exchange in progress) and the refusals
// more than one kind of entry gives. Each kind of entry is answered in its own file:
// TrainingEntries.cpp routes the entry; TrainingTickets, TrainingVoidRevalidate,
// TrainingManualFare and TrainingReissue answer it.

namespace training {

// Refusals of more than one kind of entry.
inline const QString kCheckFormat = QStringLiteral("CHECK FORMAT");
inline const QString kNoPnr = QStringLiteral("NO PNR PRESENT");
inline const QString kCheckTicketNumber = QStringLiteral("CHECK TICKET NUMBER");
inline const QString kTicketNotFound = QStringLiteral("TICKET NUMBER NOT FOUND");
inline const QString kInvalidSegment = QStringLiteral("INVALID SEGMENT NUMBER");
inline const QString kInvalidDate = QStringLiteral("INVALID DATE");
inline const QString kNoFiledFares = QStringLiteral("NO FILED FARES");
inline const QString kFiledFareNotFound = QStringLiteral("FILED FARE NOT FOUND");
inline const QString kPassengerNotInFare = QStringLiteral("PASSENGER NOT IN FILED FARE");
inline const QString kInvalidEquiv = QStringLiteral("INVALID EQUIVALENT AMOUNT");

// A one-row answer.
inline QStringList Message(const QString& text) {
    return {ScreenRow(text)};
}

} // namespace training

struct TrainingHost::State {
    using ExchangeScreenValues = training::ExchangeScreenValues;
    using FareBuild = training::FareBuild;
    using FiledFare = training::FiledFare;
    using FiledPassenger = training::FiledPassenger;
    using Scenario = training::Scenario;
    using Tax = training::Tax;
    using Ticket = training::Ticket;

    Scenario scenario;
    QDate today;
    QList<QStringList> pages; // the pages of the last response
    qsizetype pageIndex = 0;
    QStringList page; // the page the terminal shows
    int answerDelayMs = 0;

    // The answer to an entry (TrainingEntries.cpp), and the transaction as a whole.
    QStringList Answer(const QString& entry);
    QStringList EndTransaction();
    QStringList IgnoreAndRetrieve();
    QStringList Ignore();
    QStringList Received(const QString& from);
    // Tickets (TrainingTickets.cpp).
    QStringList ElectronicTicketList();
    QStringList DisplayTicket(const QString& digits);
    QStringList DisplayListItem(int item);
    // Void and revalidation (TrainingVoidRevalidate.cpp).
    QStringList Void(const QString& digits, bool electronicRecord);
    QStringList Revalidate(const QString& entry);
    // Filed fares and the manual fare (TrainingManualFare.cpp).
    // A filed fare and one of its passengers; when the booking, the fare or the passenger is not
    // there, the host's refusal instead (and null pointers).
    struct FarePassenger {
        FiledFare* fare = nullptr;
        const FiledPassenger* passenger = nullptr;
        QStringList refusal;
    };
    FarePassenger FindFarePassenger(int fareNumber, int passengerNumber);
    QStringList FiledFares(const QString& number);
    QStringList Payment(int fareNumber, int passengerNumber);
    QStringList OpenManualFare(const QString& entry, int fareNumber, int passengerNumber);
    QStringList ShowManualFare();
    QStringList ManualFareTaxes();
    QStringList UpdateFareBuild(const QString& fields);
    QStringList FileManualFare(bool allPassengers);
    QStringList CurrencyCheck(const QString& letters);
    // Ticketing modifiers and the exchange (TrainingReissue.cpp).
    QStringList UpdateModifiers(int fareNumber, const QString& items);
    QStringList OpenExchange(int fareNumber, const QString& number);
    QStringList SubmitExchange(const QString& entry);
    QStringList SubmitPaidTaxes(const QString& entry);
    QStringList Settle();
    QStringList PayCollection(const QString& entry);
    QStringList AnswerRefund(const QString& entry);
    QStringList SubmitEmd(const QString& entry);
    QStringList ShowExchange(int fareNumber, int passengerNumber);

    // The manual fare being built ("*FB" opened it): a copy of the filed fare of one passenger,
    // changed by the fare-build updates and kept until it is filed or ignored.
    struct ManualFare {
        int fare = 0;
        int passenger = 0;
        QString entry; // the entry that opened the screen
        FareBuild build;
    };
    std::optional<ManualFare> manual;

    // An exchange (reissue): opened by "TMU…FEX…", taken on by the screens the agent submits,
    // and, once accepted, completed by "ER", which issues the new ticket.
    struct Exchange {
        enum class Step { Screen, PaidTaxes, Collection, Refund, Emd, Accepted };
        int fare = 0;
        int passenger = 0;
        QString ticket; // the old ticket's number
        Step step = Step::Screen;
        ExchangeScreenValues screen; // as the host filled it, then as the agent submitted it
        QList<Tax> paid;             // the old ticket's taxes carried to the new one as paid
        QString currency;
        QString balance;       // the amount to collect or refund
        QStringList payment;   // forms of payment of the collection
        QString residual;      // "EMD" or "MCO" when the refund is left on a document
        QString endorsement;   // of the EMD
        QStringList questions; // of the refund screen
    };
    std::optional<Exchange> exchange;
    // Exchanges completed, the latest last: "*EX" and "*MR" show them.
    QList<Exchange> exchanges;
    // The filed fares' modifiers as the transaction found them, kept from its first "TMU" entry
    // until "ER" files the changes or an ignore drops them.
    std::optional<QMap<int, QString>> modifiersBefore;

    void KeepModifiers();
    // Drops the exchange in progress and the modifier changes of the transaction.
    void DropTransaction();
    // Issues the new ticket of an accepted exchange.
    void Reissue(const Exchange& e);
    QString NextTicketNumber(const Ticket& old, int booklets);
    FiledPassenger* PassengerOf(FiledFare& fare, const Ticket& ticket);
    QString CheckExchangeScreen(const ExchangeScreenValues& v, const Ticket& ticket,
                                const FareBuild& build);
    // The exchange of a fare's passenger shown by "*EX" and "*MR": the one in progress once
    // accepted, else the latest completed; null when there is none.
    const Exchange* ExchangeOf(int fareNumber, int passengerNumber) const;

    // The ticket one of whose booklets has this number; the booklet's index in `booklet`.
    Ticket* FindTicket(const QString& number, int* booklet = nullptr);
    QList<Ticket*> PnrTickets();
    // The ticket number in an entry: 13 digits, possibly followed by up to four more (a check
    // digit or a booklet range), which the host does not need.
    static QString TicketNumberOf(const QString& digits);
};
