#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class QDate;
class QDateTime;
class QLockFile;

// The log's journal: while the program runs, every log line is appended to it and handed to the
// system at once, so a kill, a crash or a power cut of the program loses nothing that was
// logged. A clean close saves the log file and removes the journal; a journal found at the next
// start was left by a run that never closed, and is kept under a dated name of its own.
//
// The journal lies beside the log file: `<name>.journal` in the program folder, or in the
// per-user data folder when the program folder cannot take files (a standard user's program
// under Program Files). It holds the same bytes the log file would: UTF-8 lines ending in CR LF.
class LogJournal {
  public:
    LogJournal() = default;
    LogJournal(const LogJournal&) = delete;
    LogJournal& operator=(const LogJournal&) = delete;

    // Starts an empty journal at `path`, replacing any file there; false (and the reason in
    // `error`) when it cannot be written.
    bool Open(const QString& path, QString* error);
    bool IsOpen() const { return file_.isOpen(); }
    QString Path() const { return file_.fileName(); }

    // Appends the lines, each followed by CR LF, and flushes them to the system.
    void Append(const QStringList& lines);
    // Empties the journal (the log was cleared).
    void Clear();
    // Closes the journal and deletes its file (the log has been saved).
    void Remove();

    // The journal file of the program `programName` in `folder` (ending with "/").
    static QString PathIn(const QString& folder, const QString& programName);
    // The per-user folder that takes the log's files when the program folder cannot (not created
    // here). Ends with "/".
    static QString PerUserFolder();
    // The name a journal left behind is kept under: `<name>-crash-YYYYMMDD-HHMMSS.log`, dated by
    // the journal's last write (local time).
    static QString CrashLogName(const QString& programName, const QDateTime& lastWrite);
    // A journal left at `journalPath` by a run that did not close is renamed to its crash log
    // name beside it (a number is added should that name be taken). Returns the crash log's
    // path; empty when there was no journal, or (with the reason in `error`) when it could not
    // be renamed.
    static QString KeepLeftBehind(const QString& journalPath, const QString& programName,
                                  QString* error);

    // The log a run saved at its close (`<name>.log`), kept when the next run starts under the
    // date of its last write: `<name>-YYYYMMDD-HHMMSS.log` beside it (a number is added should
    // that name be taken). Returns the kept log's path; empty when there was no log, or (with
    // the reason in `error`) when it could not be renamed.
    static QString KeepPreviousLog(const QString& logPath, const QString& programName,
                                   QString* error);
    // Removes the dated logs of `programName` in `folder` (ending with "/"): the logs kept by
    // KeepPreviousLog, the crash logs and the logs saved in the per-user folder, whose names
    // date them more than `days` days before `today`. Returns the paths removed.
    static QStringList RemoveOldLogs(const QString& folder, const QString& programName, QDate today,
                                     int days);
    // How long the dated logs are kept.
    static constexpr int kKeptDays = 30;

  private:
    QFile file_;
};

// Keeps a second instance of the program out of the folder the first one logs to: both would
// write the same journal and log file. The lock is the file `<name>.lock` beside the journal.
// A lock left by a program that was killed is taken over (the process named in it is gone).
class InstanceLock {
  public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Taken,       // this instance holds the lock
        HeldByOther, // another running instance holds it
        Unavailable, // neither folder can take the lock file; the program runs without one
    };
    // Takes the lock in the program folder, or in the per-user folder when the program folder
    // cannot take files.
    Result Take(const QString& programFolder, const QString& programName);
    QString Path() const;
    // The process holding the lock, after HeldByOther (0 when unknown).
    qint64 OwnerProcess() const { return owner_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    qint64 owner_ = 0;
};
