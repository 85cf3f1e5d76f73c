/*
 * Builds the work report's SQL from a source and a filter, and serves its rows in three ways: a Qt
 * model that reads and sorts in the database, a string table for export, and per-currency totals
 * of finished exchanges. FilterSql and OrderSql return the query text together with a list of
 * values to bind, in the same order as the placeholders, so each caller prepares the text, binds
 * the values in that order, then executes. Stored cells go through ReportCell both in the model
 * and in the table. CsvText and WriteCsv turn such a table into CSV text and write it in one save.
 */
#include "workrecord/WorkReport.h"

#include "core/Amount.h"
#include "workrecord/WorkStore.h"

#include <QMap>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The report's columns as stored, in the order of ReportColumn. Names of ours, never data.
const QStringList kSqlColumns = {
    QStringLiteral("started"),        QStringLiteral("kind"),
    QStringLiteral("outcome"),        QStringLiteral("record_locator"),
    QStringLiteral("passenger"),      QStringLiteral("ticket"),
    QStringLiteral("new_ticket"),     QStringLiteral("coupons"),
    QStringLiteral("currency"),       QStringLiteral("collected"),
    QStringLiteral("refunded"),       QStringLiteral("taxes_collected"),
    QStringLiteral("taxes_refunded"), QStringLiteral("fee"),
    QStringLiteral("total"),          QStringLiteral("forms_of_payment"),
    QStringLiteral("step"),           QStringLiteral("host_line"),
    QStringLiteral("host"),
};

// The query of a filter; its values are bound in the order returned.
QString FilterSql(const ReportSource& source, const ReportFilter& filter, const QString& select,
                  QList<QVariant>* values) {
    // Both days are inclusive and are compared as text, which orders correctly because the day
    // column holds yyyy-MM-dd; a one-day report has first equal to last, and the two day values
    // always come first in the bound list.
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE day >= ? AND day <= ?").arg(select, source.table);
    values->append(filter.first.toString(QStringLiteral("yyyy-MM-dd")));
    values->append(filter.last.toString(QStringLiteral("yyyy-MM-dd")));
    // Kind and outcome narrow the rows only when set; each adds one placeholder and appends its
    // stored name after the days, so the values stay in the order of the placeholders.
    if (filter.kind) {
        sql += QStringLiteral(" AND kind = ?");
        values->append(JobKindName(*filter.kind));
    }
    if (filter.outcome) {
        sql += QStringLiteral(" AND outcome = ?");
        values->append(JobOutcomeName(*filter.outcome));
    }
    return sql;
}

// The order of a column: every desk's rows may also be sorted by the desk (the column after the
// report's), and rows equal in it keep the order of their key.
QString OrderSql(const ReportSource& source, int column, Qt::SortOrder order) {
    // Column kReportColumns, one past the report's last, sorts every desk's rows by the desk's
    // name; any other index is clamped into the report's columns, so 25 sorts by host and -1 by
    // started.
    const QString name =
        source.allDesks && column == kReportColumns
            ? source.key
            : kSqlColumns.value(std::clamp(column, 0, int(kSqlColumns.size()) - 1));
    const QString direction =
        order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // Ties are broken by the row's key in the same direction, so rows equal in the sorted column
    // keep one order from run to run; for every desk the key is the desk, then its job_id.
    const QString tie =
        source.allDesks ? QStringLiteral("desk %1, job_id %1") : QStringLiteral("id %1");
    // Sorting the local record by total, descending, gives " ORDER BY total DESC, id DESC".
    return QStringLiteral(" ORDER BY %1 %2, %3").arg(name, direction, tie.arg(direction));
}

// The connection is only looked up, never opened here: once its owner has closed or removed it,
// every reader returns empty instead of reopening it.
bool IsOpen(const ReportSource& source) {
    return QSqlDatabase::contains(source.connection) &&
           QSqlDatabase::database(source.connection, false).isOpen();
}

QSqlDatabase Database(const ReportSource& source) {
    return QSqlDatabase::database(source.connection, false);
}

// Counts the characters after the first point: "12.50" gives 2, "7" gives 0.
int DecimalsOf(const QString& amount) {
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(amount.trimmed().size() - point - 1);
}

// The pattern is a zero, then a point and as many zeros as decimals: 2 gives "0.00", 0 gives "0".
QString FormatWith(const Amount& amount, int decimals) {
    QString format = QStringLiteral("0");
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return amount.Format(format);
}

QString CsvField(const QString& field) {
    const bool quoted = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                        field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')) ||
                        field.startsWith(QLatin1Char(' ')) || field.endsWith(QLatin1Char(' '));
    if (!quoted)
        return field;
    // A field such as a"b, which holds a quote, becomes "a""b".
    QString inner = field;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

// The start time as stored, yyyy-MM-ddTHH:mm:ss.zzz, keeps its first 19 characters, with the T
// turned into a blank. A kind or outcome whose name is unknown, or that has no label function, is
// shown as stored.
QString ReportCell(ReportColumn column, const QString& stored, const ReportLabels& labels) {
    switch (column) {
    case ReportColumn::Started:
        return stored.left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
    case ReportColumn::Kind:
        if (const auto kind = JobKindFromName(stored); kind && labels.kind)
            return labels.kind(*kind);
        return stored;
    case ReportColumn::Outcome:
        if (const auto outcome = JobOutcomeFromName(stored); outcome && labels.outcome)
            return labels.outcome(*outcome);
        return stored;
    default:
        return stored;
    }
}

// The local record's table holds one desk, and its extra column is the row's id.
ReportSource LocalSource(const WorkStore& store) {
    return {store.ConnectionName(), QStringLiteral("jobs"), QStringLiteral("id"), false};
}

// The agency table is read for every desk, and its extra column is the desk's name.
ReportSource AgencySource(const QString& connection) {
    return {connection, QStringLiteral("farovia_jobs"), QStringLiteral("desk"), true};
}

// No query runs here; the rows come only once a filter, a source or a sort is set.
WorkReportModel::WorkReportModel(WorkStore& store, ReportLabels labels, QObject* parent)
    : QSqlQueryModel(parent), source_(LocalSource(store)), labels_(std::move(labels)) {}

void WorkReportModel::SetSource(const ReportSource& source) {
    source_ = source;
    Run();
}

void WorkReportModel::SetFilter(const ReportFilter& filter) {
    filter_ = filter;
    Run();
}

void WorkReportModel::SetHeaders(const QStringList& headers) {
    headers_ = headers;
    // Only the report's columns are announced; the key column after them keeps the base model's
    // header.
    emit headerDataChanged(Qt::Horizontal, 0, kReportColumns - 1);
}

void WorkReportModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    Run();
}

// Every setter reruns the whole query. On a closed database the model is emptied and the error
// set; a failed prepare or exec sets the error and leaves the model as it was.
void WorkReportModel::Run() {
    error_.clear();
    if (!IsOpen(source_)) {
        clear();
        error_ = QStringLiteral("The rows cannot be read: their database is not open");
        return;
    }
    QList<QVariant> values;
    // The row's id (or desk) last, for the one row the agent chooses.
    const QString sql =
        FilterSql(source_, filter_,
                  kSqlColumns.join(QStringLiteral(", ")) + QStringLiteral(", ") + source_.key,
                  &values) +
        OrderSql(source_, sortColumn_, sortOrder_);
    // The select is the 19 report columns and then the key, so the key is column kReportColumns,
    // which JobId and data rely on.
    QSqlQuery query(Database(source_));
    if (!query.prepare(sql)) {
        error_ = query.lastError().text();
        return;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error_ = query.lastError().text();
        return;
    }
    setQuery(std::move(query));
}

// For every desk, the key column holds a desk's name, not a number, so 0 is returned.
qint64 WorkReportModel::JobId(int row) const {
    if (source_.allDesks)
        return 0;
    return QSqlQueryModel::data(index(row, kReportColumns)).toLongLong();
}

// Only the display role is rewritten; the key column past the report's is shown as stored, and
// every other role goes to the base model.
QVariant WorkReportModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return QSqlQueryModel::data(index, role);
    const QString stored = QSqlQueryModel::data(index, role).toString();
    if (index.column() >= kReportColumns)
        return stored;
    return ReportCell(ReportColumn(index.column()), stored, labels_);
}

// Sections past the given headers fall back to the base model's header.
QVariant WorkReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_.at(section);
    return QSqlQueryModel::headerData(section, orientation, role);
}

QList<QStringList> ReportTable(const WorkStore& store, const ReportFilter& filter,
                               const ReportLabels& labels, const QStringList& headers,
                               int sortColumn, Qt::SortOrder order) {
    return ReportTable(LocalSource(store), filter, labels, headers, sortColumn, order);
}

// On any failure the table holds only the headers, so exporting from a closed or failing source
// gives one header line. Only every desk's rows carry the key, the desk's name, as a last field.
QList<QStringList> ReportTable(const ReportSource& source, const ReportFilter& filter,
                               const ReportLabels& labels, const QStringList& headers,
                               int sortColumn, Qt::SortOrder order) {
    QList<QStringList> table{headers};
    if (!IsOpen(source))
        return table;
    QList<QVariant> values;
    QString select = kSqlColumns.join(QStringLiteral(", "));
    if (source.allDesks)
        select += QStringLiteral(", ") + source.key;
    const QString sql =
        FilterSql(source, filter, select, &values) + OrderSql(source, sortColumn, order);
    QSqlQuery query(Database(source));
    // The rows are read once, in order, so the query need not keep them for stepping back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return table;
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return table;
    while (query.next()) {
        QStringList row;
        row.reserve(kReportColumns);
        for (int column = 0; column < kReportColumns; ++column)
            row << ReportCell(ReportColumn(column), query.value(column).toString(), labels);
        if (source.allDesks)
            row << query.value(kReportColumns).toString();
        table << row;
    }
    return table;
}

QList<CurrencyTotals> ReportTotals(const WorkStore& store, const ReportFilter& filter) {
    return ReportTotals(LocalSource(store), filter);
}

// Returns an empty list when the database is closed, or when the query cannot be prepared or run.
QList<CurrencyTotals> ReportTotals(const ReportSource& source, const ReportFilter& filter) {
    QList<CurrencyTotals> totals;
    if (!IsOpen(source))
        return totals;
    // The money moved only with an exchange done, whatever the filter's kind and outcome.
    if ((filter.kind && *filter.kind != JobKind::Exchange) ||
        (filter.outcome && *filter.outcome != JobOutcome::Done))
        return totals;
    // Forced to finished exchanges, so a filter with neither kind nor outcome set still counts
    // only those.
    ReportFilter exchanges = filter;
    exchanges.kind = JobKind::Exchange;
    exchanges.outcome = JobOutcome::Done;
    QList<QVariant> values;
    QSqlQuery query(Database(source));
    query.setForwardOnly(true);
    if (!query.prepare(
            FilterSql(source, exchanges, QStringLiteral("currency, total, fee"), &values) +
            QStringLiteral(" ORDER BY currency")))
        return totals;
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return totals;
    struct Sums {
        Amount collected, refunded, fees;
        int decimals = 0;
        int count = 0;
    };
    QMap<QString, Sums> sums;
    while (query.next()) {
        const QString total = query.value(1).toString();
        const QString fee = query.value(2).toString();
        // Each currency gets its sums the first time it is seen; an empty currency is a key of its
        // own.
        Sums& s = sums[query.value(0).toString()];
        // An empty or unreadable total counts as zero, and a zero goes to refunded, where
        // subtracting it changes nothing. For example, the totals 120.00, -35.5 and "" give
        // collected 120.00, refunded 35.50 (two decimals, the most seen) and a count of 3.
        const Amount amount = Amount::Parse(total).value_or(Amount());
        if (amount > Amount())
            s.collected += amount;
        else
            s.refunded -= amount;
        s.fees += Amount::Parse(fee).value_or(Amount());
        // The decimals are the most found in any total or fee of the currency, so one fee written
        // with three decimals makes all three sums show three.
        s.decimals = std::max({s.decimals, DecimalsOf(total), DecimalsOf(fee)});
        ++s.count;
    }
    // One entry per currency, in the ascending text order of QMap's keys.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const Sums& s = it.value();
        totals.append({it.key(), FormatWith(s.collected, s.decimals),
                       FormatWith(s.refunded, s.decimals), FormatWith(s.fees, s.decimals),
                       s.count});
    }
    return totals;
}

// Each record, the last included, ends with CR LF, and the fields are joined by commas after
// quoting.
QString CsvText(const QList<QStringList>& table) {
    QString text;
    for (const QStringList& row : table) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& field : row)
            fields << CsvField(field);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

bool WriteCsv(const QString& path, const QList<QStringList>& table, QString* error) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any file already at the path as it was.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + CsvText(table).toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
