/*
 * Sends the jobs of a local work record to a PostgreSQL table on the agency server, from a worker
 * thread. AgencyLink moves an AgencySender to its own thread and starts it. From then on a
 * single-shot timer drives Tick, which opens the work record and a named connection, upserts
 * unsent rows in batches and marks them sent. After a failure it publishes a failing state and
 * waits a pause that doubles with each failure, up to a cap; once nothing is left to send, it
 * waits the poll interval. Status and log lines reach the link through signals, and Nudge asks an
 * idle sender to look at once.
 */
#include "agency/AgencySender.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

// The target table of every upsert; its name goes straight into the statement text and is not
// bound.
const QString kTable = QStringLiteral("farovia_jobs");

} // namespace

// Doubles the first pause once for each failure after the first, and stops at the maximum. With 5
// s first and 60 s at most, failures 1, 3 and 6 give 5 s, 20 s and 60 s, and zero failures give 5
// s. The final min also caps a first pause that is set above the maximum.
std::chrono::milliseconds RetryPause(const AgencyOptions& options, int failures) {
    auto pause = options.firstRetry;
    for (int i = 1; i < failures && pause < options.maxRetry; ++i)
        pause *= 2;
    return std::min(pause, options.maxRetry);
}

// Reuses the named connection when it is already open. On failure it fills *error and returns
// false, and the handle stays registered under its name, so the next call reuses it. A server
// setting that holds a password is refused before any driver is loaded.
bool OpenAgencyConnection(const QString& name, const QString& server, int connectTimeoutSeconds,
                          QSqlError* error) {
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen())
        return true;
    if (HoldsPassword(server)) {
        *error = QSqlError(QStringLiteral("The agency server's setting holds a password"), {},
                           QSqlError::ConnectionError);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // addDatabase gives an invalid handle when Qt cannot load the QPSQL driver.
    if (!db.isValid()) {
        *error =
            QSqlError(QStringLiteral("The PostgreSQL driver of Qt SQL (QPSQL) is not installed"),
                      {}, QSqlError::ConnectionError);
        return false;
    }
    // The certificate is verified unless the agency's setting says otherwise; a statement the
    // server has not answered in 30 s is given up (a slow server), and a connection that went
    // silent is noticed within about a minute. Later keywords of a connection string win, so the
    // setting comes last.
    db.setConnectOptions(QStringLiteral("sslmode=verify-full connect_timeout=%1 "
                                        "application_name=farovia keepalives_idle=30 "
                                        "keepalives_interval=10 keepalives_count=3 "
                                        "options='-c statement_timeout=30000' ")
                             .arg(connectTimeoutSeconds) +
                         server);
    if (db.open())
        return true;
    *error = db.lastError();
    db.close();
    return false;
}

void CloseAgencyConnection(const QString& name) {
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The handle lives in its own scope so that it is destroyed before removeDatabase; Qt
        // warns of a connection still in use when a handle outlives the removal.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Columns are job_id, revision, then WorkStore::Columns(), the same order in which Upsert binds
// its values. For 2 rows of 4 columns the VALUES part is (?,?,?,?),(?,?,?,?). Every column but
// job_id is overwritten, and only by a higher revision, so a repeated or older send leaves the
// server's row as it is.
QString UpsertSql(int rows) {
    QStringList columns{QStringLiteral("job_id"), QStringLiteral("revision")};
    columns += WorkStore::Columns();
    QStringList assignments;
    for (const QString& column : columns.mid(1))
        assignments << column + QStringLiteral(" = EXCLUDED.") + column;
    const QString tuple = QLatin1Char('(') +
                          QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    // Names and placeholders of ours only: every value is bound.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (job_id, desk) DO UPDATE SET "
                          "%4 WHERE %1.revision < EXCLUDED.revision")
        .arg(kTable, columns.join(QStringLiteral(", ")),
             QStringList(rows, tuple).join(QLatin1Char(',')),
             assignments.join(QStringLiteral(", ")));
}

// A process-wide counter gives each sender a connection name of its own (farovia-agency-0,
// farovia-agency-1, …), because Qt shares one connection among every user of the same name.
AgencySender::AgencySender(AgencyOptions options) : options_(std::move(options)) {
    static std::atomic<int> next{0};
    connection_ = QStringLiteral("farovia-agency-%1").arg(next++);
}

AgencySender::~AgencySender() {
    Disconnect();
    store_.reset();
}

// Runs in the sender's thread once that thread starts, so the timer, parented to the sender, lives
// there. With a password in the server setting nothing is sent and no timer is started. The record
// is opened only to show how many jobs wait.
void AgencySender::Start() {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &AgencySender::Tick);
    if (HoldsPassword(options_.server)) {
        emit Logged(QStringLiteral("The agency server's setting holds a password: it is not "
                                   "used. The password belongs in libpq's password file"));
        status_.since = QDateTime::currentDateTime();
        store_ = std::make_unique<WorkStore>();
        if (store_->Open(options_.workRecordPath))
            status_.waiting = store_->UnsentCount();
        Publish(AgencyStatus::State::SettingRefused);
        return;
    }
    Tick();
}

// Reached through AgencyLink::Nudge in the sender's thread; before Start there is no timer, and
// the call does nothing.
void AgencySender::Nudge() {
    // A pause after a failure is kept: only an idle sender looks now.
    if (timer_ && !status_.Failing() && failures_ == 0)
        timer_->start(0);
}

// Starting the single-shot timer replaces any pending start, so only the latest pause counts.
void AgencySender::Schedule(std::chrono::milliseconds pause) {
    timer_->start(pause);
}

// The reason is not compared, so a new reason alone, with the same state and start time, emits
// nothing.
void AgencySender::Publish(AgencyStatus::State state) {
    status_.state = state;
    if (!status_.Failing())
        status_.since = {};
    // Said only when it changed: the state, since when, or the count of waiting jobs.
    if (status_.state == published_.state && status_.since == published_.since &&
        status_.waiting == published_.waiting)
        return;
    published_ = status_;
    emit StatusChanged(status_);
}

bool AgencySender::Connect() {
    QSqlError error;
    if (OpenAgencyConnection(connection_, options_.server, options_.connectTimeoutSeconds, &error))
        return true;
    // When connecting, a refused row or an unclassified error counts as a connection fault, which
    // Failed shows as Unreachable.
    AgencyFault fault = ClassifyFailure(error);
    if (fault == AgencyFault::RowRefused || fault == AgencyFault::Other)
        fault = AgencyFault::Connection;
    Failed(fault, error.databaseText().trimmed().isEmpty() ? error.text()
                                                           : error.databaseText().trimmed());
    return false;
}

// The cached statement belongs to the connection, so it is dropped first; the next Tick opens a
// new connection and prepares the statement again.
void AgencySender::Disconnect() {
    upsert_.reset();
    CloseAgencyConnection(connection_);
}

// Counts the failure that sets the next pause, and keeps since at the start of the outage rather
// than at the latest try. A login or certificate fault shows as its own refusal; any other fault
// shows as Unreachable. With a 5 s first pause, the third failure in a row retries after 20 s.
void AgencySender::Failed(AgencyFault fault, const QString& reason) {
    ++failures_;
    if (!status_.Failing())
        status_.since = QDateTime::currentDateTime();
    status_.reason = reason;
    if (store_ && store_->IsOpen())
        status_.waiting = store_->UnsentCount();
    AgencyStatus::State state = AgencyStatus::State::Unreachable;
    if (fault == AgencyFault::Login)
        state = AgencyStatus::State::LoginRefused;
    else if (fault == AgencyFault::Certificate)
        state = AgencyStatus::State::CertificateRefused;
    // The log hears of a failure once, not at each try.
    const QString line =
        QStringLiteral("The agency server is not reached (%1); the jobs wait in the work record")
            .arg(reason);
    if (line != lastLogged_) {
        lastLogged_ = line;
        emit Logged(line);
    }
    Publish(state);
    Schedule(RetryPause(options_, failures_));
}

// Opens the work record lazily; a record that fails to open is dropped, so the next tick tries
// again. A failed connect or send has already scheduled its retry, so Tick only returns.
void AgencySender::Tick() {
    if (!store_) {
        store_ = std::make_unique<WorkStore>();
        if (!store_->Open(options_.workRecordPath)) {
            const QString reason = store_->Error();
            store_.reset();
            Failed(AgencyFault::Other, reason);
            return;
        }
    }
    if (!Connect())
        return;
    for (;;) {
        const QList<JobRow> rows = store_->Unsent(options_.batchSize);
        if (rows.isEmpty()) {
            // On recovery the return is logged once, and lastLogged_ is cleared so that the same
            // failure text is logged again if it recurs.
            if (failures_ > 0 || status_.Failing()) {
                emit Logged(QStringLiteral("The agency server is reached again"));
                lastLogged_.clear();
            }
            failures_ = 0;
            status_.waiting = store_->UnsentCount();
            status_.reason.clear();
            Publish(AgencyStatus::State::Sending);
            Schedule(options_.poll);
            return;
        }
        if (!Send(rows))
            return;
        failures_ = 0;
        status_.waiting = store_->UnsentCount();
        status_.reason.clear();
        Publish(AgencyStatus::State::Sending);
        // The thread's events (a stop) between batches.
        if (QThread::currentThread()->isInterruptionRequested())
            return;
    }
}

// For each row it binds the job uuid, the revision and then WorkStore::Values, matching the column
// order of UpsertSql. A batch of exactly batchSize rows reuses upsert_, prepared once per
// connection. Any other size, say 12 rows of 50, gets a statement prepared for 12 that lives only
// until return.
bool AgencySender::Upsert(const QList<JobRow>& rows, QSqlError* error) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // A full batch's statement is prepared once per connection; a shorter one each time.
    std::unique_ptr<QSqlQuery> shorter;
    QSqlQuery* query = upsert_.get();
    if (rows.size() != options_.batchSize || !upsert_) {
        auto prepared = std::make_unique<QSqlQuery>(db);
        if (!prepared->prepare(UpsertSql(int(rows.size())))) {
            *error = prepared->lastError();
            return false;
        }
        query = prepared.get();
        // Only the full-size statement is cached; shorter keeps the one-off statement alive while
        // query points at it.
        if (rows.size() == options_.batchSize)
            upsert_ = std::move(prepared);
        else
            shorter = std::move(prepared);
    }
    for (const JobRow& row : rows) {
        query->addBindValue(row.uuid);
        query->addBindValue(row.revision);
        for (const QVariant& value : WorkStore::Values(row))
            query->addBindValue(value);
    }
    // One statement outside a transaction block is a transaction of its own: when it returns
    // without an error, the server has committed every row of it (or none, on an error).
    if (!query->exec()) {
        *error = query->lastError();
        return false;
    }
    // finish releases the result, so the cached statement can run again with new bindings.
    query->finish();
    return true;
}

// On success each row is noted together with the revision that was sent. A refused row makes the
// batch go again one row at a time. Any other fault drops the connection, so the next tick
// reconnects.
bool AgencySender::Send(const QList<JobRow>& rows) {
    QSqlError error;
    if (Upsert(rows, &error)) {
        QList<WorkStore::SentRevision> sent;
        for (const JobRow& row : rows)
            sent.append({row.id, row.revision});
        // A row not noted (the record busy) is sent again later and stored once.
        if (!store_->MarkSent(sent))
            emit Logged(store_->Error());
        return true;
    }
    const AgencyFault fault = ClassifyFailure(error);
    if (fault == AgencyFault::RowRefused)
        return SendOneByOne(rows);
    Disconnect();
    Failed(fault, error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText());
    return false;
}

// Rows sent before a connection fault stay marked sent; the rest of the batch is left unsent for a
// later tick. A refused row is noted together with its revision.
bool AgencySender::SendOneByOne(const QList<JobRow>& rows) {
    for (const JobRow& row : rows) {
        QSqlError error;
        if (Upsert({row}, &error)) {
            if (!store_->MarkSent({{row.id, row.revision}}))
                emit Logged(store_->Error());
            continue;
        }
        const AgencyFault fault = ClassifyFailure(error);
        if (fault != AgencyFault::RowRefused) {
            Disconnect();
            Failed(fault, error.databaseText());
            return false;
        }
        // Kept in the record, said once, and not sent again until the row changes.
        emit Logged(QStringLiteral("The agency server refused the job %1 (%2, %3): %4")
                        .arg(row.uuid, JobKindName(row.kind),
                             row.started.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                             error.databaseText().trimmed()));
        if (!store_->MarkRefused({row.id, row.revision}))
            emit Logged(store_->Error());
    }
    return true;
}

// The sender is made without a parent so that it can be moved to the worker thread. Start runs
// there when the thread starts, and deleteLater is queued when the thread finishes. Its signals
// come back queued, and the link keeps the latest status.
AgencyLink::AgencyLink(AgencyOptions options, QObject* parent)
    : QObject(parent), sender_(new AgencySender(std::move(options))) {
    thread_.setObjectName(QStringLiteral("agency sender"));
    sender_->moveToThread(&thread_);
    connect(&thread_, &QThread::started, sender_, &AgencySender::Start);
    connect(&thread_, &QThread::finished, sender_, &QObject::deleteLater);
    connect(sender_, &AgencySender::StatusChanged, this, [this](const AgencyStatus& status) {
        status_ = status;
        emit StatusChanged(status);
    });
    connect(sender_, &AgencySender::Logged, this, &AgencyLink::Logged);
    thread_.start();
}

// Interruption stops Tick's loop between batches, quit ends the event loop once the current slot
// returns, and wait blocks until the thread has finished.
AgencyLink::~AgencyLink() {
    thread_.requestInterruption();
    thread_.quit();
    thread_.wait();
}

// Queued, so Nudge runs in the sender's thread, where its timer lives.
void AgencyLink::Nudge() {
    QMetaObject::invokeMethod(sender_, &AgencySender::Nudge, Qt::QueuedConnection);
}
