// The readers of a filed fare's screens: the filed-fare list and display (ticketing modifiers),
// the payment screen, the manual-fare screen and its tax page. The input is a host response;
// each reader takes it whole.
#include "FuzzInput.h"

#include "core/ScreenText.h"
#include "exchange/FiledFareReader.h"
#include "exchange/WorksheetLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString response = FuzzText(data, size);
    const QStringList lines = ResponseLines(response);

    const FiledFareList list = ListFiledFares(lines, lines.value(1).mid(5).trimmed());
    for (const PassengerMenuItem& item : list.menu) {
        MenuFareNo(item.caption);
        MenuPassenger(item.caption);
    }
    for (const FiledFareChoice& fare : list.fares)
        Require(fare.fareNo.size() <= 1, "a fare number is one character", fare.fareNo);

    const QString modifiers = ModifierText(lines);
    for (const ModifierStep& step : ModifierSteps(modifiers, QStringLiteral("TWD"))) {
        if (step.kind == ModifierStep::Kind::Line)
            Require(!step.line.name.isEmpty(), "a hand-over line has a name", step.line.value);
    }
    const QList<ModifierLine> payment = ReadPaymentScreen(response);
    ModifierLinesText(payment);

    ManualFareScreenArrived(response, QStringLiteral("*FB1P1"));
    ManualFareScreenAlreadyExists(response);
    const ManualFareScreen manual = ReadManualFareScreen(lines);
    int finals = 0;
    for (const ManualFareSegment& segment : manual.segments)
        finals += segment.finalDestination ? 1 : 0;
    // A screen has one segment header; below it, one final destination at most, read last.
    if (lines.filter(QStringLiteral("X CTY")).size() == 1) {
        Require(finals <= 1, "one final destination at most");
        Require(finals == 0 || manual.segments.last().finalDestination,
                "the final destination is the last row read");
    }

    const TaxScreen taxes = ReadTaxScreen(lines);
    Require(!taxes.equivalent || taxes.fare, "an equivalent only with a fare row");

    // Two pages of one answer joined: never more lines than the two pages hold.
    const qsizetype half = lines.size() / 2;
    Require(JoinPages(lines.mid(0, half), lines.mid(half)).size() <= lines.size(),
            "joined pages hold no line made up");
    return 0;
}
