#include "exchange/WorksheetFiling.h"

#include "exchange/FiledFareReader.h"
#include "host/HostConversation.h"

FilingOutcome FileWorksheet(HostConversation& host, const QList<FilingEntry>& plan,
                            const std::function<void(FilingMilestone)>& reached) {
    const auto refused = [&host](const QString& response) {
        host.HostEntry(kIgnoreEntry, true);
        return FilingOutcome{FilingOutcome::Kind::Refused, response};
    };
    bool newFareEntered = false;
    for (const FilingEntry& step : plan) {
        if (!newFareEntered && !step.entry.startsWith(QLatin1String("FBUFARE/"))) {
            newFareEntered = true;
            reached(FilingMilestone::NewFareEntered);
        }
        const QString response = host.HostEntry(step.entry, true);
        switch (step.kind) {
        case FilingEntry::Kind::Update:
            if (!response.contains(kDataAccepted))
                return refused(response);
            break;
        case FilingEntry::Kind::CurrencyCheck:
            switch (ReadCurrencyCheck(response)) {
            case CurrencyCheck::Passed:
                break;
            case CurrencyCheck::NoUsd:
                return refused(response);
            case CurrencyCheck::RateNotANumber:
                return {FilingOutcome::Kind::RateNotANumber, response};
            }
            break;
        case FilingEntry::Kind::File:
            if (!response.contains(kManualFareFiled))
                return refused(response);
            reached(FilingMilestone::FareFiled);
            break;
        }
    }
    host.HostEntry(QStringLiteral("R.P"), true);
    const QString ended = host.EndTransaction();
    if (!HostConversation::TransactionEnded(ended))
        return {FilingOutcome::Kind::NotEnded, ended};
    return {FilingOutcome::Kind::Saved, {}};
}
