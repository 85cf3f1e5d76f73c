#pragma once

#include "workrecord/WorkRecord.h"

#include <QDate>
#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class WorkStore;

// The jobs of a day or a range of days, as the "Today's work" window shows them, exports them
// and totals them.

struct ReportFilter {
    QDate first;
    QDate last;
    std::optional<JobKind> kind;       // all kinds when none
    std::optional<JobOutcome> outcome; // all outcomes when none
};

// The report's columns, in order.
enum class ReportColumn {
    Started,
    Kind,
    Outcome,
    Booking,
    Passenger,
    Ticket,
    NewTicket,
    Coupons,
    Currency,
    Collected,
    Refunded,
    TaxesCollected,
    TaxesRefunded,
    Fee,
    Total,
    FormsOfPayment,
    Step,
    HostLine,
    Host,
};
constexpr int kReportColumns = 19;

// The words the report shows for the stored names of kinds, outcomes and steps.
struct ReportLabels {
    std::function<QString(JobKind)> kind;
    std::function<QString(JobOutcome)> outcome;
};

// Where a report reads its rows: this desk's work record, or every desk's rows on the agency
// server (as far as its login may read them). The connection is named, not held, so that its
// owner may close it.
struct ReportSource {
    QString connection; // the QSqlDatabase connection's name
    QString table;      // names of ours: "jobs" or "farovia_jobs"
    QString key;        // the column after the report's: the row's id, or the desk's name
    bool allDesks = false;
};
ReportSource LocalSource(const WorkStore& store);
// The agency server's rows over the connection named `connection` (schema db/agency).
ReportSource AgencySource(const QString& connection);

// A column's cell as the report shows it: the start time without its seconds' fraction, kinds
// and outcomes in the agent's words, everything else as stored.
QString ReportCell(ReportColumn column, const QString& stored, const ReportLabels& labels);

// The table over the work record's file: the filter's rows, fetched as the view scrolls, sorted
// by the file (a column's order is the database's, not the rows' read into memory).
class WorkReportModel final : public QSqlQueryModel {
    Q_OBJECT
  public:
    WorkReportModel(WorkStore& store, ReportLabels labels, QObject* parent = nullptr);

    // Reads from another source (every desk's rows) or back from the work record.
    void SetSource(const ReportSource& source);
    const ReportSource& Source() const { return source_; }

    void SetFilter(const ReportFilter& filter);
    const ReportFilter& Filter() const { return filter_; }
    void SetHeaders(const QStringList& headers);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The work record's id of a row (a column after the report's, which the view hides); 0 for
    // every desk's rows, where that column names the desk.
    qint64 JobId(int row) const;
    // The query's error, empty when it ran.
    QString Error() const { return error_; }

  private:
    void Run();

    ReportSource source_;
    ReportLabels labels_;
    ReportFilter filter_;
    QStringList headers_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString error_;
};

// Every row of the filter as the report shows it (the headers first), for the CSV and the PDF.
// The file's order, or `sortColumn`'s. Every desk's rows end with the desk's name (the headers
// must name it too).
QList<QStringList> ReportTable(const ReportSource& source, const ReportFilter& filter,
                               const ReportLabels& labels, const QStringList& headers,
                               int sortColumn = 0, Qt::SortOrder order = Qt::AscendingOrder);
QList<QStringList> ReportTable(const WorkStore& store, const ReportFilter& filter,
                               const ReportLabels& labels, const QStringList& headers,
                               int sortColumn = 0, Qt::SortOrder order = Qt::AscendingOrder);

// The money of the exchanges done within the filter, per currency: what the customers paid
// (each positive total, the fee included), what they received (each negative total, as a
// positive amount), and the fees. Amounts are written with as many decimals as the most the
// currency's amounts had.
struct CurrencyTotals {
    QString currency;
    QString collected;
    QString refunded;
    QString fees;
    int exchanges = 0;
    bool operator==(const CurrencyTotals&) const = default;
};
QList<CurrencyTotals> ReportTotals(const ReportSource& source, const ReportFilter& filter);
QList<CurrencyTotals> ReportTotals(const WorkStore& store, const ReportFilter& filter);

// A table as CSV (RFC 4180): fields separated by commas, records by CR LF; a field holding a
// comma, a double quote, a CR or an LF (or a leading or trailing blank) is put in double quotes,
// a double quote within doubled.
QString CsvText(const QList<QStringList>& table);
// The CSV in UTF-8 with a byte-order mark (spreadsheets then read Chinese names right), written
// whole or not at all; false with the reason in `error`.
bool WriteCsv(const QString& path, const QList<QStringList>& table, QString* error);
