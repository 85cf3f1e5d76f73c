// What the exchange's confirmation sends besides the screen: the answers to the host's
// additional-collection, refund-due and EMD refund screens, and the ticketing modifiers worked out
// against the filed fare's. The input is a host screen; its lines also serve as the filed fare's
// modifier text and as the confirmation's fields.
#include "FuzzInput.h"

#include "core/Amount.h"
#include "core/ScreenText.h"
#include "exchange/ExchangeSubmission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString response = FuzzText(data, size);
    const QStringList lines = ResponseLines(response);

    const AddCollectAnswer collect =
        AnswerAddCollect(response, lines.value(0), lines.value(1), lines.value(2));
    Require(collect.lines.size() < std::max<qsizetype>(lines.size(), 1),
            "the answer leaves out the screen's entry line");

    const QList<RefundQuestion> questions = RefundQuestionsOf(response);
    for (const RefundQuestion question : questions)
        Require(!RefundQuestionText(question).isEmpty(), "a question is asked in words");
    for (const bool yes : {true, false}) {
        QList<bool> answers;
        for (qsizetype i = 0; i < questions.size(); ++i)
            answers.append(i % 2 == 0 ? yes : !yes);
        const QString answer = AnswerRefundDue(response, answers);
        Require(answer.size() <= PadScreenLines(response).size(),
                "the refund answer is the screen, answered or cut");
    }

    QStringList plain;
    for (const QString& line : lines)
        plain.append(CleanScreenText(line));
    const QStringList before = plain;
    const qsizetype endorsement = RefundEndorsementLine(plain);
    const bool put = PutRefundEndorsement(plain, QStringLiteral("NONREF"), QString(),
                                          QStringLiteral("VALID ON CI"));
    Require(put == (endorsement >= 0), "the endorsement is written where it was found");
    Require(plain.size() == before.size(), "the EMD screen keeps its lines");

    // The filed fare's modifiers as the hand-over gives them, and fields the agent typed.
    const QString oldModifiers = lines.join(QStringLiteral("\r\n"));
    ModifierFields now;
    now.edm1 = OldModifier(oldModifiers, QStringLiteral("EDM1"));
    now.com = lines.value(3);
    now.net = lines.value(4);
    now.it = OldModifier(oldModifiers, QStringLiteral("IT"));
    now.tc = lines.value(5);
    now.ai = OldModifier(oldModifiers, QStringLiteral("AI"));
    now.vc = lines.value(6);
    now.asf = lines.value(7);
    now.nrShown = size % 2 == 0;
    now.nr = size % 3 == 0;
    now.ifAmount = lines.value(8);
    try {
        const QString list =
            ModifierList(now, oldModifiers, QStringLiteral("TWD"), QStringLiteral("0"));
        Require(list.isEmpty() || list.startsWith(QLatin1Char('/')),
                "modifier items begin with \"/\"", list);
        const QString changed =
            WithPaymentChange(list, lines.value(9), oldModifiers, size % 5 == 0, size % 7 == 0);
        Require(changed.endsWith(list), "a payment change goes in front of the list");
        ModifierEntry(QStringLiteral("1"), changed);
    } catch (const AmountError&) {
    }

    PaymentAndCodes codes;
    codes.multiFop = size % 2 == 1;
    codes.fop1 = lines.value(0);
    codes.fop2 = lines.value(1);
    codes.fop3 = lines.value(2);
    codes.tc = now.tc;
    codes.ai = now.ai;
    codes.vc = now.vc;
    const FailedCheck check = CheckConfirmation(codes);
    Require(check.messageKey.isEmpty() == check.field.isEmpty(), "a failed check names its field");
    return 0;
}
