/*
 * Turns job kinds, outcomes and recorded steps into the agent's language by looking up keys in the
 * desk's message texts. A step is found by comparing the row's step string with the JobStep
 * constants in a fixed table that pairs each constant with a sentence key and a check key. The
 * step texts have %1, %2 and %3 replaced by the row's ticket, booking and filed fare, with "-" for
 * any that is empty. InterruptedJobText puts these texts into one message together with the start
 * time, kind, booking, ticket and passenger.
 */
#include "gui/JobTexts.h"

#include "gui/Desk.h"

#include <array>
#include <utility>

namespace {

// Every caller passes a literal key, read as Latin-1 for the desk's lookup.
QString Message(const Desk& desk, const char* key) {
    return desk.MessageText(QLatin1String(key));
}

} // namespace

QString JobKindText(const Desk& desk, JobKind kind) {
    switch (kind) {
    case JobKind::Void:
        return Message(desk, "JobVoid");
    case JobKind::VoidByNumber:
        return Message(desk, "JobVoidByNumber");
    case JobKind::Revalidation:
        return Message(desk, "JobRevalidation");
    case JobKind::Exchange:
        return Message(desk, "JobExchange");
    case JobKind::ExchangeEstimate:
        return Message(desk, "JobExchangeEstimate");
    case JobKind::Rollback:
        return Message(desk, "JobRollback");
    case JobKind::Update:
        return Message(desk, "JobUpdate");
    }
    // Reached only for a value outside the named kinds, and gives an empty text.
    return {};
}

QString JobOutcomeText(const Desk& desk, JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::InProgress:
        return Message(desk, "OutcomeInProgress");
    case JobOutcome::Done:
        return Message(desk, "OutcomeDone");
    case JobOutcome::Refused:
        return Message(desk, "OutcomeRefused");
    case JobOutcome::Cancelled:
        return Message(desk, "OutcomeCancelled");
    case JobOutcome::Interrupted:
        return Message(desk, "OutcomeInterrupted");
    }
    return {};
}

namespace {

// Each step's sentence and what to check after a stop there.
struct StepTexts {
    const QString* step;
    const char* done;
    const char* check;
};

// The table holds the constants' addresses, not copies, so their text is read only when a lookup
// runs. It has one entry for each of the nine steps it names.
const std::array<StepTexts, 9> kSteps{{
    {&JobStep::kStarted, "StepStarted", "CheckStarted"},
    {&JobStep::kVoidAsked, "StepVoidAsked", "CheckVoidAsked"},
    {&JobStep::kRevalidationAsked, "StepRevalidationAsked", "CheckRevalidationAsked"},
    {&JobStep::kFareFiled, "StepFareFiled", "CheckFareFiled"},
    {&JobStep::kFareSaved, "StepFareSaved", "CheckFareSaved"},
    {&JobStep::kExchangeSubmitted, "StepExchangeSubmitted", "CheckExchangeSubmitted"},
    {&JobStep::kExchangeEnded, "StepExchangeEnded", "CheckExchangeEnded"},
    {&JobStep::kRollbackAsked, "StepRollbackAsked", "CheckRollbackAsked"},
    {&JobStep::kUpdateAsked, "StepUpdateAsked", "CheckUpdateAsked"},
}};

// A linear search in which the first match wins; it returns null for a step string that is not in
// the table.
const StepTexts* TextsOf(const QString& step) {
    for (const StepTexts& texts : kSteps) {
        if (*texts.step == step)
            return &texts;
    }
    return nullptr;
}

} // namespace

namespace {

// The row's ticket, booking and filed fare in place of "%1", "%2" and "%3".
QString Filled(QString text, const JobRow& row) {
    const QString none = QStringLiteral("-");
    const auto or_none = [&none](const QString& value) { return value.isEmpty() ? none : value; };
    return text.replace(QStringLiteral("%1"), or_none(row.ticket))
        .replace(QStringLiteral("%2"), or_none(row.recordLocator))
        .replace(QStringLiteral("%3"), or_none(row.figures.filedFare));
}

} // namespace

QString JobStepText(const Desk& desk, const JobRow& row) {
    const StepTexts* texts = TextsOf(row.step);
    // An unknown step is shown as the raw stored string, with no placeholders filled.
    return texts ? Filled(Message(desk, texts->done), row) : row.step;
}

QString JobCheckText(const Desk& desk, const JobRow& row) {
    const StepTexts* texts = TextsOf(row.step);
    // An unknown step still gets a check: the one for a job that only started, filled like the
    // others.
    return Filled(texts ? Message(desk, texts->check) : Message(desk, "CheckStarted"), row);
}

QString InterruptedJobText(const Desk& desk, const JobRow& row) {
    const QString none = QStringLiteral("-");
    const auto or_none = [&none](const QString& text) { return text.isEmpty() ? none : text; };
    // The multi-argument arg fills %1 to %7 in one pass, so a '%' inside an inserted value, such
    // as the step sentence, is not read as a placeholder.
    return desk.MessageText(QStringLiteral("MsgJobInterrupted"))
        .arg(row.started.toString(QStringLiteral("yyyy-MM-dd HH:mm")), JobKindText(desk, row.kind),
             or_none(row.recordLocator), or_none(row.ticket), or_none(row.passenger),
             JobStepText(desk, row), JobCheckText(desk, row));
}
