// How the cost of HostEntry grows with the length of a response: joins listings of 10, 100 and
// 1,000 pages of 20 lines on an instant in-memory host and prints the time per line. A long
// listing should cost no more per line than a short one.
//
// By default it measures the conversation as the program runs it (KeepFreedMemoryForReuse:
// freed memory kept in the process). With --default-allocator it measures the allocator's
// default instead, which hands large freed blocks back to the system so that every long listing
// touches fresh pages again; the page faults per line show how much of that is the system's.

#include "app/ProcessMemory.h"
#include "core/ScreenText.h"
#include "host/HostConversation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int kLinesPerPage = 20;
constexpr int kRepeatedLines = 5; // a further page starts with the previous page's last lines
constexpr int kRuns = 15;

// The window side with nothing but a log.
class LogOnlyUi final : public HostUi {
  public:
    void LogLine(const QString& text) override { log.append(text); }
    void ShowEntry(const QString&) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void ShowSignInError() override {}
    QStringList log;
};

// Answers the entry and every MD with the next prepared page at once.
class InstantHost final : public HostAccess {
  public:
    explicit InstantHost(const QList<QStringList>& pages) : pages_(pages) {}
    void MakeEntry(const QString&) override {
        if (next_ >= pages_.size())
            throw HostError(QStringLiteral("No further page"));
        page_ = &pages_[next_++];
    }
    int NumResponseLines() override { return page_ ? int(page_->size()) : 0; }
    QString ResponseLine(int index) override { return page_->at(index); }
    QString ExecuteXMLQuery(const QString&, const QString&) override { return {}; }

  private:
    const QList<QStringList>& pages_;
    qsizetype next_ = 0;
    const QStringList* page_ = nullptr;
};

// A ticket listing as the host pages it: every page but the last ends with the continuation
// line, and every further page repeats the tail of the page before it.
QList<QStringList> Listing(int pageCount, int* distinctLines) {
    QList<QStringList> pages;
    QStringList previous;
    int number = 0;
    for (int p = 0; p < pageCount; ++p) {
        QStringList page;
        if (p > 0)
            page = previous.mid(previous.size() - kRepeatedLines);
        while (page.size() < kLinesPerPage) {
            ++number;
            page.append(QStringLiteral("%1 0161234%2 DOE/JOHN MR       12AUG25 TPE BR  0025")
                            .arg(number, 5)
                            .arg(number, 6, 10, QLatin1Char('0')));
        }
        previous = page;
        if (p + 1 < pageCount)
            page.append(kContinuationLine);
        pages.append(page);
    }
    *distinctLines = number;
    return pages;
}

// The processor time of this thread: the machine is shared, and a long run is more often
// pushed off the processor than a short one, which the wall clock would count.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

struct Figure {
    int pages = 0;
    int lines = 0;            // response lines read, continuation lines not counted
    double nsPerLine = 0;     // processor time, best of the runs
    double wallNsPerLine = 0; // wall clock, best of the runs
    double faultsPerLine = 0;
};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

Figure Measure(int pageCount, bool warmUp) {
    int distinct = 0;
    const QList<QStringList> pages = Listing(pageCount, &distinct);
    Figure figure;
    figure.pages = pageCount;
    figure.lines = pageCount * kLinesPerPage;
    double best = -1;
    double bestWall = -1;
    for (int run = warmUp ? -1 : 0; run < kRuns; ++run) {
        LogOnlyUi ui;
        HostConversation conversation(ui);
        conversation.SetHost(std::make_unique<InstantHost>(pages));
        const long faultsBefore = MinorFaults();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto start = ThreadCpuClock::now();
        const QString result = conversation.HostEntry(QStringLiteral("*HTE"), true);
        const auto stop = ThreadCpuClock::now();
        const auto wallStop = std::chrono::steady_clock::now();
        const long faults = MinorFaults() - faultsBefore;
        if (ResponseLines(result).size() != distinct) {
            std::fprintf(stderr, "%d pages: %lld lines joined, %d expected\n", pageCount,
                         static_cast<long long>(ResponseLines(result).size()), distinct);
            std::exit(1);
        }
        if (run < 0)
            continue;
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        const double wallNs =
            std::chrono::duration<double, std::nano>(wallStop - wallStart).count();
        if (best < 0 || ns < best) {
            best = ns;
            figure.faultsPerLine = double(faults) / figure.lines;
        }
        if (bestWall < 0 || wallNs < bestWall)
            bestWall = wallNs;
    }
    figure.nsPerLine = best / figure.lines;
    figure.wallNsPerLine = bestWall / figure.lines;
    return figure;
}

void Round(const char* title, bool warmUp) {
    const QList<int> sizes{10, 100, 1000};
    QList<Figure> figures;
    std::printf("\n%s\n", title);
    std::printf("%8s %8s %16s %16s %16s\n", "pages", "lines", "cpu ns per line", "wall ns per line",
                "faults per line");
    for (int size : sizes) {
        const Figure f = Measure(size, warmUp);
        figures.append(f);
        std::printf("%8d %8d %16.1f %16.1f %16.4f\n", f.pages, f.lines, f.nsPerLine,
                    f.wallNsPerLine, f.faultsPerLine);
    }
    const double ratio = figures.last().nsPerLine / figures.first().nsPerLine;
    const double wallRatio = figures.last().wallNsPerLine / figures.first().wallNsPerLine;
    std::printf("ratio 1000 pages / 10 pages: %.2f processor time, %.2f wall clock "
                "(goal: at most 1.20)\n",
                ratio, wallRatio);
}

} // namespace

int main(int argc, char* argv[]) {
    // The allocator's settings take full effect only when made before the first allocations,
    // so each way of running is measured in a process of its own.
    const bool defaultAllocator = argc > 1 && std::string(argv[1]) == "--default-allocator";
    if (!defaultAllocator)
        KeepFreedMemoryForReuse();
    std::printf("HostEntry on an instant host, pages of %d lines (%d repeated), best of %d runs\n",
                kLinesPerPage, kRepeatedLines, kRuns);
    if (defaultAllocator)
        Round("Default allocator (large freed blocks go back to the system)", false);
    else
        Round("As the program runs: freed memory kept in the process, one warm-up run", true);
    return 0;
}
