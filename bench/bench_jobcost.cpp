// What a job costs the program beside the host: runs the demo booking's ticket load, a void of
// one of its tickets and a whole exchange (worksheet, filing, confirmation, result view) against
// the training host answering every call after a fixed delay (100 ms unless given as the first
// argument), and prints the calls the host answered, the wall time, the calls times the delay,
// and the program's own time beyond that. A live host takes a fraction of a second to a second
// per entry; the program's share should stay under 1 % of a job's time, and each dialog of the
// exchange should be on screen, read, within 50 ms of the click that opens it beyond the host's
// answers.
//
// The conversation runs as in the program: the window side turns the event loop between lines.
// The training host's own work beyond its delay (building its screens, waking from the sleep) is
// counted as the program's, so the figures err high.
//
// The exchange runs in the main window on the offscreen platform, its dialogs built and shown
// as in the program and worked by a script through their buttons and fields by object name,
// their boxes answered by the script; each dialog's own timer runs.

#include "ScriptedPrompts.h"
#include "TestWindow.h"
#include "app/uMain.h"
#include "core/CardMask.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "host/HostConversation.h"
#include "host/PnrQuery.h"
#include "host/TicketLoad.h"
#include "host/training/TrainingHost.h"
#include "void/VoidTicket.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kDefaultDelayMs = 100;
constexpr double kGoalPercent = 1.0;
constexpr double kDialogGoalMs = 50.0;

const QString kScenario = QStringLiteral(FAROVIA_SCENARIO_DIR "/demo.json");
// The demo booking's tickets the load lists (the void one left out).
const QStringList kListedTickets = {QStringLiteral("1602401384756"),
                                    QStringLiteral("1602401384757"),
                                    QStringLiteral("1602401384759")};
// Issued today, every coupon open, voided by "TRV/".
const QString kTicketToVoid = QStringLiteral("1602401384756");
const QString kQueryLabel = QStringLiteral("(structured query)");

// The exchange: a Taiwan desk (the shipped settings) moves the return of ticket 6952401470910 to
// a later flight in a higher class; the 2500 to collect is paid in cash and by card (Multi FOP),
// and the host issues ticket 6952401470999.
const QString kExchangeScenario = QStringLiteral(FAROVIA_SCENARIO_DIR "/exchange-twofop.json");
const QString kOldTicket = QStringLiteral("6952401470910");
const QString kNewTicket = QStringLiteral("6952401470999");
const QString kExchangeScreen = QStringLiteral("*EX **TICKET FOR**: WANG/CHIENMING MR");
const QStringList kPayments = {QStringLiteral("CASH$1000"),
                               QStringLiteral("CCVI4111111111111111/D1230$1500")};
// The dialogs of the chain, by object name.
const QStringList kExchangeDialogs = {QStringLiteral("FmExchange"),
                                      QStringLiteral("FmExchageConfirm"),
                                      QStringLiteral("FmExchageConfirmR")};
// A dialog's first load waits at most this long for its timer.
constexpr int kLoadTimeoutMs = 60000;

// The entries the exchange sends from its first exchange screen on: the preview and "IR", the
// screen again and submitted with the collection's forms of payment, received and ended; the
// result view reads the exchange and the collection and ignores; the booking is loaded again.
// The exchange screens the program sends back are compared by their start.
QStringList ExpectedFromTheExchangeScreen() {
    const QString open = QStringLiteral("TMU1FEX") + kOldTicket;
    return {open,
            kExchangeScreen,
            QStringLiteral("IR"),
            open,
            kExchangeScreen,
            QStringLiteral("*MR TOTAL ADD COLLECT TWD 2500 /F;") + kPayments[0] +
                QStringLiteral(" /F;") + kPayments[1],
            QStringLiteral("R.P"),
            QStringLiteral("ER"),
            QStringLiteral("*EX1/1"),
            QStringLiteral("*MR1/1"),
            QStringLiteral("IR"),
            QStringLiteral("*HTE"),
            kQueryLabel,
            QStringLiteral("*R"),
            QStringLiteral("*HTE"),
            QStringLiteral("*TE/") + kOldTicket,
            QStringLiteral("*TE/") + kNewTicket,
            QStringLiteral("*TE/") + kOldTicket};
}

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

    // The training host itself, for its answer delay.
    TrainingHost& Training() { return *host_; }
    // Forgets the calls so far: the job starts.
    void Restart() {
        answered.clear();
        insideNs = 0;
    }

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

// The processor time the calling thread has used; -1 where the system does not tell. Beside the
// wall time it shows the program's work apart from its waits (for the disk, for a processor
// shared with other programs).
qint64 ThreadCpuNs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return -1;
}

// A moment of a job: the wall time since its start, the calls the host had answered by then and
// the processor time of the thread that runs the job.
struct Moment {
    qint64 ns = -1;
    qsizetype calls = 0;
    qint64 cpuNs = -1;
    bool Taken() const { return ns >= 0; }
};

// One step of the exchange from the agent's click to its outcome on screen. A dialog that loads
// on its own timer after it is shown has the moment it is on screen and the moment its timer
// fired between.
struct ExchangeStep {
    QString title = {};
    bool dialog = false; // a dialog of the chain opened: the dialog goal applies
    Moment click = {}, shown = {}, fired = {}, done = {};
};

struct JobFigures {
    QStringList answered;
    qint64 wallNs = 0;
    qint64 hostNs = 0;   // inside the host's calls, delays included
    qint64 pausesNs = 0; // the dialogs' waits for their timers before their first load
    qint64 cpuNs = -1;   // processor time of the job's thread
    QList<ExchangeStep> steps;
    QString failure; // the job did not do what it should
};

// Loads the scenario's booking into the training host; the delay is set when the job starts.
std::unique_ptr<CountingHost> LoadHost(const QString& scenario, QString& failure) {
    try {
        return std::make_unique<CountingHost>(
            TrainingHost::FromFile(scenario, QDate::currentDate()));
    } catch (const HostError& e) {
        failure = e.message();
        return nullptr;
    }
}

// Runs one job on a fresh demo booking. The host is loaded before the clock starts, as the
// program loads it once at start-up.
JobFigures RunJob(int delayMs, const std::function<QString(HostConversation&)>& job) {
    JobFigures figures;
    std::unique_ptr<CountingHost> counting = LoadHost(kScenario, figures.failure);
    if (!counting)
        return figures;
    counting->Training().SetAnswerDelay(delayMs);
    CountingHost& host = *counting;
    EventLoopUi ui;
    HostConversation conversation(ui);
    conversation.SetHost(std::move(counting));

    QElapsedTimer wall;
    const qint64 cpuStart = ThreadCpuNs();
    wall.start();
    figures.failure = job(conversation);
    figures.wallNs = wall.nsecsElapsed();
    if (cpuStart >= 0)
        figures.cpuNs = ThreadCpuNs() - cpuStart;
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

// Notes the moment a dialog's load timer fires, before the dialog's own handler runs.
class TimerWatch final : public QObject {
  public:
    explicit TimerWatch(std::function<void()> fired) : fired_(std::move(fired)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer && fired_) {
            fired_();
            fired_ = nullptr;
        }
        return false;
    }

  private:
    std::function<void()> fired_;
};

// Turns the event loop until `done` holds; false when it does not within the timeout. Each
// dialog's own timer wakes the loop when it fires.
bool WaitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kLoadTimeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(kLoadTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A control of a dialog by its object name; noted as missing when the dialog has none.
template <typename Control> Control* Find(QDialog& dialog, const char* name, QStringList& missing) {
    auto* control = dialog.findChild<Control*>(QLatin1String(name));
    if (!control)
        missing << dialog.objectName() + QLatin1Char('.') + QLatin1String(name);
    return control;
}

// The entries from the first exchange screen requested on, compared with what the exchange
// should send; empty when they agree.
QString CheckExchangeEntries(const QStringList& answered) {
    const QStringList expected = ExpectedFromTheExchangeScreen();
    const qsizetype at = answered.indexOf(expected.first());
    const QStringList sent = answered.mid(at < 0 ? answered.size() : at);
    bool same = sent.size() == expected.size();
    for (qsizetype i = 0; same && i < sent.size(); ++i) {
        same = expected[i] == kExchangeScreen ? sent[i].startsWith(kExchangeScreen)
                                              : sent[i].simplified() == expected[i];
    }
    if (same)
        return {};
    QStringList shown;
    for (const QString& entry : sent)
        shown << MaskCardNumbers(entry).left(kExchangeScreen.size()).simplified();
    return QStringLiteral("the entries from the exchange screen on were: %1").arg(shown.join(u','));
}

// The whole exchange in the main window, from its Exchange button to the booking loaded again:
// the worksheet opens on the old ticket, the agent picks filed fare 1 and issues it; the
// confirmation loads and previews the exchange screen, the agent gives the forms of payment and
// confirms; the result view reads the exchange and the agent stays in the program.
JobFigures RunExchange(int delayMs) {
    JobFigures figures;
    std::unique_ptr<CountingHost> counting = LoadHost(kExchangeScenario, figures.failure);
    if (!counting)
        return figures;
    CountingHost& host = *counting;
    TestWindow window(std::move(counting), {}, {});
    TFmMain& main = *window.main;
    ScriptedPrompts& prompts = window.prompts;

    // Before the clock: the program started (the main window shown, the booking loaded on its
    // timer) and the old ticket picked, as the agent has it.
    main.show();
    if (!WaitFor([&] { return !main.Tickets().isEmpty(); })) {
        figures.failure = QStringLiteral("the main window loaded no booking");
        return figures;
    }
    const QList<TicketEntry> listed = main.Tickets();
    const auto old = std::find_if(listed.begin(), listed.end(),
                                  [](const TicketEntry& t) { return t.number == kOldTicket; });
    if (old == listed.end()) {
        figures.failure = QStringLiteral("the booking does not list ticket ") + kOldTicket;
        return figures;
    }
    main.SelectTicket(int(old - listed.begin()));
    main.cbTicketsChange();
    auto* exchangeButton = main.findChild<QPushButton*>(QStringLiteral("BtnExchange"));
    if (!exchangeButton) {
        figures.failure = QStringLiteral("the main window has no BtnExchange");
        return figures;
    }

    QElapsedTimer wall;
    const auto now = [&] {
        return Moment{wall.nsecsElapsed(), host.answered.size(), ThreadCpuNs()};
    };
    figures.steps = {
        {.title = QStringLiteral("Exchange button -> worksheet shown, old ticket and fares read"),
         .dialog = true},
        {.title = QStringLiteral("fare 1 picked -> its screens read, taxes compared")},
        {.title = QStringLiteral("Issue (the filing) -> confirmation shown, previewed"),
         .dialog = true},
        {.title = QStringLiteral("OK (the submission) -> result view shown, read"), .dialog = true},
        {.title = QStringLiteral("result view OK -> booking loaded again")}};
    ExchangeStep& open = figures.steps[0];
    ExchangeStep& pick = figures.steps[1];
    ExchangeStep& issue = figures.steps[2];
    ExchangeStep& submit = figures.steps[3];
    ExchangeStep& finish = figures.steps[4];
    QStringList missing;
    QString failure;
    QString newTicket;

    // A dialog loading on its own timer: the moment the timer fires, and the load awaited.
    const auto awaitLoad = [&](QDialog& d, ExchangeStep& step, const std::function<bool()>& done) {
        TimerWatch watch([&] { step.fired = now(); });
        if (auto* timer = Find<QTimer>(d, "Timer1", missing))
            timer->installEventFilter(&watch);
        if (!WaitFor(done))
            failure = d.objectName() + QStringLiteral(" did not load");
        step.done = now();
        if (!step.fired.Taken()) // loaded without its timer
            step.fired = step.shown;
    };

    prompts.dialogs << [&](QDialog& d) {
        open.shown = open.done = now();
        auto* fare = Find<QComboBox>(d, "cbFare", missing);
        auto* agree = Find<QCheckBox>(d, "cbAgree", missing);
        auto* issueButton = Find<QPushButton>(d, "BtnOk1", missing);
        if (!fare || !agree || !issueButton || fare->count() == 0) {
            if (fare && fare->count() == 0)
                failure = QStringLiteral("the worksheet lists no filed fare");
            d.reject();
            return;
        }
        pick.click = now();
        fare->setCurrentIndex(0);
        emit fare->activated(0);
        pick.shown = pick.done = now();
        agree->click();
        issue.click = now();
        issueButton->click();
    };
    prompts.dialogs << [&](QDialog& d) {
        issue.shown = now();
        auto& confirmation = static_cast<TFmExchangeConfirm&>(d);
        awaitLoad(d, issue, [&] { return confirmation.ScreenLoaded() && !confirmation.Busy(); });
        auto* multiFop = Find<QCheckBox>(d, "Chk_FOP", missing);
        auto* fop1 = Find<QLineEdit>(d, "edFOP1", missing);
        auto* fop2 = Find<QLineEdit>(d, "edFOP2", missing);
        auto* ok = Find<QPushButton>(d, "BtnOk", missing);
        if (!failure.isEmpty() || !multiFop || !fop1 || !fop2 || !ok) {
            d.reject();
            return;
        }
        if (!multiFop->isChecked())
            multiFop->click();
        fop1->setText(kPayments[0]);
        fop2->setText(kPayments[1]);
        submit.click = now();
        ok->click();
        if (d.isVisible()) {
            failure = QStringLiteral("the confirmation stayed open after OK");
            d.reject();
        }
    };
    prompts.dialogs << [&](QDialog& d) {
        submit.shown = now();
        auto& view = static_cast<TFmExchangeResultView&>(d);
        awaitLoad(d, submit, [&] { return !view.NewTicket().isEmpty(); });
        newTicket = view.NewTicket();
        auto* ok = Find<QPushButton>(d, "BtnOK", missing);
        if (!ok) {
            d.reject();
            return;
        }
        finish.click = now();
        ok->click();
    };
    prompts.answers << false; // stay in the program: the booking is loaded again

    host.Training().SetAnswerDelay(delayMs);
    host.Restart();
    wall.start();
    open.click = now();
    exchangeButton->click();
    finish.shown = finish.done = now();
    figures.wallNs = finish.done.ns;
    if (open.click.cpuNs >= 0)
        figures.cpuNs = finish.done.cpuNs - open.click.cpuNs;
    figures.answered = host.answered;
    figures.hostNs = host.insideNs;
    for (const ExchangeStep* step : {&issue, &submit})
        figures.pausesNs += std::max<qint64>(0, step->fired.ns - step->shown.ns);

    // What the exchange should have done.
    QStringList faults;
    if (!missing.isEmpty())
        faults << QStringLiteral("no control ") + missing.join(QStringLiteral(", "));
    if (!failure.isEmpty())
        faults << failure;
    if (!prompts.unscripted.isEmpty())
        faults << QStringLiteral("unanswered: ") + prompts.unscripted.join(QStringLiteral(" | "));
    const QStringList dialogs = prompts.Texts(QStringLiteral("Dialog"));
    if (dialogs != kExchangeDialogs)
        faults << QStringLiteral("dialogs shown: ") + dialogs.join(u' ');
    const QStringList errors = prompts.Texts(QStringLiteral("Error"));
    if (!errors.isEmpty())
        faults << QStringLiteral("errors shown: ") +
                      MaskCardNumbers(errors.join(QStringLiteral(" | "))).simplified();
    if (const QString entries = CheckExchangeEntries(figures.answered); !entries.isEmpty())
        faults << entries;
    if (newTicket != kNewTicket)
        faults << QStringLiteral("the result view found new ticket \"%1\", expected %2")
                      .arg(newTicket, kNewTicket);
    QStringList numbers;
    for (const TicketEntry& ticket : main.Tickets())
        numbers << ticket.number;
    if (numbers != QStringList{kOldTicket, kNewTicket})
        faults << QStringLiteral("tickets listed afterwards: ") + numbers.join(u' ');
    figures.failure = faults.join(QStringLiteral("; "));
    return figures;
}

double Ms(qint64 ns) {
    return double(ns) / 1e6;
}

// The calls as the report lists them: each entry's start, card numbers masked, wrapped.
QString CallList(const QStringList& answered) {
    constexpr qsizetype kShown = 40;
    constexpr qsizetype kWidth = 76;
    QStringList lines{QString()};
    for (const QString& call : answered) {
        QString brief = MaskCardNumbers(call).simplified();
        if (brief.size() > kShown)
            brief = brief.left(kShown) + QStringLiteral("...");
        if (!lines.last().isEmpty() && lines.last().size() + brief.size() + 2 > kWidth) {
            lines.last() += QLatin1Char(',');
            lines << QString();
        }
        if (!lines.last().isEmpty())
            lines.last() += QStringLiteral(", ");
        lines.last() += brief;
    }
    return lines.join(QStringLiteral("\n                      "));
}

// The program's time between two moments: the wall time less the host's delays and a pause.
qint64 OwnNs(const Moment& from, const Moment& to, int delayMs, qint64 pauseNs = 0) {
    return to.ns - from.ns - (to.calls - from.calls) * qint64(delayMs) * 1000000 - pauseNs;
}

// Prints the exchange's steps; true when each dialog met its goal.
bool ReportSteps(const QList<ExchangeStep>& steps, int delayMs) {
    bool met = true;
    std::printf("  from each click to its outcome on screen, beyond the host's answers:\n");
    for (const ExchangeStep& s : steps) {
        const qint64 pauseNs = s.fired.Taken() ? s.fired.ns - s.shown.ns : 0;
        const qint64 ownNs = OwnNs(s.click, s.done, delayMs, pauseNs);
        std::printf("    %s\n", qPrintable(s.title));
        std::printf("      wall %.3f ms, %lld calls; program %.3f ms", Ms(s.done.ns - s.click.ns),
                    static_cast<long long>(s.done.calls - s.click.calls), Ms(ownNs));
        if (s.click.cpuNs >= 0)
            std::printf(" (processor %.3f ms)", Ms(s.done.cpuNs - s.click.cpuNs));
        if (s.dialog) {
            const bool dialogMet = Ms(ownNs) < kDialogGoalMs;
            met = met && dialogMet;
            std::printf("; goal under %.0f ms: %s", kDialogGoalMs, dialogMet ? "met" : "NOT met");
        }
        std::printf("\n");
        if (s.fired.Taken()) {
            std::printf(
                "      to the dialog on screen %.3f ms (%lld calls), its timer %.3f ms, its "
                "load %.3f ms (%lld calls)\n",
                Ms(OwnNs(s.click, s.shown, delayMs)),
                static_cast<long long>(s.shown.calls - s.click.calls), Ms(pauseNs),
                Ms(OwnNs(s.fired, s.done, delayMs)),
                static_cast<long long>(s.done.calls - s.fired.calls));
        }
    }
    return met;
}

// Prints the job's figures; true when the program's share (and each dialog of an exchange) met
// its goal.
bool Report(const char* title, const JobFigures& f, int delayMs) {
    std::printf("\n%s\n", title);
    if (!f.failure.isEmpty()) {
        std::printf("  FAILED: %s\n", qPrintable(f.failure));
        return false;
    }
    const qint64 queries = f.answered.count(kQueryLabel);
    const qint64 calls = f.answered.size();
    const qint64 delaysNs = calls * qint64(delayMs) * 1000000;
    const qint64 ownNs = f.wallNs - delaysNs - f.pausesNs;
    const auto share = [&](qint64 ns) {
        return f.wallNs > 0 ? 100.0 * double(ns) / double(f.wallNs) : 0.0;
    };
    const double percent = share(ownNs);
    bool met = percent < kGoalPercent;
    std::printf("  calls answered:     %lld (entries %lld, structured queries %lld)\n",
                static_cast<long long>(calls), static_cast<long long>(calls - queries),
                static_cast<long long>(queries));
    std::printf("                      %s\n", qPrintable(CallList(f.answered)));
    std::printf("  wall time:          %10.3f ms\n", Ms(f.wallNs));
    std::printf("  calls x delay:      %10.3f ms (%lld x %d ms)\n", Ms(delaysNs),
                static_cast<long long>(calls), delayMs);
    if (f.pausesNs > 0)
        std::printf("  dialogs' timers:    %10.3f ms (each dialog waits before its first load)\n",
                    Ms(f.pausesNs));
    std::printf("  program's own time: %10.3f ms = %.3f %% of the wall time\n", Ms(ownNs), percent);
    if (f.pausesNs > 0)
        std::printf("    with the dialogs' timers counted as the program's: %.3f %%\n",
                    share(ownNs + f.pausesNs));
    std::printf("    in the training host beyond its delay (its screens, waking from its "
                "sleep): %.3f ms\n",
                Ms(f.hostNs - delaysNs));
    std::printf("    in the conversation and the job: %.3f ms\n",
                Ms(f.wallNs - f.hostNs - f.pausesNs));
    if (f.cpuNs >= 0)
        std::printf("  processor time of the job's thread: %.3f ms (the training host's work "
                    "included; the rest of the program's time it waited)\n",
                    Ms(f.cpuNs));
    std::printf("  goal: under %.0f %% of the wall time: %s\n", kGoalPercent,
                met ? "met" : "NOT met");
    if (!f.steps.isEmpty())
        met = ReportSteps(f.steps, delayMs) && met;
    return met;
}

} // namespace

int main(int argc, char* argv[]) {
    // The exchange's dialogs are built and shown without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    std::printf("Job cost on the training host, %d ms per answered call\n", delayMs);

    const JobFigures load = RunJob(delayMs, LoadJob);
    const bool loadMet =
        Report("Ticket load of the booking (demo.json, LoadTickets)", load, delayMs);
    const JobFigures voided = RunJob(delayMs, VoidJob);
    const QString voidTitle =
        QStringLiteral("Void of ticket %1 (demo.json, VoidTicket)").arg(kTicketToVoid);
    const bool voidMet = Report(qPrintable(voidTitle), voided, delayMs);
    // The first exchange builds each of its dialogs for the first time in the program; the
    // second, in a fresh main window on a fresh booking, finds Qt's caches (styles, fonts,
    // glyphs) warm.
    const QString exchangeTitle =
        QStringLiteral("Exchange of ticket %1 to %2 in the main window (exchange-twofop.json), %3")
            .arg(kOldTicket, kNewTicket);
    const JobFigures first = RunExchange(delayMs);
    const bool firstMet = Report(
        qPrintable(exchangeTitle.arg(QStringLiteral("the first after start-up"))), first, delayMs);
    const JobFigures second = RunExchange(delayMs);
    const bool secondMet =
        Report(qPrintable(exchangeTitle.arg(QStringLiteral("a second one"))), second, delayMs);

    if (!load.failure.isEmpty() || !voided.failure.isEmpty() || !first.failure.isEmpty() ||
        !second.failure.isEmpty())
        return 1;
    std::printf("\nEvery job under %.0f %%, every exchange dialog under %.0f ms: %s\n",
                kGoalPercent, kDialogGoalMs,
                loadMet && voidMet && firstMet && secondMet ? "yes" : "no");
    return 0;
}
