#pragma once

#include "exchange/ExchangeScreen.h"
#include "exchange/ExchangeSubmission.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class HostConversation;

// The confirmation's conversation with the host, apart from its widgets: the exchange screen
// fetched and previewed as the confirmation opens, and its submission on OK with the host's
// prompts (paid taxes, additional collection, refund), the changed modifiers and the end of the
// transaction. The confirmation shows what the host gave, collects the agent's fields and
// answers, and calls.

// The confirmation's fields as they stand when the screen is submitted.
struct ConfirmationFields {
    ExchangeScreenFields screen; // written back into the exchange screen
    PaidTaxes taxes;
    PaymentAndCodes payment; // the forms of payment and the codes the checks look at
    ModifierFields modifiers;
    QString otherFop;        // "OFP", sent as a modifier of its own when given
    QString ticketingOption; // "DTD", "DTDAD" or empty
};

// What the confirmation asks and tells the agent while it works with the host, each at the
// moment it must be asked or told.
class ConfirmationAnswers {
  public:
    virtual ~ConfirmationAnswers() = default;
    // Shows the fields read off a freshly fetched exchange screen.
    virtual void ShowScreen(const ExchangeScreenFields& read) = 0;
    // The fields as they stand now; asked at each point the exchange needs them, so that what
    // the agent typed while the host answered counts.
    virtual ConfirmationFields CurrentFields() const = 0;
    // The host's answer, taken as a refusal.
    virtual void Refused(const QString& response) = 0;
    // A check of the agent's fields failed before anything was sent: the message's key and the
    // object name of the field to correct.
    virtual void CheckFailed(const QString& messageKey, const QString& field) = 0;
    // A screen of the host that the program cannot fill in, and so does not send: the message's
    // key, the host's answer, and the detail for the message's "%1" (empty: none).
    virtual void ScreenUnsent(const QString& messageKey, const QString& response,
                              const QString& detail) = 0;
    // A figure or a screen the preview could not write (the message of the error).
    virtual void PreviewFailed(const QString& message) = 0;
    // The host gave no answer to the submitted screen; the exchange was dropped.
    virtual void NoAnswer() = 0;
    // An answer the program does not know (its text): go on, or drop the exchange.
    virtual bool GoOnWithUnknownAnswer(const QString& answerText) = 0;
    // The host's collection or refund line differs from the one the preview showed (either
    // empty for none): go on, or drop the exchange.
    virtual bool GoOnWithChangedMoney(const QString& previewed, const QString& now) = 0;
    // The preview's collection or refund line, to be shown as the amount to pay or receive.
    virtual void ShowPreviewMoney(const QString& line) = 0;
    // The answer to the additional collection, card numbers masked, shown before it is sent.
    virtual void ShowCollectionAnswer(const QString& maskedEntry) = 0;
    // One question of the refund screen: yes or no; nothing when the agent cancels.
    virtual std::optional<bool> AnswerRefundQuestion(RefundQuestion question) = 0;
    // The EMD refund's endorsement, three lines; nothing when the agent leaves it as it is.
    virtual std::optional<std::array<QString, 3>> EmdEndorsement() = 0;
    // With "Multi FOP" and no additional collection the forms of payment went nowhere.
    virtual void MultiFopUnsent() = 0;
    // The ticketing option the agent chose, kept for the next exchange.
    virtual void KeepTicketingOption(const QString& option) = 0;
    // The host did not confirm the end of the transaction (its answer's text).
    virtual void NotEnded(const QString& answerText) = 0;
    // The host took the exchange screen of an OK pass.
    virtual void ScreenSubmitted() = 0;
    // The transaction ended: the new ticket is issued.
    virtual void ExchangeEnded() = 0;
};

// One confirmation's exchange with the host, from the first fetch of the screen to the end of
// the transaction.
//   fetch     "TMU" + fare + "FEX" + old ticket; an answer without the exchange screen is
//             dropped with "IR" and refused
//   preview   the screen submitted once with the fields as read, the paid-tax screen filled
//             in, the refund questions answered No; then "IR" and the screen fetched afresh
//   OK        the checks; the screen fetched afresh when an earlier OK used or dropped it;
//             the screen submitted, each of the host's answers put to the agent where it
//             differs from what the preview showed, the additional collection answered with
//             the forms of payment, the refund questions with the agent's answers and an EMD's
//             endorsement; then the changed modifiers ("TMU"), "R.P" and the end of the
//             transaction
class ExchangeConfirmation {
  public:
    struct Setup {
        QString fareNo;            // the filed fare of the new ticket
        QString ticketNo;          // the old ticket
        QString exchangeModifiers; // the filed fare's modifiers, name=value lines
        QString countryCurrency;
        QString amountFormat;
    };
    ExchangeConfirmation(HostConversation& host, ConfirmationAnswers& answers, Setup setup);

    // Fetches the screen, previews it and fetches it again. False when the host did not give
    // the screen (dropped and refused).
    bool Load();

    enum class Pass { Preview, Ok };
    // The submission with the fields as they stand; false where it stopped before the end.
    // Throws ScreenError and AmountError for a screen or a figure that cannot be written.
    bool Submit(Pass pass);

    // True once the host's additional collection of the last submission was answered with the
    // forms of payment.
    bool AddCollectEntered() const { return addCollectEntered_; }
    // The host's collection or refund line of the last OK pass (of the preview before one);
    // empty for an even exchange.
    QString MoneyLine() const { return moneyLine_; }
    // The host's answer last taken as a refusal; empty when none.
    QString LastRefusal() const { return refusal_; }
    // The exchange screen's raw lines (later the host's follow-up screens).
    const QStringList& ScreenLines() const { return screenLines_; }
    // The paid-tax screen in plain-marker form, as the preview captured it.
    const QStringList& PaidTaxLines() const { return paidTaxLines_; }

  private:
    // The screen submitted once with the fields as read, so that the host shows what it will
    // collect or refund; the refund questions answered No. A screen or a figure that cannot be
    // written is told, and the loading goes on.
    void Preview();
    QString Send(const QString& entry);
    bool FetchScreen(QString& response);
    void Refuse(const QString& response);
    // "IR": the host's exchange work is dropped, and the next OK fetches the screen afresh.
    void DropExchange();
    bool GoOnWithAnswer(const QString& response, const QString& firstLine);
    bool SendModifiers(const QString& list);
    bool SendModifierEntry(const QString& entry);

    HostConversation& host_;
    ConfirmationAnswers& answers_;
    Setup setup_;
    QStringList screenLines_;
    QStringList paidTaxLines_;
    bool addCollectEntered_ = false;
    // Set once an OK has submitted the screen and stopped short of the end: the host holds the
    // exchange at some later screen, so the next OK starts again from a fresh exchange screen.
    bool screenUsed_ = false;
    // Set once the OK pass dropped the host's exchange with "IR".
    bool screenDropped_ = false;
    // The additional-collection or refund line the preview saw; empty for an even exchange.
    QString previewMoneyLine_;
    QString moneyLine_;
    QString refusal_;
};
