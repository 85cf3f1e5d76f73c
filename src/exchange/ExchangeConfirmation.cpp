#include "exchange/ExchangeConfirmation.h"

#include "core/Amount.h"
#include "core/CardMask.h"
#include "core/ScreenText.h"
#include "host/HostConversation.h"

#include <utility>

using namespace ExchangeText;

namespace {

bool WithMoney(const QString& response) {
    return response.contains(kAddCollect) || response.contains(kAmountReceivable) ||
           response.contains(kRefundDue);
}

} // namespace

ExchangeConfirmation::ExchangeConfirmation(HostConversation& host, ConfirmationAnswers& answers,
                                           Setup setup)
    : host_(host), answers_(answers), setup_(std::move(setup)) {}

QString ExchangeConfirmation::Send(const QString& entry) {
    return host_.HostEntry(entry, true);
}

void ExchangeConfirmation::Refuse(const QString& response) {
    refusal_ = response;
    answers_.Refused(response);
}

bool ExchangeConfirmation::FetchScreen(QString& response) {
    response =
        Send(QStringLiteral("TMU") + setup_.fareNo + QStringLiteral("FEX") + setup_.ticketNo);
    if (response.contains(kExchangeScreen)) {
        screenDropped_ = false;
        return true;
    }
    Send(QStringLiteral("IR"));
    Refuse(response);
    return false;
}

bool ExchangeConfirmation::Load() {
    for (int pass = 1; pass <= 2; ++pass) {
        QString response;
        if (!FetchScreen(response))
            return false;
        screenLines_ = ResponseLines(response);
        answers_.ShowScreen(ReadExchangeScreen(screenLines_));
        if (pass == 1) {
            Preview();
            host_.HostEntry(QStringLiteral("IR"), false);
        }
    }
    return true;
}

void ExchangeConfirmation::Preview() {
    try {
        Submit(Pass::Preview);
    } catch (const ScreenError& e) {
        answers_.PreviewFailed(e.message());
    } catch (const AmountError& e) {
        answers_.PreviewFailed(e.message());
    }
}

void ExchangeConfirmation::DropExchange() {
    Send(QStringLiteral("IR"));
    screenUsed_ = false;
    screenDropped_ = true;
}

bool ExchangeConfirmation::GoOnWithAnswer(const QString& response, const QString& firstLine) {
    const bool withMoney = WithMoney(response);
    if (!IsKnownSubmissionAnswer(response)) {
        if (AnswerText(response).isEmpty()) {
            DropExchange();
            answers_.NoAnswer();
            return false;
        }
        if (!answers_.GoOnWithUnknownAnswer(AnswerText(response))) {
            DropExchange();
            return false;
        }
        return true;
    }
    // The money the host now asks for or refunds must be what the agent saw before OK.
    if (!withMoney && !response.contains(kModifiersUpdated))
        return true;
    const QString now = withMoney ? firstLine : QString();
    if (now == previewMoneyLine_)
        return true;
    if (answers_.GoOnWithChangedMoney(previewMoneyLine_, now))
        return true;
    DropExchange();
    return false;
}

bool ExchangeConfirmation::Submit(Pass pass) {
    QString list;
    if (pass == Pass::Ok) {
        const ConfirmationFields fields = answers_.CurrentFields();
        const FailedCheck failed = CheckConfirmation(fields.payment);
        if (!failed.messageKey.isEmpty()) {
            answers_.CheckFailed(failed.messageKey, failed.field);
            return false;
        }
        list = ModifierList(fields.modifiers, setup_.exchangeModifiers, setup_.countryCurrency,
                            setup_.amountFormat);
        // An earlier OK left the host inside this exchange at a later screen, or dropped it:
        // start again from a fresh exchange screen, with the fields as the agent sees them.
        if (screenUsed_ || screenDropped_) {
            if (screenUsed_)
                Send(QStringLiteral("IR"));
            QString response;
            if (!FetchScreen(response))
                return false;
            screenLines_ = ResponseLines(response);
            screenUsed_ = false;
        }
    }

    // The exchange screen with the fields written back, when every field has its place on it.
    const ConfirmationFields fields = answers_.CurrentFields();
    const ExchangeScreenFields& screen = fields.screen;
    const QString problem = ExchangeScreenProblem(screenLines_, !screen.equivFareCode.isEmpty() &&
                                                                    !screen.equivFare.isEmpty());
    if (!problem.isEmpty()) {
        const QString shown = screenLines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (pass == Pass::Ok)
            DropExchange();
        answers_.ScreenUnsent(QStringLiteral("MsgExchangeScreen"), shown, problem);
        return false;
    }
    screenLines_ = WriteExchangeScreen(screenLines_, screen, fields.taxes, setup_.amountFormat);
    const QString screenEntry = ExchangeScreenEntry(screenLines_);
    if (!screenLines_.isEmpty())
        screenLines_.removeLast();
    if (pass == Pass::Ok)
        screenUsed_ = true;
    QString response = Send(screenEntry);
    QString firstLine = FirstResponseLine(response);
    addCollectEntered_ = false;

    // The paid taxes in full, when the host asks for them on a screen of their own.
    if (response.contains(kPaidTaxScreen)) {
        // The preview captures the screen; an OK whose preview saw none takes it from here.
        if (pass == Pass::Preview || paidTaxLines_.isEmpty())
            paidTaxLines_ = ResponseLines(CleanScreenText(response));
        QStringList paidTaxes = paidTaxLines_;
        if (!WritePaidTaxScreen(paidTaxes, answers_.CurrentFields().taxes, setup_.amountFormat)) {
            // Not kept: the next submission takes the host's screen afresh.
            paidTaxLines_.clear();
            answers_.ScreenUnsent(QStringLiteral("MsgPaidTaxScreen"), response, {});
            return false;
        }
        paidTaxLines_ = paidTaxes;
        response = Send(JoinScreenLines(paidTaxLines_));
        firstLine = FirstResponseLine(response);
    }
    if (pass == Pass::Preview) {
        previewMoneyLine_.clear();
        moneyLine_.clear();
    } else {
        if (!GoOnWithAnswer(response, firstLine))
            return false;
        moneyLine_ = WithMoney(response) ? firstLine : QString();
        if (!response.contains(kExchangeScreenFor))
            answers_.ScreenSubmitted();
    }

    // An amount to collect: the forms of payment answer it.
    if (response.contains(kAddCollect) || response.contains(kAmountReceivable)) {
        if (pass == Pass::Preview) {
            answers_.ShowPreviewMoney(firstLine);
            previewMoneyLine_ = firstLine;
            moneyLine_ = firstLine;
            return true;
        }
        addCollectEntered_ = true;
        const PaymentAndCodes payment = answers_.CurrentFields().payment;
        const AddCollectAnswer answer =
            AnswerAddCollect(response, payment.fop1, payment.fop2, payment.fop3);
        screenLines_ = answer.lines;
        // Shown with the card numbers masked; the host gets them whole.
        answers_.ShowCollectionAnswer(MaskCardNumbers(answer.entry));
        response = Send(answer.entry);
        if (!response.contains(kModifiersUpdated) && !response.contains(kRefundDue)) {
            Refuse(response);
            return false;
        }
    }

    // A refund: the host's question answered, an EMD's endorsement filled in.
    if (response.contains(kRefundDue)) {
        // Each question the screen asks is put to the agent on its own, in the screen's order.
        QList<bool> answers;
        if (pass == Pass::Preview) {
            answers_.ShowPreviewMoney(firstLine);
            previewMoneyLine_ = firstLine;
            moneyLine_ = firstLine;
        } else {
            for (const RefundQuestion question : RefundQuestionsOf(response)) {
                const std::optional<bool> answer = answers_.AnswerRefundQuestion(question);
                // Cancelled: the host's questions stay unanswered and nothing more is sent; the
                // exchange is not complete, so it is not ended as if it were.
                if (!answer)
                    return false;
                answers.append(*answer);
            }
        }
        const bool yes = answers.contains(true);
        response = Send(AnswerRefundDue(response, answers));
        if (pass == Pass::Preview)
            return true;
        if (yes && response.contains(kEmdRefund)) {
            screenLines_ = ResponseLines(CleanScreenText(response));
            // The endorsement needs its three lines; a screen without them is not sent blind.
            if (RefundEndorsementLine(screenLines_) < 0) {
                answers_.ScreenUnsent(QStringLiteral("MsgEmdEndorsement"), response, {});
                return false;
            }
            if (const auto endorsement = answers_.EmdEndorsement())
                PutRefundEndorsement(screenLines_, (*endorsement)[0], (*endorsement)[1],
                                     (*endorsement)[2]);
            response = Send(RefundScreenEntry(screenLines_));
        }
        if (!response.contains(kModifiersUpdated)) {
            Refuse(response);
            return false;
        }
    }

    // The host gave the exchange screen back: it did not take it.
    if (response.contains(kExchangeScreenFor)) {
        Refuse(response);
        return pass == Pass::Preview;
    }
    if (pass == Pass::Preview)
        return true;

    const PaymentAndCodes payment = answers_.CurrentFields().payment;
    list = WithPaymentChange(list, payment.fop1, setup_.exchangeModifiers, addCollectEntered_,
                             payment.multiFop);
    if (!addCollectEntered_ && payment.multiFop &&
        !QString(payment.fop1 + payment.fop2 + payment.fop3).isEmpty())
        answers_.MultiFopUnsent();
    return SendModifiers(list);
}

bool ExchangeConfirmation::SendModifierEntry(const QString& entry) {
    const QString response = Send(entry);
    if (response.contains(kModifiersUpdated))
        return true;
    Send(QStringLiteral("IR"));
    Refuse(response);
    return false;
}

bool ExchangeConfirmation::SendModifiers(const QString& list) {
    const QString& fareNo = setup_.fareNo;
    if (!list.isEmpty() && !SendModifierEntry(ModifierEntry(fareNo, list)))
        return false;
    const QString otherFop = answers_.CurrentFields().otherFop;
    if (!otherFop.isEmpty() &&
        !SendModifierEntry(QStringLiteral("TMU") + fareNo + QStringLiteral("/OFP") + otherFop))
        return false;
    const QString option = answers_.CurrentFields().ticketingOption;
    answers_.KeepTicketingOption(option);
    if (!option.isEmpty() && !SendModifierEntry(QStringLiteral("TMU") + fareNo + u'/' + option))
        return false;
    Send(QStringLiteral("R.P"));
    const QString ended = host_.EndTransaction();
    if (!HostConversation::TransactionEnded(ended)) {
        // The host holds the exchange unsaved; the next OK drops it and starts afresh.
        answers_.NotEnded(AnswerText(ended));
        refusal_ = ended;
        return false;
    }
    screenUsed_ = false;
    answers_.ExchangeEnded();
    return true;
}
