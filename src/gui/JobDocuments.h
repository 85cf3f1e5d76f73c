#pragma once

#include "workrecord/WorkRecord.h"
#include "workrecord/WorkReport.h"

#include <QList>
#include <QString>
#include <QStringList>

class Desk;
class QPagedPaintDevice;
class QPrinter;

// The work record's documents: the report of a day's jobs and the customer's summary of an
// exchange, as HTML for a QTextDocument, written to PDF or printed. Texts come from the desk's
// language file.

// The report on paper or in a PDF: a title with the period, the totals per currency, then the
// table (its headers first, repeated on every page) in the columns a landscape page takes. Drawn
// page by page, as a day of many thousand jobs must be.
void PaintReport(QPagedPaintDevice& device, const Desk& desk, const ReportFilter& filter,
                 const QList<QStringList>& table, const QList<CurrencyTotals>& totals);
bool WriteReportPdf(const QString& path, const Desk& desk, const ReportFilter& filter,
                    const QList<QStringList>& table, const QList<CurrencyTotals>& totals,
                    QString* error);
// One line of totals: "TWD: collected 2800, refunded 0, fees 300 (2 exchanges)".
QString TotalsLine(const Desk& desk, const CurrencyTotals& totals);

// The customer's summary of an exchange row: the agency, the booking, the passenger, the old and
// new tickets, the old and new fare, the fare difference, the taxes collected and refunded by
// code, the fee, the total collected or refunded, the form of payment and the date.
QString CustomerSummaryHtml(const Desk& desk, const JobRow& row, const QString& agency);
// The agency line of the settings (`Agency` in `System`); empty when there is none.
QString AgencyLine(const Desk& desk);

// Writes the HTML as a PDF (A4, landscape when `wide`); false with the reason in `error`.
bool WritePdf(const QString& html, const QString& path, bool wide, QString* error);
// Prints the HTML on the printer as it was set up.
void PrintHtml(const QString& html, QPrinter& printer);
