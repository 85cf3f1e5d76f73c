// The work record sent to the agency's PostgreSQL server: the status line and its pauses, and,
// against a real server (scripts/pg-test-server), rows that arrive once, a server stopped in the
// middle of a batch, two desks at once, what a desk's and a manager's roles may do, a row the
// server refuses, and a login or a certificate refused.
#include "TestFolder.h"
#include "agency/AgencySender.h"
#include "agency/AgencyStatus.h"
#include "workrecord/WorkReport.h"
#include "workrecord/WorkStore.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Literals here are read as UTF-8, which the passenger name 陳/美華 MS in Job() needs to reach the
// server unchanged.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// An unset variable gives an empty string, which REQUIRE_SERVER takes as "no test server" and
// skips the test.
QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

// Skips a test that needs the server when there is none; otherwise empties its table and
// restores the schema as shipped.
#define REQUIRE_SERVER()                                                                           \
    do {                                                                                           \
        if (Env("FAROVIA_TEST_PG").isEmpty())                                                      \
            QSKIP("No test server: FAROVIA_TEST_PG is not set (scripts/pg-test-server)");          \
        QVERIFY(ResetServer());                                                                    \
    } while (false)

// A desk's connection string: the test server's, as the desk's login.
QString DeskServer(const QString& desk, const QString& more = {}) {
    // The desk's login is added after the server's own keywords, and any extra keywords come last.
    // For example, "dbname=x" with desk_a and "passfile=p" gives "dbname=x user=desk_a
    // passfile=p".
    return Env("FAROVIA_TEST_PG") + S(" user=") + desk +
           (more.isEmpty() ? QString() : S(" ") + more);
}

// A connection of the test's own (the administrator's, a desk's or the manager's).
class Pg {
  public:
    // Each Pg takes the next name from the shared counter (test-pg-1, test-pg-2, …), so the admin,
    // desk and manager connections that live at the same time never share or replace one Qt
    // connection. A failed open is not fatal here: the reason is kept and each caller checks
    // Error().
    explicit Pg(const QString& connection) : name_(S("test-pg-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(S("QPSQL"), name_);
        db.setConnectOptions(connection);
        if (!db.open())
            error_ = db.lastError().text();
    }
    // The connection is looked up without opening it again, then closed and removed. Queries are
    // local to Exec() and Value(), so none still holds it when it is removed.
    ~Pg() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QString Error() const { return error_; }
    // Runs a statement with its values bound; the SQLSTATE of its failure, empty when it ran.
    QString Exec(const QString& statement, const QVariantList& values = {},
                 int* affected = nullptr) {
        // The connection is fetched with open=false, so a connection that failed in the
        // constructor is not retried here. The statement then fails and reports its SQLSTATE.
        QSqlQuery query(QSqlDatabase::database(name_, false));
        // A failure never returns an empty string, because empty means success. When the driver
        // gives no SQLSTATE (for example, after the server stopped), "none" is returned instead.
        if (!Run(query, statement, values))
            return query.lastError().nativeErrorCode().isEmpty()
                       ? S("none")
                       : query.lastError().nativeErrorCode();
        // Only statements that change rows are counted this way. rolesKeepDesksApart counts a
        // SELECT's rows separately.
        if (affected)
            *affected = query.numRowsAffected();
        return {};
    }
    // On failure or with no row, an invalid QVariant comes back. Its toInt() is 0 and its
    // toString() is empty, so a broken query shows up as a failed comparison rather than a crash.
    QVariant Value(const QString& statement, const QVariantList& values = {}) {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!Run(query, statement, values) || !query.next())
            return {};
        return query.value(0);
    }

  private:
    // A statement without values runs as it is (BEGIN, LOCK, ALTER cannot be prepared).
    static bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values) {
        // Values are bound by position to the statement's "?" placeholders, in list order.
        if (values.isEmpty())
            return query.exec(statement);
        query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        return query.exec();
    }

    QString name_;
    QString error_;
    // This counter is shared by every Pg and only ever increases, so a connection name is never
    // reused within one run.
    static inline int count_ = 0;
};

// The table is emptied and the rule added by refusedRowKeptAndToldOnce is dropped, so a test that
// failed before its end leaves neither rows nor the rule to the next. The checks stop at the first
// failure.
bool ResetServer() {
    Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
    return admin.Error().isEmpty() && admin.Exec(S("TRUNCATE farovia_jobs")).isEmpty() &&
           admin.Exec(S("ALTER TABLE farovia_jobs DROP CONSTRAINT IF EXISTS agency_rule"))
               .isEmpty();
}

// The test server stopped at once (as a crash would) or started again.
bool Control(const char* command) {
    // The control program gets the command and the server's directory. The call is true only if
    // the program finished within 60 s with exit code 0; a program that cannot start counts as a
    // failure.
    QProcess process;
    process.start(Env("FAROVIA_TEST_PG_CONTROL"), {S(command), Env("FAROVIA_TEST_PG_DIR")});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// A job is an exchange when n is a multiple of 3 and a void otherwise, and it starts 7n seconds
// after 08:00 on 2026-03-02. For example, n=7 starts at 08:00:49 with locator Q7D007 and ticket
// 1602401300007. n=1999 starts at 11:53:13, so every job used here falls on the same day.
JobRow Job(int n, const QString& passenger = {}) {
    JobRow row;
    row.kind = n % 3 == 0 ? JobKind::Exchange : JobKind::Void;
    row.started = QDateTime(QDate(2026, 3, 2), QTime(8, 0)).addSecs(n * 7);
    row.ended = row.started.addSecs(40);
    row.host = S("training");
    row.recordLocator = S("Q7D%1").arg(n, 3, 10, QLatin1Char('0'));
    row.passenger = passenger.isEmpty() ? S("陳/美華 MS") : passenger;
    row.ticket = S("16024013%1").arg(n, 5, 10, QLatin1Char('0'));
    row.outcome = JobOutcome::Done;
    row.figures.currency = S("TWD");
    row.figures.total = S("2950");
    return row;
}

// A desk's work record with `count` jobs.
QString RecordWith(const TestFolder& folder, const QString& name, int count) {
    // An empty path means the store could not be opened. Insert results are not checked here,
    // while the tests that insert rows themselves do check them.
    const QString path = folder.FilePath(name);
    WorkStore store;
    if (!store.Open(path))
        return {};
    for (int n = 0; n < count; ++n) {
        JobRow row = Job(n);
        store.Insert(row);
    }
    return path;
}

// Short polls and retries, with a 3 s connect timeout, let a test see several rounds of the sender
// within a second or two.
AgencyOptions Quick(const QString& record, const QString& server) {
    AgencyOptions options;
    options.workRecordPath = record;
    options.server = server;
    options.poll = 50ms;
    options.firstRetry = 50ms;
    options.maxRetry = 200ms;
    options.connectTimeoutSeconds = 3;
    return options;
}

// Off with nothing waiting is not "all sent": only a link that is actively sending and has an
// empty queue counts.
bool AllSent(const AgencyLink& link) {
    return link.Status().state == AgencyStatus::State::Sending && link.Status().waiting == 0;
}

// The status as the failure of a test tells it.
QByteArray Told(const AgencyLink& link) {
    return (AgencyStatusText(link.Status()) + S(" / ") + link.Status().reason).toUtf8();
}

// -1 marks a record that could not be opened, so it is never mistaken for a record with nothing
// unsent.
int Unsent(const QString& record) {
    WorkStore store;
    return store.Open(record) ? store.UnsentCount() : -1;
}

} // namespace

// QtTest runs these slots in the order declared, and each *_data slot feeds the slot of the same
// name. The first six need no server; the others skip through REQUIRE_SERVER when there is none.
class TestAgencyStore : public QObject {
    Q_OBJECT
  private slots:
    void statusLine_data();
    void statusLine();
    void pauseGrowsToItsCap();
    void passwordInSetting_data();
    void passwordInSetting();
    void passwordInSettingNotUsed();

    void rowsArriveOnce();
    void serverStoppedMidBatch();
    void twoDesksAtOnce();
    void rolesKeepDesksApart_data();
    void rolesKeepDesksApart();
    void refusedRowKeptAndToldOnce();
    void refusedConnection_data();
    void refusedConnection();
    void allDesksReport_data();
    void allDesksReport();
};

// Off, and Sending with nothing waiting, both give an empty line. One job is singular. The time is
// shown to the minute (10:42:59 gives "10:42").
void TestAgencyStore::statusLine_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("text");
    using State = AgencyStatus::State;
    QTest::newRow("no server") << int(State::Off) << 0 << QString();
    QTest::newRow("all sent") << int(State::Sending) << 0 << QString();
    QTest::newRow("sending") << int(State::Sending) << 40 << S("agency server: 40 jobs waiting");
    QTest::newRow("unreachable") << int(State::Unreachable) << 17
                                 << S("agency server unreachable since 10:42, 17 jobs waiting");
    QTest::newRow("one job") << int(State::Unreachable) << 1
                             << S("agency server unreachable since 10:42, 1 job waiting");
    QTest::newRow("login") << int(State::LoginRefused) << 3
                           << S("agency server refused the login since 10:42, 3 jobs waiting");
    QTest::newRow("certificate")
        << int(State::CertificateRefused) << 0
        << S("agency server's certificate refused since 10:42, 0 jobs waiting");
}

// The state is carried through the data table as an int and cast back to the enum here.
void TestAgencyStore::statusLine() {
    QFETCH(int, state);
    QFETCH(int, waiting);
    QFETCH(QString, text);
    AgencyStatus status;
    status.state = AgencyStatus::State(state);
    status.waiting = waiting;
    status.since = QDateTime(QDate(2026, 3, 2), QTime(10, 42, 59));
    QCOMPARE(AgencyStatusText(status), text);
}

// The pause doubles from firstRetry: try n waits 1000·2^(n−1) ms, so try 6 waits 32000. Try 7
// would wait 64000, which is over the cap, so it gets 60000. A count as large as 1000 still gives
// exactly the cap.
void TestAgencyStore::pauseGrowsToItsCap() {
    AgencyOptions options;
    options.firstRetry = 1000ms;
    options.maxRetry = 60000ms;
    QCOMPARE(RetryPause(options, 1), 1000ms);
    QCOMPARE(RetryPause(options, 2), 2000ms);
    QCOMPARE(RetryPause(options, 6), 32000ms);
    QCOMPARE(RetryPause(options, 7), 60000ms);
    QCOMPARE(RetryPause(options, 1000), 60000ms);
}

// Keyword forms count with or without spaces around "=" and with a quoted value, as do a URI's
// user:password@ and its password= parameter. A service name or a passfile keeps the password
// elsewhere, so it does not count.
void TestAgencyStore::passwordInSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("holds");
    QTest::newRow("keywords") << S("host=db.agency port=5432 dbname=farovia user=desk_a") << false;
    QTest::newRow("service") << S("service=farovia") << false;
    QTest::newRow("a password file") << S("host=db passfile=/home/a/.pgpass") << false;
    QTest::newRow("keyword") << S("host=db user=desk_a password=secret") << true;
    QTest::newRow("keyword first") << S("password = 'secret' host=db") << true;
    QTest::newRow("uri") << S("postgresql://desk_a:secret@db/farovia") << true;
    QTest::newRow("uri without") << S("postgresql://desk_a@db:5432/farovia") << false;
    QTest::newRow("uri parameter") << S("postgres://db/farovia?user=a&password=secret") << true;
}

void TestAgencyStore::passwordInSetting() {
    QFETCH(QString, setting);
    QFETCH(bool, holds);
    QCOMPARE(HoldsPassword(setting), holds);
}

// A setting with a password is not used at all: no connection, the rows wait, one line.
void TestAgencyStore::passwordInSettingNotUsed() {
    TestFolder folder;
    const QString record = RecordWith(folder, S("desk.db"), 3);
    AgencyLink link(Quick(record, S("host=127.0.0.1 port=1 user=a password=secret")));
    QSignalSpy logged(&link, &AgencyLink::Logged);
    QTRY_COMPARE(int(link.Status().state), int(AgencyStatus::State::SettingRefused));
    QCOMPARE(link.Status().waiting, 3);
    QTest::qWait(300);
    QCOMPARE(logged.size(), 1);
    QVERIFY(!logged.at(0).at(0).toString().contains(S("secret")));
}

// Every row arrives, once; a row changed at the desk arrives changed; a row sent again (its
// note of being sent lost) is stored once.
void TestAgencyStore::rowsArriveOnce() {
    // The changed row is checked with Unsent() and not AllSent(), because the link already reports
    // everything sent from before the change. Nudge() starts a round at once instead of waiting
    // for the next poll.
    REQUIRE_SERVER();
    TestFolder folder;
    const QString record = RecordWith(folder, S("desk.db"), 450);
    {
        AgencyLink link(Quick(record, DeskServer(S("desk_a"))));
        QTRY_VERIFY2_WITH_TIMEOUT(AllSent(link), Told(link).constData(), 10000);
        // Changed at the desk after it was sent.
        WorkStore store;
        QVERIFY(store.Open(record));
        JobRow row = *store.Job(7);
        row.outcome = JobOutcome::Refused;
        row.hostLine = S("UNABLE - TICKET ALREADY VOID");
        QVERIFY(store.Update(row));
        link.Nudge();
        QTRY_COMPARE_WITH_TIMEOUT(Unsent(record), 0, 10000);
    }
    // The same 450 rows, each with a distinct job id, under the desk's own login, show that no row
    // arrived twice.
    Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
    QCOMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), 450);
    QCOMPARE(admin
                 .Value(S("SELECT count(DISTINCT job_id) FROM farovia_jobs WHERE desk = ?"),
                        {S("desk_a")})
                 .toInt(),
             450);
    WorkStore store;
    QVERIFY(store.Open(record));
    const JobRow changed = *store.Job(7);
    // One Update after the first send takes the row to revision 2. The outcome arrives in lower
    // case, and the passenger's non-Latin text arrives intact.
    QCOMPARE(admin
                 .Value(S("SELECT outcome || '|' || host_line || '|' || revision FROM "
                          "farovia_jobs WHERE job_id = ?::uuid"),
                        {changed.uuid})
                 .toString(),
             S("refused|UNABLE - TICKET ALREADY VOID|2"));
    QCOMPARE(
        admin.Value(S("SELECT passenger FROM farovia_jobs WHERE job_id = ?::uuid"), {changed.uuid})
            .toString(),
        S("陳/美華 MS"));

    // The notes of being sent lost: all of it goes again, and is stored once, unchanged.
    {
        // Setting every sent_revision to 0 makes all 450 rows unsent again. The query's scope ends
        // before Close(), so no query still holds the connection when it closes.
        QSqlDatabase db = store.Database();
        QSqlQuery query(db);
        QVERIFY(query.exec(S("UPDATE jobs SET sent_revision = 0")));
    }
    store.Close();
    QCOMPARE(Unsent(record), 450);
    {
        AgencyLink link(Quick(record, DeskServer(S("desk_a"))));
        QTRY_VERIFY2_WITH_TIMEOUT(AllSent(link), Told(link).constData(), 10000);
    }
    // Sending all of it again still leaves 450 rows, with the changed row at revision 2. The
    // server keeps one row per job id and does not add a second.
    QCOMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), 450);
    QCOMPARE(
        admin.Value(S("SELECT revision FROM farovia_jobs WHERE job_id = ?::uuid"), {changed.uuid})
            .toInt(),
        2);
}

// The server stops while a batch is in its transaction (held there by a lock the test takes
// after the first rows went), and starts again: every row arrives exactly once, and the desk
// noted only committed rows.
void TestAgencyStore::serverStoppedMidBatch() {
    // The first 500 rows are all sent before the lock is taken. The next 1500 go in batches of
    // 100, and the first of those batches is held by the lock.
    REQUIRE_SERVER();
    TestFolder folder;
    const int first = 500;
    const int total = 2000;
    const QString record = RecordWith(folder, S("desk.db"), first);
    AgencyOptions options = Quick(record, DeskServer(S("desk_a")));
    options.batchSize = 100;
    AgencyLink link(options);
    QTRY_VERIFY2_WITH_TIMEOUT(AllSent(link), Told(link).constData(), 10000);
    {
        Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
        // An EXCLUSIVE lock taken in the admin's open transaction blocks the sender's writes but
        // still lets the admin's own count read the table.
        QCOMPARE(admin.Exec(S("BEGIN")), QString());
        QCOMPARE(admin.Exec(S("LOCK TABLE farovia_jobs IN EXCLUSIVE MODE")), QString());
        {
            WorkStore store;
            QVERIFY(store.Open(record));
            for (int n = first; n < total; ++n) {
                JobRow row = Job(n);
                QVERIFY(store.Insert(row));
            }
        }
        link.Nudge();
        // The sender's next batch waits for the lock, inside its statement.
        QTRY_VERIFY_WITH_TIMEOUT(
            admin.Value(S("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                          "'farovia' AND wait_event_type = 'Lock'"))
                    .toInt() == 1,
            10000);
        QCOMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), first);
        QVERIFY(Control("stop"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(link.Status().state), int(AgencyStatus::State::Unreachable),
                              10000);
    // All 1500 newer rows are still unsent, so the held batch that never committed left no note of
    // being sent at the desk.
    QCOMPARE(Unsent(record), total - first);
    QCOMPARE(link.Status().waiting, total - first);
    QVERIFY(AgencyStatusText(link.Status()).startsWith(S("agency server unreachable since ")));
    // Once the server is back, the 20 s allows for its start and the capped retry pauses. Total
    // rows equal distinct job ids, so no row of the interrupted batch arrived twice.
    QVERIFY(Control("start"));
    QTRY_VERIFY2_WITH_TIMEOUT(AllSent(link), Told(link).constData(), 20000);
    Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
    QCOMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), total);
    QCOMPARE(admin.Value(S("SELECT count(DISTINCT job_id) FROM farovia_jobs")).toInt(), total);
    QCOMPARE(Unsent(record), 0);
}

// Two desks send at once; each has its rows and no other's, the manager sees both.
void TestAgencyStore::twoDesksAtOnce() {
    // Both links run in one scope and are destroyed before the checks, so the counts read finished
    // sends.
    REQUIRE_SERVER();
    TestFolder folder;
    const QString recordA = RecordWith(folder, S("a.db"), 600);
    const QString recordB = RecordWith(folder, S("b.db"), 400);
    {
        AgencyLink a(Quick(recordA, DeskServer(S("desk_a"))));
        AgencyLink b(Quick(recordB, DeskServer(S("desk_b"))));
        QTRY_VERIFY2_WITH_TIMEOUT(AllSent(a) && AllSent(b),
                                  QByteArray(Told(a) + Told(b)).constData(), 15000);
    }
    Pg manager(DeskServer(S("manager")));
    QVERIFY2(manager.Error().isEmpty(), qPrintable(manager.Error()));
    // Through the manager's login both desks' rows can be read. Desk b's login sees only its own
    // 400.
    QCOMPARE(manager.Value(S("SELECT count(*) FROM farovia_jobs WHERE desk = 'desk_a'")).toInt(),
             600);
    QCOMPARE(manager.Value(S("SELECT count(*) FROM farovia_jobs WHERE desk = 'desk_b'")).toInt(),
             400);
    Pg deskB(DeskServer(S("desk_b")));
    QCOMPARE(deskB.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), 400);
}

// Each case runs against one row of desk_a's and one of desk_c's. An UPDATE on rows out of a
// login's reach touches 0 rows without an error, while a statement the role may not run at all
// fails with SQLSTATE 42501 (insufficient privilege). desk_d reads both rows, as a manager does,
// yet still writes only as itself.
void TestAgencyStore::rolesKeepDesksApart_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sqlState"); // the server's refusal; empty when it runs
    QTest::addColumn<int>("affected");     // rows it touched when it ran
    QTest::newRow("a desk reads its own")
        << S("desk_a") << S("SELECT * FROM farovia_jobs") << QString() << 1;
    QTest::newRow("a desk reads no other's")
        << S("desk_b") << S("SELECT * FROM farovia_jobs") << QString() << 0;
    QTest::newRow("a desk changes no other's")
        << S("desk_b") << S("UPDATE farovia_jobs SET passenger = 'X' WHERE desk = 'desk_a'")
        << QString() << 0;
    QTest::newRow("a desk writes no row as another")
        << S("desk_b")
        << S("INSERT INTO farovia_jobs (job_id, desk, revision, kind, day, started, outcome) "
             "VALUES (gen_random_uuid(), 'desk_a', 1, 'void', '2026-03-02', '2026-03-02 09:00', "
             "'done')")
        << S("42501") << 0;
    QTest::newRow("a desk moves no row to another")
        << S("desk_a") << S("UPDATE farovia_jobs SET desk = 'desk_b'") << S("42501") << 0;
    QTest::newRow("a desk deletes nothing")
        << S("desk_a") << S("DELETE FROM farovia_jobs") << S("42501") << 0;
    QTest::newRow("a desk also a manager reads all")
        << S("desk_d") << S("SELECT * FROM farovia_jobs") << QString() << 2;
    QTest::newRow("a desk also a manager changes no other's")
        << S("desk_d") << S("UPDATE farovia_jobs SET passenger = 'X'") << QString() << 0;
    QTest::newRow("a desk also a manager writes no row as another")
        << S("desk_d")
        << S("INSERT INTO farovia_jobs (job_id, desk, revision, kind, day, started, outcome) "
             "VALUES (gen_random_uuid(), 'desk_a', 1, 'void', '2026-03-02', '2026-03-02 09:00', "
             "'done')")
        << S("42501") << 0;
    QTest::newRow("the manager reads all")
        << S("manager") << S("SELECT * FROM farovia_jobs") << QString() << 2;
    QTest::newRow("the manager changes nothing")
        << S("manager") << S("UPDATE farovia_jobs SET passenger = 'X'") << S("42501") << 0;
}

// The setup rows are inserted without a desk column, through each desk's own login.
void TestAgencyStore::rolesKeepDesksApart() {
    REQUIRE_SERVER();
    QFETCH(QString, login);
    QFETCH(QString, statement);
    QFETCH(QString, sqlState);
    QFETCH(int, affected);
    // One row of desk_a's and one of desk_c's.
    for (const char* desk : {"desk_a", "desk_c"}) {
        Pg own(DeskServer(S(desk)));
        QVERIFY2(own.Error().isEmpty(), qPrintable(own.Error()));
        QCOMPARE(own.Exec(S("INSERT INTO farovia_jobs (job_id, revision, kind, day, started, "
                            "outcome) VALUES (gen_random_uuid(), 1, 'void', '2026-03-02', "
                            "'2026-03-02 09:00', 'done')")),
                 QString());
    }
    Pg pg(DeskServer(login));
    QVERIFY2(pg.Error().isEmpty(), qPrintable(pg.Error()));
    int touched = -1;
    // With no values, the statement runs unprepared. For a SELECT, the number of rows it returns
    // is counted by wrapping it in count(*), not taken from the affected count.
    QCOMPARE(pg.Exec(statement, {}, &touched), sqlState);
    if (sqlState.isEmpty()) {
        if (statement.startsWith(S("SELECT")))
            touched = pg.Value(S("SELECT count(*) FROM (") + statement + S(") AS rows")).toInt();
        QCOMPARE(touched, affected);
    }
    // Both rows keep their desk and their empty passenger, so no case changed them, including
    // statements that ran and touched nothing.
    Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
    QCOMPARE(admin
                 .Value(S("SELECT string_agg(desk || ':' || passenger, ',' ORDER BY desk) FROM "
                          "farovia_jobs"))
                 .toString(),
             S("desk_a:,desk_c:"));
}

// A row the server refuses (the agency's own rule) is kept at the desk, logged once, and not
// sent again until it changes; the rows beside it in its batch arrive.
void TestAgencyStore::refusedRowKeptAndToldOnce() {
    // The CHECK rule refuses any row whose passenger is TEST/REFUSED. ResetServer drops it again
    // before the next test.
    REQUIRE_SERVER();
    Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
    QCOMPARE(admin.Exec(S("ALTER TABLE farovia_jobs ADD CONSTRAINT agency_rule CHECK "
                          "(passenger <> 'TEST/REFUSED')")),
             QString());
    TestFolder folder;
    const QString record = folder.FilePath(S("desk.db"));
    JobRow refused;
    {
        WorkStore store;
        QVERIFY(store.Open(record));
        for (int n = 0; n < 20; ++n) {
            // Row 11 is copied after Insert(), so it carries the id and uuid that the log line and
            // the later Update use.
            JobRow row = Job(n, n == 11 ? S("TEST/REFUSED") : QString());
            QVERIFY(store.Insert(row));
            if (n == 11)
                refused = row;
        }
    }
    AgencyLink link(Quick(record, DeskServer(S("desk_a"))));
    QSignalSpy logged(&link, &AgencyLink::Logged);
    // All sent, with nothing waiting, although one row is missing on the server. A refused
    // revision is no longer counted as waiting.
    QTRY_VERIFY2_WITH_TIMEOUT(AllSent(link), Told(link).constData(), 10000);
    // The 400 ms wait covers several polls, so a refused row that was being sent again would have
    // been logged again by now.
    QTest::qWait(400); // several polls
    QCOMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), 19);
    int told = 0;
    for (const QList<QVariant>& line : logged)
        told += line.at(0).toString().contains(refused.uuid) ? 1 : 0;
    QCOMPARE(told, 1);
    WorkStore store;
    QVERIFY(store.Open(record));
    QCOMPARE(store.Job(refused.id)->passenger, S("TEST/REFUSED"));
    // Put right at the desk, it goes.
    JobRow row = *store.Job(refused.id);
    row.passenger = S("TEST/ACCEPTED");
    QVERIFY(store.Update(row));
    link.Nudge();
    QTRY_COMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), 20);
}

void TestAgencyStore::refusedConnection_data() {
    QTest::addColumn<QString>("more");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrong password")
        << S("passfile=%1/wrong.pgpass").arg(Env("FAROVIA_TEST_PG_DIR"))
        << int(AgencyStatus::State::LoginRefused) << S("agency server refused the login since");
    QTest::newRow("certificate of an unknown CA")
        << S("sslrootcert=%1/other-ca.crt").arg(Env("FAROVIA_TEST_PG_DIR"))
        << int(AgencyStatus::State::CertificateRefused)
        << S("agency server's certificate refused since");
    QTest::newRow("certificate of another name")
        << S("host=127.0.0.2 hostaddr=127.0.0.1") << int(AgencyStatus::State::CertificateRefused)
        << S("agency server's certificate refused since");
}

// A refused login or certificate: one status, said once however often it is tried, the rows
// kept; with the setting put right they all go.
void TestAgencyStore::refusedConnection() {
    // The first link is destroyed before the second opens the same record. The second link's plain
    // setting then sends all 30 rows that the refusal left waiting.
    REQUIRE_SERVER();
    QFETCH(QString, more);
    QFETCH(int, state);
    QFETCH(QString, text);
    TestFolder folder;
    const QString record = RecordWith(folder, S("desk.db"), 30);
    {
        AgencyLink link(Quick(record, DeskServer(S("desk_a"), more)));
        QSignalSpy statuses(&link, &AgencyLink::StatusChanged);
        QSignalSpy logged(&link, &AgencyLink::Logged);
        QTRY_COMPARE_WITH_TIMEOUT(int(link.Status().state), state, 10000);
        // The 800 ms wait covers several retries, 50 to 200 ms apart. Each retry is refused again,
        // yet the status changes once and is logged once.
        QTest::qWait(800); // several tries, 50 to 200 ms apart
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(logged.size(), 1);
        QCOMPARE(link.Status().waiting, 30);
        QVERIFY2(AgencyStatusText(link.Status()).startsWith(text),
                 qPrintable(AgencyStatusText(link.Status())));
        QVERIFY2(AgencyStatusText(link.Status()).endsWith(S(", 30 jobs waiting")),
                 qPrintable(AgencyStatusText(link.Status())));
    }
    QCOMPARE(Unsent(record), 30);
    AgencyLink link(Quick(record, DeskServer(S("desk_a"))));
    QTRY_VERIFY2_WITH_TIMEOUT(AllSent(link), Told(link).constData(), 10000);
    Pg admin(Env("FAROVIA_TEST_PG_ADMIN"));
    QCOMPARE(admin.Value(S("SELECT count(*) FROM farovia_jobs")).toInt(), 30);
}

// Desk a has an exchange collecting 2200, and desk b has one collecting 1200, so the manager's
// total is 3400. Desk b's login sees only its own 1200.
void TestAgencyStore::allDesksReport_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("desks"); // the desks of the rows it reads, in order
    QTest::addColumn<QString>("collected"); // the exchanges' TWD collected
    QTest::newRow("the manager") << S("manager") << QStringList{S("desk_a"), S("desk_b")}
                                 << S("3400");
    QTest::newRow("a desk") << S("desk_b") << QStringList{S("desk_b")} << S("1200");
}

// "All desks": the report's filters, table (the desk last) and totals over the server's rows, as
// far as the login may read them.
void TestAgencyStore::allDesksReport() {
    // Job(3) and Job(6) are exchanges starting at 08:00:21 and 08:00:42. Job(1) is a void, which
    // the Exchange filter leaves out. Job(9) is moved to 2026-03-01, outside the day.
    REQUIRE_SERVER();
    QFETCH(QString, login);
    QFETCH(QStringList, desks);
    QFETCH(QString, collected);
    TestFolder folder;
    // Desk a: an exchange collecting 2200 and a void; desk b: an exchange collecting 1200, and
    // one of the day before.
    const auto record = [&folder](const QString& name, const QList<JobRow>& rows) {
        WorkStore store;
        store.Open(folder.FilePath(name));
        for (JobRow row : rows)
            store.Insert(row);
        return folder.FilePath(name);
    };
    JobRow exchangeA = Job(3);
    exchangeA.figures.total = S("2200");
    JobRow exchangeB = Job(6);
    exchangeB.figures.total = S("1200");
    JobRow earlier = Job(9);
    earlier.started = earlier.started.addDays(-1);
    const QString recordA = record(S("a.db"), {exchangeA, Job(1)});
    const QString recordB = record(S("b.db"), {exchangeB, earlier});
    {
        AgencyLink a(Quick(recordA, DeskServer(S("desk_a"))));
        AgencyLink b(Quick(recordB, DeskServer(S("desk_b"))));
        QTRY_VERIFY2_WITH_TIMEOUT(AllSent(a) && AllSent(b),
                                  QByteArray(Told(a) + Told(b)).constData(), 10000);
    }
    QSqlError error;
    // The connection is opened under the name "all-desks", which AgencySource and the query below
    // look up. It is closed by name at the end.
    QVERIFY2(OpenAgencyConnection(S("all-desks"), DeskServer(login), 5, &error),
             qPrintable(error.text()));
    {
        // A slow server's statement is given up, not waited for without end.
        QSqlQuery timeout(QSqlDatabase::database(S("all-desks"), false));
        // The connection's statement timeout must read "30s".
        QVERIFY(timeout.exec(S("SHOW statement_timeout")) && timeout.next());
        QCOMPARE(timeout.value(0).toString(), S("30s"));
    }
    const ReportSource source = AgencySource(S("all-desks"));
    const QDate day(2026, 3, 2);
    ReportFilter filter{day, day, JobKind::Exchange, std::nullopt};
    // The header list has one entry per report column plus one for the desk, which is the table's
    // last column.
    QStringList headers(kReportColumns + 1, S("h"));
    const QList<QStringList> table = ReportTable(source, filter, {}, headers);
    // The table is a header row followed by one row per exchange the login can read.
    QCOMPARE(table.size(), desks.size() + 1);
    QStringList read;
    for (const QStringList& row : table.mid(1)) {
        QCOMPARE(row.size(), kReportColumns + 1);
        QCOMPARE(row.at(int(ReportColumn::Kind)), S("exchange"));
        QVERIFY(row.at(int(ReportColumn::Started)).startsWith(S("2026-03-02 08:0")));
        read << row.last();
    }
    QCOMPARE(read, desks);
    // Without a kind filter, the totals for the day still hold one currency. The exchange count
    // equals the number of desks read, so the void and the earlier day are not counted.
    const QList<CurrencyTotals> totals = ReportTotals(source, ReportFilter{day, day, {}, {}});
    QCOMPARE(totals.size(), 1);
    QCOMPARE(totals[0].currency, S("TWD"));
    QCOMPARE(totals[0].collected, collected);
    QCOMPARE(totals[0].exchanges, desks.size());
    // Sorted by the desk, the other way.
    const QList<QStringList> byDesk = ReportTable(source, ReportFilter{day, day.addDays(1), {}, {}},
                                                  {}, headers, kReportColumns, Qt::DescendingOrder);
    QCOMPARE(byDesk.at(1).last(), desks.last());
    CloseAgencyConnection(S("all-desks"));
}

// The test runs with a core application only, whose event loop carries the links' signals and the
// QTRY waits.
QTEST_GUILESS_MAIN(TestAgencyStore)
#include "tst_agencystore.moc"
