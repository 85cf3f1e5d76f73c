// The training scenario loader, by what it promises: a scenario the checker accepts is one the
// training host can show, so every screen it renders fits the terminal (64 columns, one row per
// line) and the program's readers read its tickets back. The input is the scenario file.
#include "FuzzHosts.h"

#include "core/ScreenText.h"
#include "exchange/FiledFareReader.h"
#include "exchange/TicketDisplayReader.h"
#include "exchange/WorksheetLogic.h"
#include "host/TicketLoad.h"
#include "host/training/TrainingHost.h"
#include "host/training/TrainingScenario.h"
#include "revalidate/CouponReader.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// The columns a raw screen row takes on the terminal: a start-of-message, end-of-message or
// tab-stop tag takes one, the end-of-row tag none.
qsizetype ScreenWidth(const QString& raw) {
    QString row = raw;
    row.replace(QStringLiteral("<CARRIAGE_RETURN/>"), QString());
    for (const char* tag : {"<SOM/>", "<EOM/>", "<TABSTOP/>", "<PILLOW/>"})
        row.replace(QLatin1String(tag), QStringLiteral("#"));
    return row.size();
}

// Asks the training host and checks that each row of the answer fits the terminal.
QString Ask(HostConversation& host, const QString& entry) {
    const QString response = host.HostEntry(entry, true);
    for (const QString& row : ResponseLines(response)) {
        Require(ScreenWidth(row) <= 64, "a training screen row fits 64 columns",
                entry + QLatin1String(": ") + row);
        Require(!row.contains(QLatin1Char('\r')), "a training screen row holds no CR",
                entry + QLatin1String(": ") + row);
    }
    return response;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = ScratchFolder() + QLatin1Char('/') + QStringLiteral("scenario.json");
    {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scenario file opens");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QDate today(2025, 6, 2);
    std::unique_ptr<TrainingHost> training;
    try {
        training = TrainingHost::FromFile(path, today);
    } catch (const HostError&) {
        return 0; // refused, with its reason: what the checker is for
    }
    const training::Scenario scenario = training::ReadScenario(
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
            .object(),
        today);

    RecordingUi ui;
    HostConversation host(ui);
    host.SetHost(std::move(training));

    const TicketLoad load = LoadTickets(host);
    QStringList numbers;
    for (const training::Ticket& ticket : scenario.tickets) {
        for (int booklet = 0; booklet < ticket.Booklets(); ++booklet)
            numbers.append(ticket.BookletNumber(booklet));
    }
    for (const TicketEntry& entry : load.tickets)
        Require(numbers.contains(entry.number), "a listed ticket is a ticket of the scenario",
                entry.number);

    const QString pnr = Ask(host, QStringLiteral("*R"));
    Ask(host, QStringLiteral("*HTE"));
    for (const training::Ticket& ticket : scenario.tickets.mid(0, 4)) {
        const QString display = Ask(host, QStringLiteral("*TE/") + ticket.number);
        if (!display.startsWith(QLatin1String("TKT:")))
            continue;
        const TicketEntry entry = TicketEntryFromDisplay(display);
        Require(entry.number == ticket.number, "the display's ticket number reads back",
                entry.number + QLatin1String(" <> ") + ticket.number);
        ReadCouponRows(ResponseLines(display), ResponseLines(pnr));
        ReadTicketDisplay(ResponseLines(display));
    }

    const QString passenger =
        scenario.pnr.passengers.isEmpty() ? QString() : scenario.pnr.passengers.first().name;
    const FiledFareList fares =
        ListFiledFares(ResponseLines(Ask(host, QStringLiteral("*FF"))), passenger);
    for (const FiledFareChoice& fare : fares.fares.mid(0, 3)) {
        const QStringList filed = ResponseLines(Ask(host, FiledFareEntry(fare.fareNo)));
        ModifierSteps(ModifierText(filed), QStringLiteral("TWD"));
        ReadPaymentScreen(Ask(host, PaymentScreenEntry(fare.fareNo)));
        ReadManualFareScreen(
            ResponseLines(Ask(host, ManualFareEntry(fare.fareNo, fare.passengerNo))));
        ReadTaxScreen(ResponseLines(Ask(host, kTaxScreenEntry)));
        Ask(host, kIgnoreEntry);
    }
    return 0;
}
