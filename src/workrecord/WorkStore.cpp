#include "workrecord/WorkStore.h"

#include "core/CardMask.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <atomic>

namespace {

// How long a write waits for another connection's lock before it gives up: the job goes on
// without its row rather than keep the agent waiting.
constexpr int kBusyTimeoutMs = 250;

// Milliseconds and a T between date and time; of equal length, these texts sort as text in time
// order, which the default order by started relies on.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// Each version's statements, applied in one transaction with the version it brings.
// Version 1: the jobs. Version 2: what the agent saw of an exchange, and the day's index.
// Version 3: what the agency server has of each row: the job's UUID (its key there), the row's
// revision (counted up at each write), the revision the server committed and the one it refused.
const QList<QStringList> kMigrations = {
    {QStringLiteral("CREATE TABLE jobs ("
                    " id INTEGER PRIMARY KEY,"
                    " kind TEXT NOT NULL,"
                    " day TEXT NOT NULL,"
                    " started TEXT NOT NULL,"
                    " ended TEXT NOT NULL DEFAULT '',"
                    " host TEXT NOT NULL DEFAULT '',"
                    " record_locator TEXT NOT NULL DEFAULT '',"
                    " passenger TEXT NOT NULL DEFAULT '',"
                    " ticket TEXT NOT NULL DEFAULT '',"
                    " new_ticket TEXT NOT NULL DEFAULT '',"
                    " coupons TEXT NOT NULL DEFAULT '',"
                    " step TEXT NOT NULL DEFAULT '',"
                    " outcome TEXT NOT NULL,"
                    " host_line TEXT NOT NULL DEFAULT '',"
                    " detail TEXT NOT NULL DEFAULT '')"),
     QStringLiteral("CREATE INDEX jobs_outcome ON jobs (outcome)")},
    {QStringLiteral("ALTER TABLE jobs ADD COLUMN currency TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN old_fare TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN new_fare TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN collected TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN refunded TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN taxes_collected TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN taxes_refunded TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN tax_codes_collected TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN tax_codes_refunded TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN fee TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN total TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN forms_of_payment TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN filed_fare TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN host_money_line TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("CREATE INDEX jobs_day ON jobs (day, started)")},
    {QStringLiteral("ALTER TABLE jobs ADD COLUMN uuid TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN revision INTEGER NOT NULL DEFAULT 1"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN sent_revision INTEGER NOT NULL DEFAULT 0"),
     QStringLiteral("ALTER TABLE jobs ADD COLUMN refused_revision INTEGER NOT NULL DEFAULT 0"),
     // The rows of an earlier version get a random (version 4) UUID each.
     QStringLiteral("UPDATE jobs SET uuid = lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) "
                    "|| '-4' || substr(hex(randomblob(2)), 2) || '-' || "
                    "substr('89ab', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) "
                    "|| '-' || hex(randomblob(6)))"),
     QStringLiteral("CREATE UNIQUE INDEX jobs_uuid ON jobs (uuid)"),
     QStringLiteral("CREATE INDEX jobs_unsent ON jobs (id) WHERE revision > sent_revision AND "
                    "revision > refused_revision")},
};

// The rows the agency server has not committed in their last revision, nor refused.
const QString kUnsent = QStringLiteral("revision > sent_revision AND revision > refused_revision");

// The columns a row is written to, in the order of JobRow; "id" is the key.
const QStringList kColumns = {
    QStringLiteral("kind"),
    QStringLiteral("day"),
    QStringLiteral("started"),
    QStringLiteral("ended"),
    QStringLiteral("host"),
    QStringLiteral("record_locator"),
    QStringLiteral("passenger"),
    QStringLiteral("ticket"),
    QStringLiteral("new_ticket"),
    QStringLiteral("coupons"),
    QStringLiteral("step"),
    QStringLiteral("outcome"),
    QStringLiteral("host_line"),
    QStringLiteral("detail"),
    QStringLiteral("currency"),
    QStringLiteral("old_fare"),
    QStringLiteral("new_fare"),
    QStringLiteral("collected"),
    QStringLiteral("refunded"),
    QStringLiteral("taxes_collected"),
    QStringLiteral("taxes_refunded"),
    QStringLiteral("tax_codes_collected"),
    QStringLiteral("tax_codes_refunded"),
    QStringLiteral("fee"),
    QStringLiteral("total"),
    QStringLiteral("forms_of_payment"),
    QStringLiteral("filed_fare"),
    QStringLiteral("host_money_line"),
};

// SQLite's result codes that mean another connection holds the file.
bool IsBusy(const QSqlError& error) {
    // SQLite's codes 5 and 6 are its busy and locked results; the text check also catches a lock
    // whose message mentions it when the code is not one of these.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           error.databaseText().contains(QLatin1String("locked"));
}

// SQLite's "file is not a database" (26) and "database disk image is malformed" (11).
bool IsNotADatabase(const QSqlError& error) {
    // Open reads this flag to decide whether a file that failed to open must be set aside.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11") ||
           error.databaseText().contains(QLatin1String("not a database"));
}

// A file that is there and does not begin with SQLite's header. An empty file is a new database.
bool LooksLikeOtherFile(const QString& path) {
    // A file that is missing or cannot be read is not judged here; Open then tries to open it as a
    // database.
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // The first 16 bytes are compared with SQLite's header, its closing NUL included; a file that
    // is not empty but shorter than 16 bytes differs from it and so counts as another file.
    const QByteArray head = file.read(16);
    return !head.isEmpty() && head != QByteArray("SQLite format 3\0", 16);
}

// A text as stored: card numbers masked, and never NULL (the columns hold text, empty when
// there is none).
QString Text(const QString& value) {
    // Every stored text goes through MaskCardNumbers first, so a card number in a host line or
    // detail is masked before it reaches the file; a null result becomes an empty text for the NOT
    // NULL columns.
    const QString masked = MaskCardNumbers(value);
    return masked.isNull() ? QStringLiteral("") : masked;
}

// An empty text gives an invalid time, matching how Values writes a job that has not ended.
QDateTime ReadTime(const QString& text) {
    if (text.isEmpty())
        return {};
    return QDateTime::fromString(text, kTimeFormat);
}

} // namespace

WorkStore::WorkStore() {
    // Each store gets a connection name of its own from a process-wide counter (suffix 0 for the
    // first, 1 for the next), so two stores never share a Qt SQL connection.
    static std::atomic<int> next{0};
    connection_ = QStringLiteral("farovia-work-%1").arg(next++);
}

WorkStore::~WorkStore() {
    Close();
}

bool WorkStore::IsOpen() const {
    return QSqlDatabase::contains(connection_) &&
           QSqlDatabase::database(connection_, false).isOpen();
}

// The prepared statements are dropped first because they use the connection; the inner block ends
// the local database handle before removeDatabase, which Qt warns about while a handle is still in
// use.
void WorkStore::Close() {
    insert_.reset();
    update_.reset();
    if (QSqlDatabase::contains(connection_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
}

QSqlDatabase WorkStore::Database() const {
    return QSqlDatabase::database(connection_, false);
}

// The path gains ".not-a-database-" and the time to the second, as yyyyMMdd-HHmmss.
QString WorkStore::SetAsideName(const QString& path, const QDateTime& when) {
    return path + QStringLiteral(".not-a-database-") +
           when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Both flags are recomputed from this one error, so each failure replaces those of the one before;
// it always returns false so that callers can return it directly.
bool WorkStore::Fail(const QString& what, const QSqlError& error) {
    busy_ = IsBusy(error);
    notADatabase_ = IsNotADatabase(error);
    error_ = what + QStringLiteral(": ") + error.text();
    return false;
}

bool WorkStore::Exec(QSqlQuery& query, const QString& what) {
    if (query.exec())
        return true;
    return Fail(what, query.lastError());
}

// At most two attempts: the first may set a foreign file aside and the second then creates a fresh
// file in its place. A file that opens but reports itself not a database is set aside the same
// way, while any other failure, such as a busy file, returns false with the file untouched. If the
// second attempt must set aside too, false is returned and setAside_ names the last file moved.
bool WorkStore::Open(const QString& path) {
    Close();
    path_ = path;
    setAside_.clear();
    error_.clear();
    busy_ = false;
    notADatabase_ = false;
    // Another program's file (or one damaged beyond its header) is kept as it was, aside, and
    // the record starts afresh: nothing is written into a file that is not ours.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool other = LooksLikeOtherFile(path);
        if (!other) {
            if (OpenConnection())
                return Migrate();
            other = notADatabase_;
            Close();
            if (!other)
                return false;
        }
        // A name already taken within the same second gets "-2", then "-3", and so on.
        QString target = SetAsideName(path, QDateTime::currentDateTime());
        for (int n = 2; QFileInfo::exists(target); ++n)
            target =
                SetAsideName(path, QDateTime::currentDateTime()) + QStringLiteral("-%1").arg(n);
        QFile file(path);
        // When the rename fails the file stays where it was and nothing is opened.
        if (!file.rename(target)) {
            error_ = QStringLiteral("%1 is not a work record and cannot be set aside: %2")
                         .arg(path, file.errorString());
            return false;
        }
        // Its journal and shared-memory files belong to it, not to the new file.
        for (const char* suffix : {"-wal", "-shm"}) {
            const QString companion = path + QLatin1String(suffix);
            // A companion file that cannot be moved is removed, so the fresh database does not
            // pick it up.
            if (QFileInfo::exists(companion) &&
                !QFile::rename(companion, target + QLatin1String(suffix)))
                QFile::remove(companion);
        }
        setAside_ = target;
    }
    return false;
}

bool WorkStore::OpenConnection() {
    // Close has removed any earlier connection of this name, so the name is free to add.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db.isValid()) {
        error_ = QStringLiteral("The SQLite driver of Qt SQL is not installed");
        return false;
    }
    db.setDatabaseName(path_);
    // A write waits at most kBusyTimeoutMs for another connection's lock.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return Fail(QStringLiteral("Opening %1").arg(path_), db.lastError());
    QSqlQuery pragma(db);
    // Written ahead: a commit is one append to the journal, and readers do not wait for it.
    // NORMAL syncing loses nothing to a kill or a crash of the program (only a power cut may
    // lose the last steps, as it may the log's journal).
    for (const char* statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (!pragma.exec(QLatin1String(statement)))
            return Fail(QStringLiteral("Opening %1").arg(path_), pragma.lastError());
    }
    // A new, empty file reports version 0, so Migrate then applies every version's statements.
    if (!pragma.exec(QStringLiteral("PRAGMA user_version")) || !pragma.next())
        return Fail(QStringLiteral("Reading %1").arg(path_), pragma.lastError());
    foundVersion_ = pragma.value(0).toInt();
    return true;
}

bool WorkStore::Migrate() {
    QSqlDatabase db = Database();
    // A file from a newer schema is closed and left untouched; nothing is prepared, so later
    // writes report the record as not open.
    if (foundVersion_ > kSchemaVersion) {
        error_ = QStringLiteral("%1 was written by a newer Farovia (version %2 of the record; this "
                                "program knows %3): it is left as it is")
                     .arg(path_)
                     .arg(foundVersion_)
                     .arg(kSchemaVersion);
        Close();
        return false;
    }
    // Version n applies the statements at index n - 1 of kMigrations, together with its
    // user_version, in one transaction. A file at version 1 therefore gets version 2's and then
    // 3's statements, if the program knows version 3. A version that fails is rolled back together
    // with its number, so the file stays at the last version committed and the next Open resumes
    // from there.
    for (int version = foundVersion_ + 1; version <= kSchemaVersion; ++version) {
        if (!db.transaction())
            return Fail(QStringLiteral("Bringing %1 to version %2").arg(path_).arg(version),
                        db.lastError());
        QSqlQuery query(db);
        bool ok = true;
        for (const QString& statement : kMigrations.at(version - 1)) {
            if (!query.exec(statement)) {
                ok = false;
                break;
            }
        }
        // The version is a number of ours, not outside input: it is written into the pragma.
        if (ok && !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)))
            ok = false;
        if (!ok) {
            // The error is taken from the failing statement before the rollback.
            const QSqlError error = query.lastError();
            db.rollback();
            return Fail(QStringLiteral("Bringing %1 to version %2").arg(path_).arg(version), error);
        }
        if (!db.commit())
            return Fail(QStringLiteral("Bringing %1 to version %2").arg(path_).arg(version),
                        db.lastError());
    }

    // The names, the ":name" placeholders and the "name = :name" assignments are built from
    // kColumns in its order, so both statements match what Bind sets.
    QStringList names;
    QStringList placeholders;
    QStringList assignments;
    for (const QString& column : kColumns) {
        names << column;
        placeholders << QLatin1Char(':') + column;
        assignments << column + QStringLiteral(" = :") + column;
    }
    insert_ = std::make_unique<QSqlQuery>(db);
    update_ = std::make_unique<QSqlQuery>(db);
    // The insert also writes the UUID, and the row's revision takes the column's default of 1
    // against a sent revision of 0, so a new row is unsent. Each update adds one to the revision,
    // which makes a row the server already has unsent again.
    if (!insert_->prepare(
            QStringLiteral("INSERT INTO jobs (uuid, %1) VALUES (:uuid, %2)")
                .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))) ||
        !update_->prepare(
            QStringLiteral("UPDATE jobs SET %1, revision = revision + 1 WHERE id = :id")
                .arg(assignments.join(QStringLiteral(", "))))) {
        // The error comes from whichever of the two statements failed to prepare.
        const QSqlError error =
            insert_->lastError().isValid() ? insert_->lastError() : update_->lastError();
        return Fail(QStringLiteral("Preparing %1").arg(path_), error);
    }
    return true;
}

const QStringList& WorkStore::Columns() {
    return kColumns;
}

// The values must keep the order of kColumns, which Bind pairs them with by index. Day and started
// both come from the start time, and an end that is not set is stored as an empty text.
QList<QVariant> WorkStore::Values(const JobRow& row) {
    const ExchangeFigures& f = row.figures;
    return {
        JobKindName(row.kind),
        row.started.toString(kDayFormat),
        row.started.toString(kTimeFormat),
        row.ended.isValid() ? row.ended.toString(kTimeFormat) : QStringLiteral(""),
        Text(row.host),
        Text(row.recordLocator),
        Text(row.passenger),
        Text(row.ticket),
        Text(row.newTicket),
        Text(row.coupons),
        Text(row.step),
        JobOutcomeName(row.outcome),
        Text(row.hostLine),
        Text(row.detail),
        Text(f.currency),
        Text(f.oldFare),
        Text(f.newFare),
        Text(f.collected),
        Text(f.refunded),
        Text(f.taxesCollected),
        Text(f.taxesRefunded),
        Text(f.taxCodesCollected),
        Text(f.taxCodesRefunded),
        Text(f.fee),
        Text(f.total),
        Text(f.formsOfPayment),
        Text(f.filedFare),
        Text(f.hostMoneyLine),
    };
}

// Binds by name, so the placeholders' order in the SQL does not matter.
void WorkStore::Bind(QSqlQuery& query, const JobRow& row) const {
    const QList<QVariant> values = Values(row);
    for (qsizetype i = 0; i < kColumns.size(); ++i)
        query.bindValue(QLatin1Char(':') + kColumns.at(i), values.at(i));
}

// The UUID is made only when the row has none and stays on the row, so later writes keep the same
// key. The id and revision are set only after the commit, so a row whose insert failed keeps its
// former id, and Update refuses a row whose id is 0 or less.
bool WorkStore::Insert(JobRow& row) {
    if (!insert_) {
        error_ = QStringLiteral("The work record is not open");
        return false;
    }
    busy_ = false;
    QSqlDatabase db = Database();
    if (!db.transaction())
        return Fail(QStringLiteral("Writing the work record"), db.lastError());
    if (row.uuid.isEmpty())
        row.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Bind(*insert_, row);
    insert_->bindValue(QStringLiteral(":uuid"), row.uuid);
    if (!Exec(*insert_, QStringLiteral("Writing the work record"))) {
        db.rollback();
        return false;
    }
    // The new id is read before finish resets the statement.
    const qint64 id = insert_->lastInsertId().toLongLong();
    // finish resets the prepared insert for its next use without dropping its preparation.
    insert_->finish();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return Fail(QStringLiteral("Writing the work record"), error);
    }
    row.id = id;
    row.revision = 1;
    return true;
}

// The file's revision is counted up by the statement; the row's own revision field is left as it
// was.
bool WorkStore::Update(const JobRow& row) {
    if (!update_) {
        error_ = QStringLiteral("The work record is not open");
        return false;
    }
    if (row.id <= 0) {
        error_ = QStringLiteral("The job has no row in the work record");
        return false;
    }
    busy_ = false;
    QSqlDatabase db = Database();
    if (!db.transaction())
        return Fail(QStringLiteral("Writing the work record"), db.lastError());
    Bind(*update_, row);
    update_->bindValue(QStringLiteral(":id"), row.id);
    if (!Exec(*update_, QStringLiteral("Writing the work record"))) {
        db.rollback();
        return false;
    }
    update_->finish();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return Fail(QStringLiteral("Writing the work record"), error);
    }
    return true;
}

// The columns come back as id, then kColumns in order (1 to 28), then uuid (29) and revision (30);
// the day column (2) is not read, since the day follows from started. A kind that cannot be read
// comes back as Void and an outcome as in progress. Without an order, rows come by start time and
// then id.
QList<JobRow> WorkStore::Select(const QString& where, const QList<QVariant>& values,
                                const QString& order) const {
    QList<JobRow> rows;
    if (!IsOpen())
        return rows;
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    // `where` is one of this file's own conditions; the values are bound.
    if (!query.prepare(
            QStringLiteral("SELECT id, %1, uuid, revision FROM jobs WHERE %2 %3")
                .arg(kColumns.join(QStringLiteral(", ")), where,
                     order.isEmpty() ? QStringLiteral("ORDER BY started, id") : order))) {
        error_ = query.lastError().text();
        return rows;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error_ = query.lastError().text();
        return rows;
    }
    while (query.next()) {
        JobRow row;
        const auto text = [&query](int column) { return query.value(column).toString(); };
        row.id = query.value(0).toLongLong();
        row.kind = JobKindFromName(text(1)).value_or(JobKind::Void);
        row.started = ReadTime(text(3));
        row.ended = ReadTime(text(4));
        row.host = text(5);
        row.recordLocator = text(6);
        row.passenger = text(7);
        row.ticket = text(8);
        row.newTicket = text(9);
        row.coupons = text(10);
        row.step = text(11);
        row.outcome = JobOutcomeFromName(text(12)).value_or(JobOutcome::InProgress);
        row.hostLine = text(13);
        row.detail = text(14);
        ExchangeFigures& f = row.figures;
        f.currency = text(15);
        f.oldFare = text(16);
        f.newFare = text(17);
        f.collected = text(18);
        f.refunded = text(19);
        f.taxesCollected = text(20);
        f.taxesRefunded = text(21);
        f.taxCodesCollected = text(22);
        f.taxCodesRefunded = text(23);
        f.fee = text(24);
        f.total = text(25);
        f.formsOfPayment = text(26);
        f.filedFare = text(27);
        f.hostMoneyLine = text(28);
        row.uuid = text(29);
        row.revision = query.value(30).toLongLong();
        rows.append(row);
    }
    return rows;
}

std::optional<JobRow> WorkStore::Job(qint64 id) const {
    // The id is the key, so there is one row or none.
    const QList<JobRow> rows = Select(QStringLiteral("id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Rows that no job ended, such as those left by a program that stopped in the middle of a job.
QList<JobRow> WorkStore::InProgress() const {
    return Select(QStringLiteral("outcome = ?"), {JobOutcomeName(JobOutcome::InProgress)});
}

// Both days are inclusive, and they are compared as text in the stored day format.
QList<JobRow> WorkStore::Jobs(QDate first, QDate last) const {
    return Select(QStringLiteral("day >= ? AND day <= ?"),
                  {first.toString(kDayFormat), last.toString(kDayFormat)});
}

// The oldest rows come first by id, and the limit is bound as the value for LIMIT.
QList<JobRow> WorkStore::Unsent(int limit) const {
    return Select(kUnsent, {limit}, QStringLiteral("ORDER BY id LIMIT ?"));
}

// Returns 0 on a closed record and also when the count fails, with error_ set in that case.
int WorkStore::UnsentCount() const {
    if (!IsOpen())
        return 0;
    QSqlQuery query(Database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM jobs WHERE ") + kUnsent) ||
        !query.next()) {
        error_ = query.lastError().text();
        return 0;
    }
    return query.value(0).toInt();
}

// All the rows are marked in one transaction: one failure rolls back the marks already made for
// the others. Because max() is used, a mark never goes down: a sent revision of 3 stays 3 when 2
// is reported.
bool WorkStore::SetRevisions(const char* column, const QList<SentRevision>& rows) {
    QSqlDatabase db = Database();
    if (!IsOpen() || !db.transaction())
        return Fail(QStringLiteral("Writing the work record"), db.lastError());
    QSqlQuery query(db);
    // The column is one of this file's own; a later revision already noted is kept.
    query.prepare(
        QStringLiteral("UPDATE jobs SET %1 = max(%1, ?) WHERE id = ?").arg(QLatin1String(column)));
    for (const SentRevision& row : rows) {
        query.addBindValue(row.revision);
        query.addBindValue(row.id);
        if (!Exec(query, QStringLiteral("Writing the work record"))) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return Fail(QStringLiteral("Writing the work record"), error);
    }
    return true;
}

// A row whose sent revision reaches its revision no longer counts as unsent.
bool WorkStore::MarkSent(const QList<SentRevision>& rows) {
    return SetRevisions("sent_revision", rows);
}

// A refused row is not offered again until an update raises its revision above the refused one.
bool WorkStore::MarkRefused(const SentRevision& row) {
    return SetRevisions("refused_revision", {row});
}
