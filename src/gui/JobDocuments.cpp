/*
 * Turns exchange jobs into documents: a period work report painted straight onto landscape A4
 * pages, and a one-exchange customer summary built as HTML and then written to PDF or printed.
 * Every label comes from the desk's message texts and the agency name from the settings file.
 * PaintReport takes row 0 of the table as the headers and reads every other row by ReportColumn
 * position, repeating the headers on each new page. Both PDF writers delete the old file first and
 * count as successful only when a non-empty file exists after the writer has closed.
 */
#include "gui/JobDocuments.h"

#include "core/Amount.h"
#include "core/IniFile.h"
#include "gui/Desk.h"
#include "gui/JobTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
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

// Both cells are escaped here, so callers pass plain text; the value cell is right-aligned and
// neither cell wraps.
QString Row(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td style=\"white-space:nowrap\">%1</td>"
                          "<td align=\"right\" style=\"white-space:nowrap\">%2</td></tr>")
        .arg(Escaped(label), Escaped(value));
}

// "CODE amount; CODE amount" as rows of their own, each amount in the currency.
QString TaxRows(const QString& label, const QString& codes, const QString& currency) {
    // For label "Tax", codes "YQ 12.00; XT 3.50" and currency "EUR" this gives "Tax YQ" with "EUR
    // 12.00" and "Tax XT" with "EUR 3.50"; everything after an item's first space is the amount,
    // and empty codes give no rows.
    QString rows;
    const QStringList items = codes.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    for (const QString& item : items)
        rows += Row(label + QLatin1Char(' ') + item.section(QLatin1Char(' '), 0, 0),
                    currency + QLatin1Char(' ') + item.section(QLatin1Char(' '), 1));
    return rows;
}

} // namespace

// The message takes five arguments in this order: currency, collected, refunded, fees and the
// number of exchanges.
QString TotalsLine(const Desk& desk, const CurrencyTotals& t) {
    return Message(desk, "WorkTotals")
        .arg(t.currency, t.collected, t.refunded, t.fees, QString::number(t.exchanges));
}

namespace {

// The columns a landscape page takes, with their shares of its width; the CSV keeps every column.
struct PrintedColumn {
    ReportColumn column;
    int share;
};
// The shares add up to 98, and each column gets that fraction of the page width.
const QList<PrintedColumn> kPrinted{{ReportColumn::Started, 13},   {ReportColumn::Kind, 10},
                                    {ReportColumn::Outcome, 8},    {ReportColumn::Booking, 7},
                                    {ReportColumn::Passenger, 17}, {ReportColumn::Ticket, 11},
                                    {ReportColumn::NewTicket, 11}, {ReportColumn::Currency, 5},
                                    {ReportColumn::Fee, 7},        {ReportColumn::Total, 9}};

} // namespace

void PaintReport(QPagedPaintDevice& device, const Desk& desk, const ReportFilter& filter,
                 const QList<QStringList>& table, const QList<CurrencyTotals>& totals) {
    QPainter painter(&device);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    QFont bold = font;
    bold.setBold(true);
    const QRect page = painter.viewport();
    painter.setFont(font);
    const QFontMetrics metrics(font, &device);
    // Rows are spaced 1.3 font heights apart; pad leaves a space's width between columns.
    const int line = metrics.height() * 13 / 10;
    const int pad = metrics.horizontalAdvance(QLatin1Char(' '));
    int shares = 0;
    for (const PrintedColumn& c : kPrinted)
        shares += c.share;
    // x holds the left edges of the columns. On a 3300-pixel page the first column's share of 13
    // gives 3300*13/98 = 437, and integer division can leave the last edge a little short of the
    // page width.
    QList<int> x{0};
    for (const PrintedColumn& c : kPrinted)
        x << x.last() + page.width() * c.share / shares;

    int y = 0;
    const auto drawRow = [&](const QStringList& row) {
        for (qsizetype i = 0; i < kPrinted.size(); ++i) {
            const int width = x[i + 1] - x[i] - pad;
            // A row shorter than the column index yields an empty string, so missing cells print
            // blank, and text wider than its column is cut with an ellipsis.
            QString text = row.value(int(kPrinted[i].column));
            if (metrics.horizontalAdvance(text) > width)
                text = metrics.elidedText(text, Qt::ElideRight, width);
            painter.drawText(x[i], y + metrics.ascent(), text);
        }
        y += line;
    };
    const auto drawHeaders = [&] {
        painter.setFont(bold);
        // An empty table still draws a blank header row and its rule.
        drawRow(table.value(0));
        painter.setFont(font);
        // The rule sits a sixth of a line above the top of the next row.
        painter.drawLine(0, y - line / 6, page.width(), y - line / 6);
    };

    painter.setFont(bold);
    painter.drawText(
        0, y + metrics.ascent(),
        Message(desk, "WorkReportTitle")
            .arg(filter.first.toString(Qt::ISODate), filter.last.toString(Qt::ISODate)));
    y += line * 3 / 2;
    painter.setFont(font);
    for (const CurrencyTotals& t : totals) {
        painter.drawText(0, y + metrics.ascent(), TotalsLine(desk, t));
        y += line;
    }
    y += line / 2;
    drawHeaders();
    // The page break is tested only before data rows, so the title, totals and first header row
    // are never measured against the page height.
    for (qsizetype r = 1; r < table.size(); ++r) {
        if (y + line > page.height()) {
            device.newPage();
            y = 0;
            drawHeaders();
        }
        drawRow(table[r]);
    }
}

bool WriteReportPdf(const QString& path, const Desk& desk, const ReportFilter& filter,
                    const QList<QStringList>& table, const QList<CurrencyTotals>& totals,
                    QString* error) {
    // Removing the file first keeps an old report from passing the size check if nothing new gets
    // written.
    QFile::remove(path);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Farovia"));
        PaintReport(writer, desk, filter, table, totals);
    }
    if (QFileInfo(path).size() > 0)
        return true;
    if (error)
        *error = QStringLiteral("%1 could not be written").arg(path);
    return false;
}

QString AgencyLine(const Desk& desk) {
    // The settings file is read again on every call.
    return IniFile(desk.SettingsPath()).Read(QStringLiteral("System"), QStringLiteral("Agency"));
}

QString CustomerSummaryHtml(const Desk& desk, const JobRow& row, const QString& agency) {
    const ExchangeFigures& f = row.figures;
    const QString currency = f.currency;
    const auto money = [&currency](const QString& amount) {
        // A missing amount prints as "-" rather than a bare currency code.
        return amount.isEmpty() ? QStringLiteral("-") : currency + QLatin1Char(' ') + amount;
    };
    QString html = QStringLiteral("<html><body style=\"font-size:11pt\">");
    if (!agency.isEmpty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(Escaped(agency));
    html += QStringLiteral("<h2>%1</h2>").arg(Escaped(Message(desk, "SummaryTitle")));
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    // The date is the job's end when that is valid, otherwise its start.
    html +=
        Row(Message(desk, "SummaryDate"),
            (row.ended.isValid() ? row.ended : row.started).toString(QStringLiteral("yyyy-MM-dd")));
    html += Row(Message(desk, "SummaryBooking"), row.recordLocator);
    html += Row(Message(desk, "SummaryPassenger"), row.passenger);
    html += Row(Message(desk, "SummaryOldTicket"), row.ticket);
    html += Row(Message(desk, "SummaryNewTicket"), row.newTicket);
    html += Row(Message(desk, "SummaryOldFare"), money(f.oldFare));
    html += Row(Message(desk, "SummaryNewFare"), money(f.newFare));
    // Only one fare line is printed: collected takes precedence over refunded, and when both are
    // empty the difference shows as 0.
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

// When wide is true the page is landscape; this writer keeps its default resolution, and the
// report writer's 300 is not used here.
bool WritePdf(const QString& html, const QString& path, bool wide, QString* error) {
    QFile::remove(path);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Farovia"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    if (QFileInfo(path).size() > 0)
        return true;
    if (error)
        *error = QStringLiteral("%1 could not be written").arg(path);
    return false;
}

// The caller chooses the printer and its settings; any errors are left to QPrinter.
void PrintHtml(const QString& html, QPrinter& printer) {
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}
