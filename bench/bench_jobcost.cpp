// What a job costs the program beside the host: runs the demo booking's ticket load and a void
// of one of its tickets against the training host answering every call after a fixed delay
// (100 ms unless given as the first argument), and prints the calls the host answered, the wall
// time, the calls times the delay, and the program's own time beyond that. A live host takes a
// fraction of a second to a second per entry; the program's share should stay under 1 % of a
// job's time.
//
// The conversation runs as in the program: the window side turns the event loop between lines
// (with nothing to draw here). The training host's own work beyond its delay (building its
// screens, waking from the sleep) is counted as the program's, so the figure errs high.

#include "host/HostConversation.h"
#include "host/PnrQuery.h"
#include "host/TicketLoad.h"
#include "host/training/TrainingHost.h"
#include "void/VoidTicket.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kDefaultDelayMs = 100;
constexpr double kGoalPercent = 1.0;

const QString kScenario = QStringLiteral(FAROVIA_SCENARIO_DIR "/demo.json");
// The demo booking's tickets the load lists (the void one left out).
const QStringList kListedTickets = {QStringLiteral("1602401384756"),
                                    QStringLiteral("1602401384757"),
                                    QStringLiteral("1602401384759")};
// Issued today, every coupon open, voided by "TRV/".
const QString kTicketToVoid = QStringLiteral("1602401384756");
const QString kQueryLabel = QStringLiteral("(structured query)");

// The window side of the conversation with no window: the log is counted, the event loop turns.
class EventLoopUi final : public HostUi {
  public:
    void LogLine(const QString&) override { ++logLines; }
    void ShowEntry(const QString&) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void ShowSignInError() override { ++signInBoxes; }

    int logLines = 0;
    int signInBoxes = 0;
};

// The training host with a record of the calls it answered (entries and structured queries,
// each of which takes the answer delay) and of the time spent inside any of its calls.
class CountingHost final : public HostAccess {
  public:
    explicit CountingHost(std::unique_ptr<TrainingHost> host) : host_(std::move(host)) {}

    void MakeEntry(const QString& entry) override {
        answered.append(UnwrapFormat(entry));
        Timed([&] { host_->MakeEntry(entry); });
    }
    int NumResponseLines() override {
        int count = 0;
        Timed([&] { count = host_->NumResponseLines(); });
        return count;
    }
    QString ResponseLine(int index) override {
        QString line;
        Timed([&] { line = host_->ResponseLine(index); });
        return line;
    }
    QString ExecuteXMLQuery(const QString& request, const QString& applicationHeader) override {
        answered.append(kQueryLabel);
        QString response;
        Timed([&] { response = host_->ExecuteXMLQuery(request, applicationHeader); });
        return response;
    }
    QString TrainingLabel() const override { return host_->TrainingLabel(); }

    QStringList answered;
    qint64 insideNs = 0;

  private:
    // The time is added even when the call raises HostError.
    template <typename Call> void Timed(Call&& call) {
        QElapsedTimer timer;
        timer.start();
        struct AddTime {
            QElapsedTimer& timer;
            qint64& total;
            ~AddTime() { total += timer.nsecsElapsed(); }
        } add{timer, insideNs};
        call();
    }

    std::unique_ptr<TrainingHost> host_;
};

struct JobFigures {
    QStringList answered;
    qint64 wallNs = 0;
    qint64 hostNs = 0; // inside the host's calls, delays included
    QString failure;   // the job did not do what it should
};

// Runs one job on a fresh demo booking. The host is loaded before the clock starts, as the
// program loads it once at start-up.
JobFigures RunJob(int delayMs, const std::function<QString(HostConversation&)>& job) {
    JobFigures figures;
    std::unique_ptr<TrainingHost> training;
    try {
        training = TrainingHost::FromFile(kScenario, QDate::currentDate());
    } catch (const HostError& e) {
        figures.failure = e.message();
        return figures;
    }
    training->SetAnswerDelay(delayMs);
    auto counting = std::make_unique<CountingHost>(std::move(training));
    CountingHost& host = *counting;
    EventLoopUi ui;
    HostConversation conversation(ui);
    conversation.SetHost(std::move(counting));

    QElapsedTimer wall;
    wall.start();
    figures.failure = job(conversation);
    figures.wallNs = wall.nsecsElapsed();
    figures.answered = host.answered;
    figures.hostNs = host.insideNs;
    if (figures.failure.isEmpty() && ui.signInBoxes > 0)
        figures.failure = QStringLiteral("the host asked to sign in");
    return figures;
}

QString LoadJob(HostConversation& conversation) {
    const TicketLoad load = LoadTickets(conversation);
    if (load.pnr.outcome != CurrentPnr::Outcome::Found)
        return QStringLiteral("the booking query found no booking");
    QStringList numbers;
    for (const TicketEntry& ticket : load.tickets)
        numbers.append(ticket.number);
    if (numbers != kListedTickets)
        return QStringLiteral("tickets listed: %1, expected %2")
            .arg(numbers.join(u' '), kListedTickets.join(u' '));
    return {};
}

QString VoidJob(HostConversation& conversation) {
    const QString response = VoidTicket(conversation, kTicketToVoid);
    if (!IsVoidConfirmed(response))
        return QStringLiteral("the host did not void %1: %2")
            .arg(kTicketToVoid, response.simplified());
    return {};
}

double Ms(qint64 ns) {
    return double(ns) / 1e6;
}

// Prints the job's figures; true when the program's share met the goal.
bool Report(const char* title, const JobFigures& f, int delayMs) {
    std::printf("\n%s\n", title);
    if (!f.failure.isEmpty()) {
        std::printf("  FAILED: %s\n", qPrintable(f.failure));
        return false;
    }
    const qint64 queries = f.answered.count(kQueryLabel);
    const qint64 calls = f.answered.size();
    const qint64 delaysNs = calls * qint64(delayMs) * 1000000;
    const qint64 ownNs = f.wallNs - delaysNs;
    const double percent = f.wallNs > 0 ? 100.0 * double(ownNs) / double(f.wallNs) : 0.0;
    const bool met = percent < kGoalPercent;
    std::printf("  calls answered:     %lld (entries %lld, structured queries %lld)\n",
                static_cast<long long>(calls), static_cast<long long>(calls - queries),
                static_cast<long long>(queries));
    std::printf("                      %s\n", qPrintable(f.answered.join(QStringLiteral(", "))));
    std::printf("  wall time:          %10.3f ms\n", Ms(f.wallNs));
    std::printf("  calls x delay:      %10.3f ms (%lld x %d ms)\n", Ms(delaysNs),
                static_cast<long long>(calls), delayMs);
    std::printf("  program's own time: %10.3f ms = %.3f %% of the wall time\n", Ms(ownNs), percent);
    std::printf("    in the training host beyond its delay (its screens, waking from its "
                "sleep): %.3f ms\n",
                Ms(f.hostNs - delaysNs));
    std::printf("    in the conversation and the job: %.3f ms\n", Ms(f.wallNs - f.hostNs));
    std::printf("  goal: under %.0f %% of the wall time: %s\n", kGoalPercent,
                met ? "met" : "NOT met");
    return met;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int delayMs = kDefaultDelayMs;
    if (argc > 1) {
        bool ok = false;
        delayMs = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (!ok || delayMs < 0) {
            std::fprintf(stderr, "usage: %s [milliseconds per answered call, default %d]\n",
                         argv[0], kDefaultDelayMs);
            return 2;
        }
    }
    std::printf("Job cost on the training host (demo.json), %d ms per answered call\n", delayMs);

    const JobFigures load = RunJob(delayMs, LoadJob);
    const bool loadMet = Report("Ticket load of the booking (LoadTickets)", load, delayMs);
    const JobFigures voided = RunJob(delayMs, VoidJob);
    const QString voidTitle = QStringLiteral("Void of ticket %1 (VoidTicket)").arg(kTicketToVoid);
    const bool voidMet = Report(qPrintable(voidTitle), voided, delayMs);

    if (!load.failure.isEmpty() || !voided.failure.isEmpty())
        return 1;
    std::printf("\nBoth jobs under %.0f %%: %s\n", kGoalPercent, loadMet && voidMet ? "yes" : "no");
    return 0;
}
