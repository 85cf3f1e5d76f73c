#pragma once

#include "workrecord/WorkRecord.h"
#include "workrecord/WorkStore.h"

#include <QString>

#include <functional>

// How the flows write the work record: a job's row is written when it starts and again at each
// step, through this interface the desk gives them (Desk::Work()). A recorder never stops a job:
// a row it cannot write is reported by the recorder itself, and the job goes on.
class WorkRecorder {
  public:
    virtual ~WorkRecorder() = default;
    // Writes the row of a job that starts: its start time and host are set, its id given.
    virtual void Begin(JobRow& row) = 0;
    // Writes the row again, as it stands now.
    virtual void Save(JobRow& row) = 0;
};

// One job's row, from its start to its end. A job left without an end (the agent closed the
// dialog, an early return) ends as cancelled when this goes; a program that stops in the middle
// of a job leaves its row in progress, for the next start to find.
class RecordedJob {
  public:
    RecordedJob(WorkRecorder& recorder, JobKind kind);
    ~RecordedJob();
    RecordedJob(const RecordedJob&) = delete;
    RecordedJob& operator=(const RecordedJob&) = delete;

    JobRow& Row() { return row_; }
    const JobRow& Row() const { return row_; }
    bool Begun() const { return begun_; }
    bool Ended() const { return ended_; }

    // The job starts: its row is written, in progress, with the step the row holds ("started"
    // unless one was set before). Once only.
    void Begin();
    // A step that committed something in the host: the row is written with it.
    void Step(const QString& step);
    // The row as it stands is written again (the figures changed, the step did not).
    void Save();
    // The job ends: done, refused (with the host's first line), or cancelled; its step stays
    // the last one it did.
    void End(JobOutcome outcome, const QString& hostLine = {});

  private:
    WorkRecorder& recorder_;
    JobRow row_;
    bool begun_ = false;
    bool ended_ = false;
};

// The recorder of the running program, over the work record's file. A row that cannot be written
// (the file locked by another program, a full disk, no file at all) is reported once to the
// agent through `tellAgent`, and each such row is written to the log with `log`, which keeps
// every entry of the job anyway.
class StoreRecorder final : public WorkRecorder {
  public:
    StoreRecorder(WorkStore& store, QString hostKind, std::function<void(const QString&)> log,
                  std::function<void(const QString&)> tellAgent);

    void Begin(JobRow& row) override;
    void Save(JobRow& row) override;

    void SetHostKind(const QString& hostKind) { hostKind_ = hostKind; }
    // The agent has been told that the record is not being written.
    bool Told() const { return told_; }

  private:
    void Failed(const JobRow& row);

    WorkStore& store_;
    QString hostKind_;
    std::function<void(const QString&)> log_;
    std::function<void(const QString&)> tellAgent_;
    bool told_ = false;
};

// A recorder that keeps nothing, for a desk that records no work.
class NoRecorder final : public WorkRecorder {
  public:
    void Begin(JobRow& row) override { row.started = QDateTime::currentDateTime(); }
    void Save(JobRow&) override {}
};
