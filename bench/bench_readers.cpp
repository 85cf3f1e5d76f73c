// How the readers of outside text grow with their input: BreakTags over XML answers of 0.12,
// 1.2 and 12 MB; the current-PNR reader over segments nested 2,000, 20,000 and 200,000 deep and
// over as many side by side; the scenario reader over 100, 1,000 and 10,000 tickets. Each prints
// the time per unit of input: a reader that works in linear time costs the same per unit at
// every size.

#include "core/ScreenText.h"
#include "host/PnrQuery.h"
#include "host/training/TrainingScenario.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Runs the work once and returns its wall time in seconds; the steady clock is used so that a
// change of the system clock during the run cannot skew it.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The nanoseconds per unit are what to compare across sizes: for example, 0.6 s over 1,200,000
// chars prints 500.0 ns/char. Every caller passes a positive count, so the division never divides
// by zero.
void Report(const char* what, long long units, const char* unit, double seconds) {
    std::printf("%-34s %9lld %-9s %9.3f ms %9.1f ns/%s\n", what, units, unit, seconds * 1e3,
                seconds * 1e9 / double(units), unit);
}

// Wraps the given XML in a retrieve answer with a fixed record locator, so only the inside grows
// with the size under test.
QString Pnr(const QString& inside) {
    return QStringLiteral("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><GenPNRInfo><RecLoc>K7YT2M"
                          "</RecLoc></GenPNRInfo>") +
           inside + QStringLiteral("</PNRBFRetrieve></AgencyPNRBFDisplay_7_8>");
}

// Builds one ticket with one coupon, one tax and one fare. Only its number changes, stepping by 10
// per index: index 3 gives 2970000000030.
QJsonObject Ticket(int index) {
    QJsonObject coupon{{QStringLiteral("carrier"), QStringLiteral("BR")},
                       {QStringLiteral("flight"), QStringLiteral("205")},
                       {QStringLiteral("class"), QStringLiteral("K")},
                       {QStringLiteral("date"), QStringLiteral("TODAY+3")},
                       {QStringLiteral("board"), QStringLiteral("TPE")},
                       {QStringLiteral("off"), QStringLiteral("BKK")},
                       {QStringLiteral("time"), QStringLiteral("0720")},
                       {QStringLiteral("fareBasis"), QStringLiteral("KLOWTW")}};
    return {
        {QStringLiteral("number"), QString::number(2970000000000LL + 10LL * index)},
        {QStringLiteral("name"), QStringLiteral("WU/JIAHAO MR")},
        {QStringLiteral("issued"), QStringLiteral("TODAY")},
        {QStringLiteral("coupons"), QJsonArray{coupon}},
        {QStringLiteral("fare"), QJsonObject{{QStringLiteral("currency"), QStringLiteral("TWD")},
                                             {QStringLiteral("amount"), QStringLiteral("100")}}},
        {QStringLiteral("taxes"),
         QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("TW")},
                                {QStringLiteral("amount"), QStringLiteral("300")}}}},
        {QStringLiteral("fareCalc"), QStringLiteral("TPE BR BKK 3.22NUC3.22END ROE31.035")}};
}

} // namespace

int main() {
    const QString segment = QStringLiteral("<AirSeg><Status>HK</Status><Dt>20250812</Dt></AirSeg>");
    for (const qsizetype bytes : {120'000, 1'200'000, 12'000'000}) {
        // Integer division gives whole copies of the segment, so the text never exceeds the target
        // size and never ends mid-tag.
        const QString xml = segment.repeated(bytes / segment.size());
        qsizetype size = 0;
        Report("BreakTags", xml.size(), "char", Seconds([&] { size = BreakTags(xml).size(); }));
        // The result must be longer than the input, or the run exits with 1; testing it also keeps
        // the timed call's result in use.
        if (size <= xml.size())
            return 1;
    }
    for (const int depth : {2'000, 20'000, 200'000}) {
        // Each opening tag is closed in reverse order, so the segments nest to the full depth
        // around a single status.
        const QString nested =
            Pnr(QStringLiteral("<AirSeg>").repeated(depth) + QStringLiteral("<Status>HS</Status>") +
                QStringLiteral("</AirSeg>").repeated(depth));
        // Carries both checks: the nested answer must give estimateOnly, and the flat one must
        // not. Either mismatch leaves it false.
        bool estimate = false;
        Report("ReadCurrentPnr, nested segments", depth, "segment",
               Seconds([&] { estimate = ReadCurrentPnr(nested).estimateOnly; }));
        const QString flat = Pnr(segment.repeated(depth));
        Report("ReadCurrentPnr, flat segments", depth, "segment",
               Seconds([&] { estimate = estimate && !ReadCurrentPnr(flat).estimateOnly; }));
        if (!estimate)
            return 1;
    }
    for (const int count : {100, 1'000, 10'000}) {
        // The tickets are built outside the timed call, so only the reading is measured.
        QJsonArray tickets;
        for (int i = 0; i < count; ++i)
            tickets.append(Ticket(i));
        const QJsonObject scenario{{QStringLiteral("title"), QStringLiteral("Many tickets")},
                                   {QStringLiteral("tickets"), tickets}};
        QStringList problems;
        Report("ReadScenario", count, "ticket",
               Seconds([&] { training::ReadScenario(scenario, QDate(2025, 3, 10), &problems); }));
        // Any problem means the scenario did not read cleanly; the first one is printed and the
        // run exits with 1.
        if (!problems.isEmpty()) {
            std::printf("%s\n", qPrintable(problems.first()));
            return 1;
        }
    }
    return 0;
}
