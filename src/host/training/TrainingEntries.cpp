#include "host/training/TrainingHostState.h"

#include "host/training/TrainingExchangeScreens.h"
#include "host/training/TrainingScreens.h"

#include <QRegularExpression>

// The training host's entry router: which room answers an entry, and the entries of the
// transaction as a whole (end, ignore, received from, the booking display).

using namespace training;

namespace {

const QString kInvalidFormat = QStringLiteral("INVALID FORMAT");
const QString kIgnored = QStringLiteral("IGNORED");

} // namespace

QStringList TrainingHost::State::Answer(const QString& entry) {
    static const QRegularExpression display(QStringLiteral("^\\*TE/(.*)$"));
    static const QRegularExpression listItem(QStringLiteral("^\\*TE(\\d{1,3})$"));
    static const QRegularExpression voidEntry(QStringLiteral("^TRV(E?)/(.*)$"));
    static const QRegularExpression filedFare(QStringLiteral("^\\*FF(\\d?)$"));
    static const QRegularExpression payment(QStringLiteral("^\\*MR(\\d)/(\\d)$"));
    static const QRegularExpression manualFare(QStringLiteral("^\\*FB(\\d)P(\\d)$"));
    static const QRegularExpression currency(QStringLiteral("^FZS\\*([A-Z]{2})$"));
    static const QRegularExpression received(QStringLiteral("^R\\.(.+)$"));
    static const QRegularExpression exchangeFetch(QStringLiteral("^TMU(\\d)FEX(\\d{13})$"));
    static const QRegularExpression modifiers(QStringLiteral("^TMU(\\d)(.*)$"));
    static const QRegularExpression exchangeShown(QStringLiteral("^\\*EX(\\d)/(\\d)$"));
    QRegularExpressionMatch m;
    // Screens the agent sends back filled in.
    if (entry.startsWith(QLatin1String("*EX **TICKET FOR**")))
        return SubmitExchange(entry);
    if (entry.startsWith(QLatin1String("*TP **TICKET FOR**")))
        return SubmitPaidTaxes(entry);
    if (entry.startsWith(kAddCollectTitle))
        return PayCollection(entry);
    if (entry.startsWith(kRefundDueTitle))
        return AnswerRefund(entry);
    if (entry.startsWith(kEmdRefundTitle))
        return SubmitEmd(entry);
    if ((m = exchangeFetch.match(entry)).hasMatch())
        return OpenExchange(m.captured(1).toInt(), m.captured(2));
    if ((m = modifiers.match(entry)).hasMatch())
        return UpdateModifiers(m.captured(1).toInt(), m.captured(2));
    if ((m = exchangeShown.match(entry)).hasMatch())
        return ShowExchange(m.captured(1).toInt(), m.captured(2).toInt());
    if (entry == QLatin1String("ER"))
        return EndTransaction();
    if (entry == QLatin1String("IR"))
        return IgnoreAndRetrieve();
    if (entry == QLatin1String("*R")) {
        if (!scenario.hasPnr)
            return Message(kNoPnr);
        return PnrDisplay(scenario);
    }
    if (entry == QLatin1String("*HTE"))
        return ElectronicTicketList();
    if ((m = display.match(entry)).hasMatch())
        return DisplayTicket(m.captured(1));
    if ((m = listItem.match(entry)).hasMatch())
        return DisplayListItem(m.captured(1).toInt());
    if ((m = voidEntry.match(entry)).hasMatch())
        return Void(m.captured(2), !m.captured(1).isEmpty());
    if (entry.startsWith(QLatin1String("TKRETS")))
        return Revalidate(entry);
    if (entry == QLatin1String("I"))
        return Ignore();
    if ((m = filedFare.match(entry)).hasMatch())
        return FiledFares(m.captured(1));
    if ((m = payment.match(entry)).hasMatch())
        return Payment(m.captured(1).toInt(), m.captured(2).toInt());
    if (entry == QLatin1String("*FBTAX"))
        return ManualFareTaxes();
    if (entry == QLatin1String("*FB"))
        return ShowManualFare();
    if ((m = manualFare.match(entry)).hasMatch())
        return OpenManualFare(entry, m.captured(1).toInt(), m.captured(2).toInt());
    if (entry.startsWith(QLatin1String("FBU")))
        return UpdateFareBuild(entry.mid(3));
    if (entry == QLatin1String("FBF") || entry == QLatin1String("FBFALL"))
        return FileManualFare(entry == QLatin1String("FBFALL"));
    if ((m = currency.match(entry)).hasMatch())
        return CurrencyCheck(m.captured(1));
    if ((m = received.match(entry)).hasMatch())
        return Received(m.captured(1));
    if (entry.startsWith(QLatin1String("*FB")) || entry.startsWith(QLatin1String("*MR")) ||
        entry.startsWith(QLatin1String("FZS")) || entry.startsWith(QLatin1String("*EX")) ||
        entry.startsWith(QLatin1String("TMU")))
        return Message(kCheckFormat);
    return Message(kInvalidFormat);
}

QStringList TrainingHost::State::EndTransaction() {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    // Ending the transaction drops a manual fare not filed, issues the new ticket of an accepted
    // exchange (one not accepted yet is dropped, as a manual fare not filed), keeps the
    // modifier changes, files a new booking under its record locator, and answers with the
    // booking, its record locator line first.
    manual.reset();
    scenario.pnr.receivedFrom.clear();
    if (exchange && exchange->step == Exchange::Step::Accepted) {
        Reissue(*exchange);
        exchanges.append(*exchange);
    }
    exchange.reset();
    modifiersBefore.reset();
    if (scenario.pnr.recordLocator.isEmpty()) {
        scenario.pnr.recordLocator = scenario.pnr.newRecordLocator;
        for (Ticket& t : scenario.tickets) {
            if (t.inPnr && t.recordLocator.isEmpty())
                t.recordLocator = scenario.pnr.recordLocator;
        }
    }
    return PnrDisplay(scenario);
}

QStringList TrainingHost::State::IgnoreAndRetrieve() {
    // Most changes of this host are filed at once; what is left to ignore is a manual fare not
    // filed, an exchange not completed and the ticketing modifiers changed since the
    // transaction began: the booking is retrieved as filed.
    manual.reset();
    scenario.pnr.receivedFrom.clear();
    DropTransaction();
    if (!scenario.hasPnr || scenario.pnr.recordLocator.isEmpty())
        return Message(kIgnored);
    return PnrDisplay(scenario);
}

QStringList TrainingHost::State::Ignore() {
    manual.reset();
    scenario.pnr.receivedFrom.clear();
    DropTransaction();
    return Message(kIgnored);
}

QStringList TrainingHost::State::Received(const QString& from) {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    scenario.pnr.receivedFrom = from;
    return Message(QStringLiteral("RECEIVED FROM - ") + from);
}

Ticket* TrainingHost::State::FindTicket(const QString& number, int* booklet) {
    for (Ticket& t : scenario.tickets) {
        for (int b = 0; b < t.Booklets(); ++b) {
            if (t.BookletNumber(b) == number) {
                if (booklet)
                    *booklet = b;
                return &t;
            }
        }
    }
    return nullptr;
}

QList<Ticket*> TrainingHost::State::PnrTickets() {
    QList<Ticket*> tickets;
    for (Ticket& t : scenario.tickets) {
        if (t.inPnr)
            tickets.append(&t);
    }
    return tickets;
}
