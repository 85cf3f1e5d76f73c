#include "exchange/ExchangeSubmission.h"

#include "core/Amount.h"
#include "core/ScreenText.h"
#include "exchange/ExchangeScreen.h"

#include <array>

FailedCheck CheckConfirmation(const PaymentAndCodes& f) {
    const QString msgFop = QStringLiteral("MsgFOP");
    if (f.multiFop) {
        if (!f.fop1.contains(u'$'))
            return {msgFop, QStringLiteral("edFOP1")};
        if (!f.fop2.isEmpty() && !f.fop2.contains(u'$'))
            return {msgFop, QStringLiteral("edFOP2")};
        if (!f.fop3.isEmpty() && !f.fop3.contains(u'$'))
            return {msgFop, QStringLiteral("edFOP3")};
    }
    if (!f.tc.isEmpty() && (!f.ai.isEmpty() || !f.vc.isEmpty()))
        return {QStringLiteral("MsgTC"), QStringLiteral("edTC")};
    if (!f.vc.isEmpty() && f.ai.isEmpty())
        return {QStringLiteral("MsgAI"), QStringLiteral("edAI")};
    return {};
}

QString OldModifier(const QString& modifiers, const QString& name) {
    for (const QString& line : ResponseLines(modifiers)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QString ModifierList(const ModifierFields& now, const QString& oldModifiers,
                     const QString& countryCurrency, const QString& amountFormat) {
    const auto old = [&](const char* name) {
        return OldModifier(oldModifiers, QLatin1String(name));
    };
    QString list;

    const QString oldEndorsement = old("EDM1") + old("EDM2") + old("EDM3");
    if (now.edm1 + now.edm2 + now.edm3 != oldEndorsement) {
        if (!oldEndorsement.isEmpty())
            list += QStringLiteral("/EB@");
        if (!now.edm1.isEmpty()) {
            list += QStringLiteral("/EB") + now.edm1;
            if (!now.edm2.isEmpty())
                list += QStringLiteral("*EB") + now.edm2;
            if (!now.edm3.isEmpty())
                list += QStringLiteral("*EB") + now.edm3;
        }
    }

    // A modifier replaced whole: its deletion item when the filed fare has it, its addition
    // item when the agent gave one.
    struct Simple {
        const QString& value;
        const char* name;
        const char* deletion;
        const char* addition;
    };
    const std::array<Simple, 2> first{{
        {now.com, "COM", "/Z@", "/Z"},
        {now.net, "NET", "/NF@", "/NF"},
    }};
    for (const Simple& m : first) {
        const QString was = old(m.name);
        if (m.value == was)
            continue;
        if (!was.isEmpty())
            list += QLatin1String(m.deletion);
        // A net fare of just the currency code is no net fare.
        const bool isCurrencyOnly =
            QLatin1String(m.name) == QLatin1String("NET") && m.value == countryCurrency;
        if (!m.value.isEmpty() && !isCurrencyOnly)
            list += QLatin1String(m.addition) + m.value;
    }

    // The IT or BT fare: deleted under the letters it was filed with.
    if (const QString was = old("IT"); now.it != was) {
        if (!was.isEmpty())
            list += u'/' + was.left(2) + u'@';
        if (!now.it.isEmpty())
            list += u'/' + now.it;
    }

    const std::array<Simple, 4> codes{{
        {now.tc, "TC", "/TC@", "/TC"},
        {now.ai, "AI", "/AI@", "/AI-"},
        {now.vc, "VC", "/VC@", "/VC-"},
        {now.asf, "ASF", "/ASF@", "/ASF"},
    }};
    for (const Simple& m : codes) {
        const QString was = old(m.name);
        if (m.value == was)
            continue;
        if (!was.isEmpty())
            list += QLatin1String(m.deletion);
        if (!m.value.isEmpty())
            list += QLatin1String(m.addition) + m.value;
    }

    if (now.nrShown) {
        const bool wasNr = old("NR") == QLatin1String("1");
        if (!now.nr && wasNr)
            list += QStringLiteral("/NR@");
        else if (now.nr && !wasNr)
            list += QStringLiteral("/NR");
    }

    if (!now.ifAmount.isEmpty())
        list += QStringLiteral("/IF") + Amount::Read(now.ifAmount).Format(amountFormat);
    return list;
}

QString WithPaymentChange(const QString& list, const QString& fop1, const QString& oldModifiers,
                          bool addCollectEntered, bool multiFop) {
    const QString was = OldModifier(oldModifiers, QStringLiteral("FOP1"));
    if (addCollectEntered || multiFop || fop1 == was)
        return list;
    QString result = list;
    if (!was.isEmpty())
        result.prepend(QStringLiteral("/F@"));
    if (!fop1.isEmpty())
        result.prepend(QStringLiteral("/F") + fop1);
    return result;
}

QString ModifierEntry(const QString& fareNo, const QString& list) {
    return QStringLiteral("TMU") + fareNo + list.mid(1);
}

bool IsKnownSubmissionAnswer(const QString& response) {
    using namespace ExchangeText;
    for (const QString& known : {kPaidTaxScreen, kAddCollect, kAmountReceivable, kRefundDue,
                                 kExchangeScreenFor, kModifiersUpdated}) {
        if (response.contains(known))
            return true;
    }
    return false;
}

AddCollectAnswer AnswerAddCollect(const QString& response, const QString& fop1, const QString& fop2,
                                  const QString& fop3) {
    AddCollectAnswer answer;
    answer.lines = ResponseLines(CleanScreenText(response).mid(1));
    if (!answer.lines.isEmpty())
        answer.lines.removeLast();
    answer.entry = answer.lines.value(0);
    const QString separator = QStringLiteral(" /F;");
    if (!fop1.isEmpty()) {
        answer.entry += separator + fop1;
        if (!fop2.isEmpty()) {
            answer.entry += separator + fop2;
            if (!fop3.isEmpty())
                answer.entry += separator + fop3;
        }
    }
    return answer;
}

RefundQuestion RefundQuestionOf(const QString& line) {
    if (line.contains(QLatin1String("CREATE MCO Y/N")))
        return RefundQuestion::CreateMco;
    if (line.contains(QLatin1String("PROCEED WITH E-TICKET EXCHANGE Y/N")))
        return RefundQuestion::ProceedWithExchange;
    if (line.contains(QLatin1String("CREATE EMD Y/N")))
        return RefundQuestion::CreateEmd;
    return RefundQuestion::None;
}

QList<RefundQuestion> RefundQuestionsOf(const QString& response) {
    QList<RefundQuestion> questions;
    for (const QString& line : ResponseLines(response)) {
        if (const RefundQuestion q = RefundQuestionOf(line); q != RefundQuestion::None)
            questions.append(q);
    }
    return questions;
}

QString RefundQuestionText(RefundQuestion question) {
    switch (question) {
    case RefundQuestion::CreateMco:
        return QStringLiteral("CREATE MCO?");
    case RefundQuestion::ProceedWithExchange:
        return QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N?");
    case RefundQuestion::CreateEmd:
        return QStringLiteral("CREATE EMD Y/N?");
    case RefundQuestion::None:
        break;
    }
    return {};
}

QString AnswerRefundDue(const QString& response, const QList<bool>& answers) {
    const auto letter = [](bool yes) { return yes ? QStringLiteral(";Y") : QStringLiteral(";N"); };
    const QString empty = QStringLiteral(";.");
    QString screen = PadScreenLines(response);
    if (screen.contains(QLatin1String(" Y/N"))) {
        if (answers.size() <= 1)
            return screen.replace(empty, letter(answers.value(0, false)));
        // Each question's line takes its own answer; a field of no question is answered No.
        QStringList lines = ResponseLines(response);
        if (!lines.isEmpty())
            lines.removeLast();
        qsizetype asked = 0;
        for (QString& line : lines) {
            line = CleanScreenText(line);
            const bool isQuestion = RefundQuestionOf(line) != RefundQuestion::None;
            line.replace(empty, letter(isQuestion && answers.value(asked, false)));
            asked += isQuestion ? 1 : 0;
        }
        return JoinScreenLines(lines);
    }
    if (screen.contains(QLatin1String("RFND TYPE"))) {
        const qsizetype marker = screen.indexOf(u';');
        if (marker >= 0)
            screen.truncate(marker + 1);
    }
    return screen;
}

qsizetype RefundEndorsementLine(const QStringList& lines) {
    for (qsizetype q = 0; q < lines.size(); ++q) {
        if (lines[q].startsWith(QLatin1String(" ENDORSEMENT")))
            return q + 2 < lines.size() ? q : -1;
    }
    return -1;
}

bool PutRefundEndorsement(QStringList& lines, const QString& edm1, const QString& edm2,
                          const QString& edm3) {
    const qsizetype q = RefundEndorsementLine(lines);
    if (q < 0)
        return false;
    lines[q] = QStringLiteral(" ENDORSEMENT ;") + edm1;
    lines[q + 1] = QStringLiteral(" ;") + edm2;
    lines[q + 2] = QStringLiteral(" ;") + edm3;
    return true;
}

QString RefundScreenEntry(const QStringList& plainLines) {
    QStringList lines = plainLines;
    if (!lines.isEmpty())
        lines.removeLast();
    return JoinScreenLines(lines);
}
