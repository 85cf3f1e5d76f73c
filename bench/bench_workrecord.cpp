// The work record's costs (Google Benchmark): one step of a job written to the file (the goal
// is under 1 ms), "Today's work" opened on a day of 50,000 jobs (under 200 ms), and that day
// exported as CSV (under 1 s) and as PDF. The rows are generated here, in a folder of their own.
//
//     build/bench/bench_workrecord
#include "app/uMain.h"
#include "app/uWorkReport.h"
#include "host/HostAccess.h"
#include "workrecord/WorkRecorder.h"
#include "workrecord/WorkStore.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDayOfJobs = 50000;

QString DataFile(const char* name) {
    return QStringLiteral(FAROVIA_DATA_DIR "/") + QLatin1String(name);
}

// A program folder with the shipped settings and a work record of one busy day.
struct BusyDay {
    BusyDay() {
        QFile::copy(DataFile("vardex.ini"), dir.filePath(QStringLiteral("vardex.ini")));
        QFile::copy(DataFile("EN.ini"), dir.filePath(QStringLiteral("EN.ini")));
        WorkStore store;
        store.Open(dir.filePath(QStringLiteral("vardex-work.db")));
        JobRow row;
        row.host = QStringLiteral("terminal");
        for (int i = 0; i < kDayOfJobs; ++i) {
            row.id = 0;
            row.kind = i % 3 == 0 ? JobKind::Exchange : JobKind::Void;
            row.outcome = i % 7 == 0 ? JobOutcome::Refused : JobOutcome::Done;
            row.started = QDateTime(day, QTime(8, 0)).addMSecs(qint64(i) * 700);
            row.ended = row.started.addSecs(30);
            row.recordLocator = QStringLiteral("Q%1").arg(i % 99991, 5, 36, QLatin1Char('0'));
            row.passenger =
                i % 5 == 0 ? QStringLiteral("陳/美華 MS") : QStringLiteral("WANG/CHIENMING MR");
            row.ticket = QString::number(1602400000000LL + i);
            if (row.kind == JobKind::Exchange) {
                row.newTicket = QString::number(1602500000000LL + i);
                row.figures.currency = i % 2 ? QStringLiteral("TWD") : QStringLiteral("HKD");
                row.figures.collected = QString::number(i % 3000);
                row.figures.fee = QStringLiteral("300");
                row.figures.total = QString::number(i % 3000 - 1000);
                row.figures.formsOfPayment = QStringLiteral("CASH$1000, CK$500");
            }
            if (store.Insert(row))
                ++rows;
        }
    }
    int rows = 0;
    QTemporaryDir dir;
    QDate day = QDate::currentDate();
};

BusyDay& Day() {
    static BusyDay day;
    return day;
}

std::unique_ptr<TFmMain> Window() {
    AppContext context;
    context.programFolder = Day().dir.path() + QLatin1Char('/');
    context.host = std::make_unique<NoHost>();
    context.today = Day().day;
    return std::make_unique<TFmMain>(std::move(context));
}

// One step of a running job written again (the row updated in its own transaction).
void BM_RecordStep(benchmark::State& state) {
    QTemporaryDir dir;
    WorkStore store;
    store.Open(dir.filePath(QStringLiteral("vardex-work.db")));
    StoreRecorder recorder(store, QStringLiteral("training"), {}, {});
    RecordedJob job(recorder, JobKind::Exchange);
    job.Row().ticket = QStringLiteral("1602401384756");
    job.Begin();
    bool filed = false;
    for (auto _ : state) {
        job.Step(filed ? JobStep::kFareSaved : JobStep::kFareFiled);
        filed = !filed;
    }
    state.SetLabel("goal: under 1 ms");
}
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMicrosecond);

// A job from its start to its end: three writes.
void BM_RecordJob(benchmark::State& state) {
    QTemporaryDir dir;
    WorkStore store;
    store.Open(dir.filePath(QStringLiteral("vardex-work.db")));
    StoreRecorder recorder(store, QStringLiteral("training"), {}, {});
    for (auto _ : state) {
        RecordedJob job(recorder, JobKind::Void);
        job.Row().ticket = QStringLiteral("1602401384756");
        job.Begin();
        job.Step(JobStep::kVoidAsked);
        job.End(JobOutcome::Done);
    }
}
BENCHMARK(BM_RecordJob)->Unit(benchmark::kMicrosecond);

// "Today's work" opened on the busy day: built, its first screen of rows fetched and totalled.
void BM_OpenTodaysWork(benchmark::State& state) {
    auto main = Window();
    for (auto _ : state) {
        TFmWorkReport report(*main, main->WorkRecordStore());
        report.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(report.tbJobs->model()->rowCount());
    }
    state.counters["rows"] = Day().rows;
    state.SetLabel("50,000 jobs; goal: under 200 ms");
}
BENCHMARK(BM_OpenTodaysWork)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportCsv(benchmark::State& state) {
    auto main = Window();
    TFmWorkReport report(*main, main->WorkRecordStore());
    const QString path = Day().dir.filePath(QStringLiteral("day.csv"));
    for (auto _ : state) {
        QString error;
        if (!report.ExportCsv(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows"] = double(report.Table().size() - 1);
    state.SetLabel("50,000 jobs; goal: under 1 s");
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportPdf(benchmark::State& state) {
    auto main = Window();
    TFmWorkReport report(*main, main->WorkRecordStore());
    const QString path = Day().dir.filePath(QStringLiteral("day.pdf"));
    for (auto _ : state) {
        QString error;
        if (!report.ExportPdf(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.SetLabel("50,000 jobs");
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Day(); // the rows are made before any time is taken
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
