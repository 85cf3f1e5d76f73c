#include "core/TicketEntry.h"

#include "core/ScreenText.h"

#include <QRegularExpression>

namespace {

const QString kIssuedLabel = QStringLiteral("ISSUED:");

// The heading of the coupon rows of a ticket display.
const QString kCouponHeading = QStringLiteral("   USE  CR FLT");

} // namespace

TicketEntry TicketEntryFromDisplay(const QString& response, NameRule rule) {
    qsizetype lineEnd = response.indexOf(QLatin1Char('\r'));
    if (lineEnd < 0)
        lineEnd = response.size();
    const QString firstLine = response.left(lineEnd);
    const QString printedNumber = Cols(firstLine, 6, 20);
    const QString namePart =
        rule == NameRule::Fixed32 ? Cols(firstLine, 32, 63) : ColsFrom(firstLine, 32);
    TicketEntry entry;
    entry.number = QString(printedNumber).remove(QLatin1Char(' '));
    entry.name = namePart.trimmed();
    entry.text = namePart + QLatin1Char(' ') + printedNumber;
    entry.issued = IssueDateOfDisplay(response);
    entry.status = TicketStatusOfDisplay(response);
    return entry;
}

QString TicketNumberOfListLine(const QString& cleanedLine) {
    if (!cleanedLine.startsWith(QLatin1String(">*TE")))
        return {};
    return Cols(cleanedLine, 28, 40);
}

bool ShowsVoidTicket(const QString& response) {
    return response.contains(QLatin1String("   VOID "));
}

QString IssueDateOfDisplay(const QString& response) {
    for (const QString& line : ResponseLines(response)) {
        if (!line.startsWith(kIssuedLabel))
            continue;
        const QString printed = Cols(line, 9, 15);
        return IssueDate(printed).isValid() ? printed : QString();
    }
    return {};
}

QString TicketStatusOfDisplay(const QString& response) {
    // The coupon rows follow their heading, one per coupon, each with its status in columns 4-7
    // behind three blanks; a validity row under its coupon and the marker between two booklets
    // of a conjunction ticket have none. The first blank row ends them.
    static const QRegularExpression statusWord(QStringLiteral("^[A-Z]{4}$"));
    QStringList statuses;
    bool inCoupons = false;
    for (const QString& line : ResponseLines(response)) {
        if (!inCoupons) {
            inCoupons = line.startsWith(kCouponHeading);
            continue;
        }
        if (ColsFrom(line, 1).trimmed().isEmpty())
            break;
        const QString status = Cols(line, 4, 7);
        if (Cols(line, 1, 3) == QLatin1String("   ") && statusWord.match(status).hasMatch())
            statuses.append(status);
    }
    for (const QString& status : statuses) {
        if (status != QLatin1String("OPEN"))
            return status;
    }
    return statuses.value(0);
}

QDate IssueDate(const QString& printed) {
    static const QRegularExpression form(QStringLiteral("^(\\d{2})([A-Z]{3})(\\d{2})$"));
    static const QStringList months = {
        QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
        QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
        QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    const QRegularExpressionMatch m = form.match(printed);
    if (!m.hasMatch())
        return {};
    const int month = int(months.indexOf(m.captured(2))) + 1;
    if (month == 0)
        return {};
    // QDate refuses a day the month does not have (31APR26).
    return QDate(2000 + m.captured(3).toInt(), month, m.captured(1).toInt());
}
