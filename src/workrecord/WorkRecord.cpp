/*
 * Maps job kinds and outcomes to and from the fixed names stored in the work record through two
 * lookup tables, and reduces a host response to its first line worth keeping. Each lookup walks
 * its table in order; a value missing from the table gives an empty string or no value.
 */
#include "workrecord/WorkRecord.h"

#include "core/CardMask.h"
#include "core/ScreenText.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// Each kind needs its entry here: a kind left out would be stored with an empty name and could not
// be read back.
const std::array<std::pair<JobKind, const char*>, 7> kKinds{{
    {JobKind::Void, "void"},
    {JobKind::VoidByNumber, "void-by-number"},
    {JobKind::Revalidation, "revalidation"},
    {JobKind::Exchange, "exchange"},
    {JobKind::ExchangeEstimate, "exchange-estimate"},
    {JobKind::Rollback, "rollback"},
    {JobKind::Update, "update"},
}};

const std::array<std::pair<JobOutcome, const char*>, 5> kOutcomes{{
    {JobOutcome::InProgress, "in-progress"},
    {JobOutcome::Done, "done"},
    {JobOutcome::Refused, "refused"},
    {JobOutcome::Cancelled, "cancelled"},
    {JobOutcome::Interrupted, "interrupted"},
}};

} // namespace

QString JobKindName(JobKind kind) {
    for (const auto& [k, name] : kKinds) {
        if (k == kind)
            return QLatin1String(name);
    }
    return {};
}

std::optional<JobKind> JobKindFromName(const QString& name) {
    for (const auto& [k, n] : kKinds) {
        if (name == QLatin1String(n))
            return k;
    }
    return std::nullopt;
}

QString JobOutcomeName(JobOutcome outcome) {
    for (const auto& [o, name] : kOutcomes) {
        if (o == outcome)
            return QLatin1String(name);
    }
    return {};
}

std::optional<JobOutcome> JobOutcomeFromName(const QString& name) {
    for (const auto& [o, n] : kOutcomes) {
        if (name == QLatin1String(n))
            return o;
    }
    return std::nullopt;
}

QString FirstHostLine(const QString& response) {
    // The cleaned text is split on CR LF only, so a response broken by bare LF stays a single
    // line.
    const QStringList lines = CleanScreenText(response).split(QStringLiteral("\r\n"));
    for (QString line : lines) {
        // The start and end markers of the readable form say nothing.
        line = line.trimmed();
        // Example: "> NOT OPEN <" becomes "NOT OPEN"; a line holding only markers ends empty and
        // the next line is tried.
        while (line.startsWith(QLatin1Char('>')))
            line = line.mid(1).trimmed();
        while (line.endsWith(QLatin1Char('<')))
            line = line.chopped(1).trimmed();
        if (!line.isEmpty())
            return MaskCardNumbers(line);
    }
    return {};
}
