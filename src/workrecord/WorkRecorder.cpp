/*
 * RecordedJob keeps one JobRow and hands it to its recorder at each write; StoreRecorder stamps
 * the row's start time and host kind and puts it into a WorkStore. Step, Save and End begin the
 * job first when needed, End takes effect once, and a job begun but not ended is closed as
 * Cancelled on destruction.
 */
#include "workrecord/WorkRecorder.h"

#include "host/HostConversation.h"

RecordedJob::RecordedJob(WorkRecorder& recorder, JobKind kind) : recorder_(recorder) {
    row_.kind = kind;
}

RecordedJob::~RecordedJob() {
    if (begun_ && !ended_)
        End(JobOutcome::Cancelled);
}

void RecordedJob::Begin() {
    if (begun_)
        return;
    begun_ = true;
    row_.outcome = JobOutcome::InProgress;
    recorder_.Begin(row_);
}

void RecordedJob::Step(const QString& step) {
    if (!begun_)
        Begin();
    row_.step = step;
    recorder_.Save(row_);
}

void RecordedJob::Save() {
    if (!begun_)
        Begin();
    recorder_.Save(row_);
}

void RecordedJob::End(JobOutcome outcome, const QString& hostLine) {
    if (!begun_)
        Begin();
    // The begin check comes first, so ending a job never begun still writes its start row before
    // the final one.
    if (ended_)
        return;
    ended_ = true;
    row_.outcome = outcome;
    if (!hostLine.isEmpty())
        row_.hostLine = hostLine;
    row_.ended = QDateTime::currentDateTime();
    recorder_.Save(row_);
}

StoreRecorder::StoreRecorder(WorkStore& store, QString hostKind,
                             std::function<void(const QString&)> log,
                             std::function<void(const QString&)> tellAgent)
    : store_(store), hostKind_(std::move(hostKind)), log_(std::move(log)),
      tellAgent_(std::move(tellAgent)) {}

void StoreRecorder::Begin(JobRow& row) {
    row.started = QDateTime::currentDateTime();
    row.host = hostKind_;
    // A file that could not be opened at the start (locked then) is tried again for each job.
    if (!store_.IsOpen() && !store_.Path().isEmpty())
        store_.Open(store_.Path());
    if (!store_.Insert(row))
        Failed(row);
}

void StoreRecorder::Save(JobRow& row) {
    // With no id the start row was never stored, so the whole row is inserted rather than updated.
    if (row.id <= 0) {
        // Its start was not written: the whole row goes in now, if it can.
        if (!store_.IsOpen() || !store_.Insert(row))
            Failed(row);
        return;
    }
    if (!store_.Update(row))
        Failed(row);
}

void StoreRecorder::Failed(const JobRow& row) {
    const QString reason = store_.Error();
    if (log_)
        log_(HostConversation::kErrorPrefix +
             QStringLiteral("The work record did not take this step (%1): %2 %3 %4 %5 %6")
                 .arg(reason, JobKindName(row.kind), row.recordLocator, row.ticket, row.step,
                      JobOutcomeName(row.outcome)));
    // told_ limits the agent to one message per recorder however many writes fail, while the log
    // gets every failure.
    if (!told_ && tellAgent_) {
        told_ = true;
        tellAgent_(reason);
    }
}
