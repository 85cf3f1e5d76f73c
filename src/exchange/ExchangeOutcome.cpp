/*
 * Reads what a finished exchange produced, from the host's text alone: the money of the kept
 * collection or refund line, matched by one regular expression, and the new ticket, picked out of
 * a ticket-list answer by fixed columns. Neither function sends anything to the host.
 */
#include "exchange/ExchangeOutcome.h"

#include "core/ScreenText.h"

#include <QRegularExpression>

ExchangeMoney ReadExchangeMoney(const QString& line) {
    ExchangeMoney money;
    if (line.trimmed().isEmpty())
        return money;
    // Only the first match counts and the amount stays text: "*MR TOTAL ADD COLLECT TWD 2500"
    // gives Collected, "TWD" and "2500".
    static const QRegularExpression words(QStringLiteral(
        "(ADD COLLECT|AMOUNT RECEIVABLE|REFUND DUE)\\s+([A-Z]{3})\\s+(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = words.match(line);
    // A non-blank line without one of the three phrases followed by a three-letter currency and a
    // number is Unread, not Even.
    if (!m.hasMatch()) {
        money.kind = ExchangeMoney::Kind::Unread;
        return money;
    }
    money.kind = m.captured(1) == QLatin1String("REFUND DUE") ? ExchangeMoney::Kind::Refunded
                                                              : ExchangeMoney::Kind::Collected;
    money.currency = m.captured(2);
    money.amount = m.captured(3);
    return money;
}

QString NewTicketOf(const QString& ticketListResponse, const QString& oldTicket,
                    const QStringList& listedBefore, const QString& passenger) {
    const QString name = passenger.left(18).trimmed();
    QString found;
    // Every line that passes overwrites found, so the last new ticket listed wins; an empty
    // passenger skips the name test.
    for (const QString& raw : ResponseLines(ticketListResponse)) {
        const QString line = CleanScreenText(raw);
        if (!line.startsWith(QLatin1String(">*TE")))
            continue;
        const QString number = Cols(line, 28, 40).trimmed();
        if (number.isEmpty() || number == oldTicket || listedBefore.contains(number))
            continue;
        if (!name.isEmpty() && Cols(line, 9, 26).trimmed() != name)
            continue;
        found = number;
    }
    return found;
}
