#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One job of the agent's day as the work record keeps it: a void of one ticket, the
// revalidation of one coupon, an exchange, and so on. The row is written when the job starts and
// again at each step that commits something in the host, so a row still in progress at the next
// start names a job the program never finished.

enum class JobKind {
    Void,
    VoidByNumber,
    Revalidation,
    Exchange,
    ExchangeEstimate,
    Rollback,
    Update
};

enum class JobOutcome {
    InProgress,  // the job is running (or the program stopped in it)
    Done,        // the host did it
    Refused,     // the host refused it; its first line is kept
    Cancelled,   // the agent left it before it was done
    Interrupted, // found in progress at a start: the program stopped in the middle of it
};

// The names stored in the file; they never change.
QString JobKindName(JobKind kind);
std::optional<JobKind> JobKindFromName(const QString& name);
QString JobOutcomeName(JobOutcome outcome);
std::optional<JobOutcome> JobOutcomeFromName(const QString& name);

// The steps a job records, as stored. A job's last step tells what it had committed in the host
// when the program stopped.
namespace JobStep {
inline const QString kStarted = QStringLiteral("started");      // nothing committed yet
inline const QString kVoidAsked = QStringLiteral("void-asked"); // "TRV/" sent
inline const QString kRevalidationAsked = QStringLiteral("revalidation-asked"); // "TKRETS" sent
inline const QString kFareFiled = QStringLiteral("fare-filed"); // "MANUAL FARE FILED", no ER yet
inline const QString kFareSaved = QStringLiteral("fare-saved"); // the filing's transaction ended
inline const QString kExchangeSubmitted =
    QStringLiteral("exchange-submitted"); // the host took the exchange screen, no ER yet
inline const QString kExchangeEnded = QStringLiteral("exchange-ended"); // the new ticket issued
inline const QString kRollbackAsked = QStringLiteral("rollback-asked");
inline const QString kUpdateAsked = QStringLiteral("update-asked");
} // namespace JobStep

// What the agent saw of an exchange: amounts as the forms showed them (exact decimal texts), in
// the currency the old ticket was paid in.
struct ExchangeFigures {
    QString currency;
    QString oldFare;           // the old ticket's fare (or its equivalent) in that currency
    QString newFare;           // the new fare in that currency
    QString collected;         // fare difference collected ("Add Coll")
    QString refunded;          // fare difference refunded
    QString taxesCollected;    // the new taxes to collect, in total
    QString taxesRefunded;     // the original taxes refunded, in total
    QString taxCodesCollected; // each "CODE amount", joined by "; "
    QString taxCodesRefunded;
    QString fee;            // the reissue fee
    QString total;          // what the customer pays (positive) or receives (negative), fee in
    QString formsOfPayment; // card numbers masked, joined by "; "
    QString filedFare;      // the filed fare's number
    QString hostMoneyLine;  // the host's collection or refund line, as it showed it

    friend bool operator==(const ExchangeFigures&, const ExchangeFigures&) = default;
};

struct JobRow {
    qint64 id = 0;
    JobKind kind = JobKind::Void;
    QDateTime started;
    QDateTime ended; // invalid while in progress
    QString host;    // training, replay, terminal or none
    QString recordLocator;
    QString passenger;
    QString ticket;    // the ticket the job worked on
    QString newTicket; // the ticket it ended with (an exchange's new ticket)
    QString coupons;   // the coupons concerned ("2", "1,2")
    QString step = JobStep::kStarted;
    JobOutcome outcome = JobOutcome::InProgress;
    QString hostLine; // the host's first line of a refusal
    QString detail;   // what else the job was given (new dates, entries)
    ExchangeFigures figures;
    QString uuid;        // the job's key on the agency server, given when the row is first written
    qint64 revision = 0; // counted up at each write of the row
};

// The first line of a host response that says something: screen tags removed, blanks trimmed,
// card numbers masked; empty for an empty response.
QString FirstHostLine(const QString& response);
