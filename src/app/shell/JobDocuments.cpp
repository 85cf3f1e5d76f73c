/*
 * Builds the HTML of the work report and of the summary a customer gets after an exchange, and
 * writes such HTML to a PDF file or a printer. Every text from the job records or the language
 * file passes through Escaped before it enters the markup, so a name holding "<" or "&" shows as
 * typed. Row and TaxRows make the label-and-amount rows. The two builders only return text;
 * WritePdf and PrintHtml lay it out through QTextDocument.
 */
#include "app/shell/JobDocuments.h"

#include "app/shell/Desk.h"
#include "app/shell/IniFile.h"
#include "app/shell/JobTexts.h"
#include "host/Amount.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

namespace {

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString Message(const Desk& desk, const char* key) {
    return desk.MessageText(QLatin1String(key));
}

// Both cells are escaped here, so callers pass plain text; nowrap keeps a label or amount on one
// line, and the right-aligned value cell lines the amounts up.
QString Row(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td style=\"white-space:nowrap\">%1</td>"
                          "<td align=\"right\" style=\"white-space:nowrap\">%2</td></tr>")
        .arg(Escaped(label), Escaped(value));
}

// "CODE amount; CODE amount" as rows of their own, each amount in the currency.
QString TaxRows(const QString& label, const QString& codes, const QString& currency) {
    // Example: codes "YQ 12.00; XT 3.50", label "Tax collected" and currency "EUR" give the rows
    // "Tax collected YQ" | "EUR 12.00" and "Tax collected XT" | "EUR 3.50"; the code is the text
    // before the first blank, the amount all after it, and empty codes give no rows.
    QString rows;
    const QStringList items = codes.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    for (const QString& item : items)
        rows += Row(label + QLatin1Char(' ') + item.section(QLatin1Char(' '), 0, 0),
                    currency + QLatin1Char(' ') + item.section(QLatin1Char(' '), 1));
    return rows;
}

} // namespace

// The WorkTotals message fills %1 to %5 in order: currency, collected, refunded, fees, then the
// number of exchanges as digits.
QString TotalsLine(const Desk& desk, const CurrencyTotals& t) {
    return Message(desk, "WorkTotals")
        .arg(t.currency, t.collected, t.refunded, t.fees, QString::number(t.exchanges));
}

QString ReportHtml(const Desk& desk, const ReportFilter& filter, const QList<QStringList>& table,
                   const QList<CurrencyTotals>& totals) {
    QString html = QStringLiteral("<html><body style=\"font-size:8pt\">");
    // The dates go into the title in ISO form (year-month-day), and the whole title is escaped
    // after the substitution.
    html += QStringLiteral("<h3>%1</h3>")
                .arg(Escaped(Message(desk, "WorkReportTitle")
                                 .arg(filter.first.toString(Qt::ISODate),
                                      filter.last.toString(Qt::ISODate))));
    for (const CurrencyTotals& t : totals)
        html += QStringLiteral("<p>%1</p>").arg(Escaped(TotalsLine(desk, t)));
    // A page's width takes the columns that say what was done and for how much; the CSV keeps
    // every column.
    static const QList<ReportColumn> kPrinted{ReportColumn::Started,   ReportColumn::Kind,
                                              ReportColumn::Outcome,   ReportColumn::Booking,
                                              ReportColumn::Passenger, ReportColumn::Ticket,
                                              ReportColumn::NewTicket, ReportColumn::Currency,
                                              ReportColumn::Fee,       ReportColumn::Total};
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
    // Row 0 of the table is its heading and is printed with th cells; every other row with td.
    for (qsizetype r = 0; r < table.size(); ++r) {
        const QString cell = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        html += QStringLiteral("<tr>");
        // Cells follow kPrinted's order, not the table's: each column's enum value is its index in
        // the row, and a row too short for it gives an empty cell through value().
        for (const ReportColumn column : kPrinted)
            html += QStringLiteral("<%1 style=\"white-space:nowrap\">%2</%1>")
                        .arg(cell, Escaped(table[r].value(int(column))));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

// The settings file is opened for this one read; an absent Agency key gives the empty text, which
// CustomerSummaryHtml takes as no agency heading.
QString AgencyLine(const Desk& desk) {
    return IniFile(desk.SettingsPath()).Read(QStringLiteral("System"), QStringLiteral("Agency"));
}

QString CustomerSummaryHtml(const Desk& desk, const JobRow& row, const QString& agency) {
    const ExchangeFigures& f = row.figures;
    const QString currency = f.currency;
    // An empty amount shows as "-", any other as the currency, a blank and the amount, e.g. "EUR
    // 120.00".
    const auto money = [&currency](const QString& amount) {
        return amount.isEmpty() ? QStringLiteral("-") : currency + QLatin1Char(' ') + amount;
    };
    QString html = QStringLiteral("<html><body style=\"font-size:11pt\">");
    if (!agency.isEmpty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(Escaped(agency));
    html += QStringLiteral("<h2>%1</h2>").arg(Escaped(Message(desk, "SummaryTitle")));
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    html +=
        Row(Message(desk, "SummaryDate"),
            (row.ended.isValid() ? row.ended : row.started).toString(QStringLiteral("yyyy-MM-dd")));
    html += Row(Message(desk, "SummaryBooking"), row.recordLocator);
    html += Row(Message(desk, "SummaryPassenger"), row.passenger);
    html += Row(Message(desk, "SummaryOldTicket"), row.ticket);
    html += Row(Message(desk, "SummaryNewTicket"), row.newTicket);
    html += Row(Message(desk, "SummaryOldFare"), money(f.oldFare));
    html += Row(Message(desk, "SummaryNewFare"), money(f.newFare));
    // Only one fare line shows: collected wins over refunded, and with neither the difference row
    // reads the currency and 0.
    if (!f.collected.isEmpty())
        html += Row(Message(desk, "SummaryFareCollected"), money(f.collected));
    else if (!f.refunded.isEmpty())
        html += Row(Message(desk, "SummaryFareRefunded"), money(f.refunded));
    else
        html += Row(Message(desk, "SummaryFareDifference"), money(QStringLiteral("0")));
    html += TaxRows(Message(desk, "SummaryTaxCollected"), f.taxCodesCollected, currency);
    html += TaxRows(Message(desk, "SummaryTaxRefunded"), f.taxCodesRefunded, currency);
    html += Row(Message(desk, "SummaryFee"), money(f.fee.isEmpty() ? QStringLiteral("0") : f.fee));
    // The total as the customer sees it: paid, or received, the fee included.
    const Amount total = Amount::Parse(f.total).value_or(Amount());
    if (total > Amount())
        html += Row(Message(desk, "SummaryTotalCollected"), money(f.total));
    else if (total < Amount())
        html += Row(Message(desk, "SummaryTotalRefunded"), money(f.total.mid(1)));
    else
        html += Row(Message(desk, "SummaryTotalEven"),
                    money(f.total.isEmpty() ? QStringLiteral("0") : f.total));
    html += Row(Message(desk, "SummaryPayment"), f.formsOfPayment);
    html += QStringLiteral("</table></body></html>");
    return html;
}

bool WritePdf(const QString& html, const QString& path, bool wide, QString* error) {
    // An old file is removed first, so the size check below judges this write alone and not a file
    // left from before.
    QFile::remove(path);
    {
        // The writer and the document live in this block, so both are destroyed before the file's
        // size is read.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Farovia"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    // Success is judged only by a non-empty file; the error text is filled only when the caller
    // passes somewhere to put it.
    if (QFileInfo(path).size() > 0)
        return true;
    if (error)
        *error = QStringLiteral("%1 could not be written").arg(path);
    return false;
}

void PrintHtml(const QString& html, QPrinter& printer) {
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}
