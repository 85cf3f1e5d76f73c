// The agency store against a local PostgreSQL server (Google Benchmark): a desk's backlog of
// 10,000 jobs sent after an outage (the goal is under 5 s), 100 desks sending a day of 200 jobs
// each at once, and the "All desks" query of a day of 100 desks x 200 jobs (under 300 ms), on a
// table that also holds 30 earlier such days.
//
//     d=$(mktemp -d); scripts/pg-test-server start $d; set -a; . $d/env; set +a
//     build/bench/bench_agency
//     scripts/pg-test-server destroy $d
#include "agency/AgencySender.h"
#include "workrecord/WorkStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <memory>

namespace {

constexpr int kBacklog = 10000;
constexpr int kDesks = 100;
constexpr int kJobsPerDesk = 200;
const QDate kDay(2026, 3, 2);

QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

QSqlDatabase Connect(const QString& name, const QString& connection) {
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isOpen()) {
        db.setConnectOptions(connection);
        if (!db.open())
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
    }
    return db;
}

QSqlDatabase Admin() {
    return Connect(QStringLiteral("bench-admin"), Env("FAROVIA_TEST_PG_ADMIN"));
}

bool Run(const QString& statement) {
    QSqlQuery query(Admin());
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
    return false;
}

JobRow Job(int n) {
    JobRow row;
    row.kind = n % 3 == 0 ? JobKind::Exchange : JobKind::Void;
    row.started = QDateTime(kDay, QTime(8, 0)).addMSecs(qint64(n) * 2100);
    row.ended = row.started.addSecs(30);
    row.host = QStringLiteral("terminal");
    row.recordLocator = QStringLiteral("Q%1").arg(n % 99991, 5, 36, QLatin1Char('0'));
    row.passenger = QStringLiteral("WANG/CHIENMING MR");
    row.ticket = QString::number(1602400000000LL + n);
    row.outcome = JobOutcome::Done;
    if (row.kind == JobKind::Exchange) {
        row.figures.currency = QStringLiteral("TWD");
        row.figures.total = QString::number(n % 3000 - 1000);
        row.figures.fee = QStringLiteral("300");
    }
    return row;
}

QString RecordOf(const QTemporaryDir& dir, const QString& name, int jobs) {
    const QString path = dir.filePath(name);
    WorkStore store;
    store.Open(path);
    for (int n = 0; n < jobs; ++n) {
        JobRow row = Job(n);
        store.Insert(row);
    }
    return path;
}

void Unsend(const QString& record) {
    WorkStore store;
    store.Open(record);
    QSqlQuery query(store.Database());
    query.exec(QStringLiteral("UPDATE jobs SET sent_revision = 0"));
}

AgencyOptions Options(const QString& record, const QString& user) {
    AgencyOptions options;
    options.workRecordPath = record;
    options.server = Env("FAROVIA_TEST_PG") + QStringLiteral(" user=") + user;
    options.poll = std::chrono::hours(1);
    return options;
}

// One desk's backlog after an outage: every row sent, in batches, on the desk's sender (run
// here on the benchmark's thread, as it runs on its own in the program).
void BM_DeskBacklogSent(benchmark::State& state) {
    if (Env("FAROVIA_TEST_PG").isEmpty()) {
        state.SkipWithError("FAROVIA_TEST_PG is not set (scripts/pg-test-server)");
        return;
    }
    QTemporaryDir dir;
    const QString record = RecordOf(dir, QStringLiteral("desk.db"), kBacklog);
    for (auto _ : state) {
        state.PauseTiming();
        Run(QStringLiteral("TRUNCATE farovia_jobs"));
        Unsend(record);
        AgencyOptions options = Options(record, QStringLiteral("desk_a"));
        options.batchSize = int(state.range(0));
        AgencySender sender(options);
        QObject::connect(&sender, &AgencySender::Logged, [](const QString& line) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
        });
        state.ResumeTiming();
        sender.Start(); // returns once the record has nothing left to send
        state.PauseTiming();
        QSqlQuery count(Admin());
        count.exec(QStringLiteral("SELECT count(*) FROM farovia_jobs"));
        if (!count.next() || count.value(0).toInt() != kBacklog) {
            state.SkipWithError("not every row arrived");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = kBacklog;
}
// The batch size of the program (200), and larger ones.
BENCHMARK(BM_DeskBacklogSent)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The desks of the benchmark: logins of their own, with random passwords in a password file of
// the benchmark's.
QString MakeDesks(const QTemporaryDir& dir) {
    const QString passfile = dir.filePath(QStringLiteral("pgpass"));
    QFile file(passfile);
    file.open(QIODevice::WriteOnly);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString base = Env("FAROVIA_TEST_PG");
    const QString port = base.section(QStringLiteral("port="), 1).section(QLatin1Char(' '), 0, 0);
    for (int desk = 0; desk < kDesks; ++desk) {
        const QString role = QStringLiteral("bench_desk_%1").arg(desk);
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        // Names of ours; the password is a random hex string made here.
        Run(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        Run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE farovia_desk")
                .arg(role, password));
        file.write(
            QStringLiteral("localhost:%1:farovia:%2:%3\n").arg(port, role, password).toUtf8());
    }
    return passfile;
}

// 100 desks at once, each with a day of 200 jobs to send: until every row has arrived.
void BM_HundredDesksAtOnce(benchmark::State& state) {
    if (Env("FAROVIA_TEST_PG").isEmpty()) {
        state.SkipWithError("FAROVIA_TEST_PG is not set (scripts/pg-test-server)");
        return;
    }
    QTemporaryDir dir;
    const QString passfile = MakeDesks(dir);
    QStringList records;
    for (int desk = 0; desk < kDesks; ++desk)
        records << RecordOf(dir, QStringLiteral("desk-%1.db").arg(desk), kJobsPerDesk);
    for (auto _ : state) {
        state.PauseTiming();
        Run(QStringLiteral("TRUNCATE farovia_jobs"));
        for (const QString& record : records)
            Unsend(record);
        state.ResumeTiming();
        std::list<AgencyLink> links;
        for (int desk = 0; desk < kDesks; ++desk) {
            AgencyOptions options =
                Options(records.at(desk), QStringLiteral("bench_desk_%1").arg(desk));
            options.server += QStringLiteral(" passfile=") + passfile;
            links.emplace_back(options);
        }
        for (bool done = false; !done;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            done = true;
            for (const AgencyLink& link : links)
                done = done && link.Status().state == AgencyStatus::State::Sending &&
                       link.Status().waiting == 0;
        }
    }
    state.counters["rows"] = kDesks * kJobsPerDesk;
    for (int desk = 0; desk < kDesks; ++desk) {
        Run(QStringLiteral("DROP OWNED BY bench_desk_%1").arg(desk));
        Run(QStringLiteral("DROP ROLE bench_desk_%1").arg(desk));
    }
}
BENCHMARK(BM_HundredDesksAtOnce)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// "All desks" for one day of 100 desks x 200 jobs, read whole by the manager, on a table that
// holds 31 such days.
void BM_AllDesksDay(benchmark::State& state) {
    if (Env("FAROVIA_TEST_PG").isEmpty()) {
        state.SkipWithError("FAROVIA_TEST_PG is not set (scripts/pg-test-server)");
        return;
    }
    Run(QStringLiteral("TRUNCATE farovia_jobs"));
    // The days are made by the server itself: generated rows, as many as the desks would send.
    Run(QStringLiteral(
        "INSERT INTO farovia_jobs (job_id, desk, revision, kind, day, started, ended, host, "
        "record_locator, passenger, ticket, outcome, currency, total, fee) "
        "SELECT gen_random_uuid(), 'desk_' || d, 1, CASE WHEN j % 3 = 0 THEN 'exchange' ELSE "
        "'void' END, DATE '2026-03-02' - n, TIMESTAMP '2026-03-02 08:00' - n * INTERVAL '1 day' "
        "+ j * INTERVAL '2 min', '', 'terminal', 'Q' || j, 'WANG/CHIENMING MR', "
        "(1602400000000 + j)::text, 'done', 'TWD', (j % 3000 - 1000)::text, '300' "
        "FROM generate_series(0, 30) n, generate_series(1, 100) d, generate_series(1, 200) j"));
    Run(QStringLiteral("ANALYZE farovia_jobs"));
    QSqlDatabase manager = Connect(QStringLiteral("bench-manager"),
                                   Env("FAROVIA_TEST_PG") + QStringLiteral(" user=manager"));
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(manager);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral(
            "SELECT desk, started, kind, outcome, record_locator, passenger, ticket, new_ticket, "
            "coupons, currency, collected, refunded, taxes_collected, taxes_refunded, fee, total, "
            "forms_of_payment, step, host_line, host FROM farovia_jobs WHERE day >= ? AND day <= "
            "? ORDER BY started, desk, job_id"));
        query.addBindValue(kDay.toString(Qt::ISODate));
        query.addBindValue(kDay.toString(Qt::ISODate));
        query.exec();
        rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(0));
            ++rows;
        }
    }
    if (rows != kDesks * kJobsPerDesk)
        state.SkipWithError("the day does not hold 100 x 200 rows");
    state.counters["rows"] = rows;
    Run(QStringLiteral("TRUNCATE farovia_jobs"));
}
BENCHMARK(BM_AllDesksDay)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
