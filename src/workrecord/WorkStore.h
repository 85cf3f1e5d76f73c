#pragma once

#include "workrecord/WorkRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

// The work record's file: one SQLite database (`vardex-work.db` beside the log) with one row per
// job. It is written ahead (WAL), so a kill loses no committed row and a reader never waits for
// the writer; every write is one transaction. The schema's version is the file's user_version,
// and an older file is brought up to date, one version after the other, when it is opened.
//
// Nothing sensitive goes in: card numbers are masked in every text (CardMask.h), and no screen is
// kept whole, only the host's first line of a refusal.
class WorkStore {
  public:
    WorkStore();
    ~WorkStore();
    WorkStore(const WorkStore&) = delete;
    WorkStore& operator=(const WorkStore&) = delete;

    // The version this program writes. A file of a later version (a newer program's) is read
    // by nobody here and never written.
    static constexpr int kSchemaVersion = 3;

    // Opens the file at `path`, creating it. A file that is not an SQLite database is not
    // touched but renamed aside (SetAsidePath()) and a new one started. False, with the reason
    // in Error(), when the file cannot be opened, read or brought to this version.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString Path() const { return path_; }
    // Where a file that was not a database went; empty when none was set aside.
    QString SetAsidePath() const { return setAside_; }
    // The last failure's reason.
    QString Error() const { return error_; }
    // The file's schema version as read when it was opened (0 for a new file).
    int FoundVersion() const { return foundVersion_; }
    // The last failure was a lock held by another connection (the file is busy, not broken).
    bool Busy() const { return busy_; }

    // Writes a new row (its id is set) or the row again (by its id). False on failure.
    bool Insert(JobRow& row);
    bool Update(const JobRow& row);

    std::optional<JobRow> Job(qint64 id) const;
    // The rows still in progress, oldest first.
    QList<JobRow> InProgress() const;
    // The rows of jobs started on the days from `first` to `last` (local dates), in order.
    QList<JobRow> Jobs(QDate first, QDate last) const;

    // What the agency server is sent: the rows whose last revision it has neither committed nor
    // refused, the oldest first, at most `limit`; and how many there are.
    QList<JobRow> Unsent(int limit) const;
    int UnsentCount() const;
    // A row's revision that the server committed, or refused (it is not sent again until it
    // changes). A later revision already noted stays.
    struct SentRevision {
        qint64 id = 0;
        qint64 revision = 0;
    };
    bool MarkSent(const QList<SentRevision>& rows);
    bool MarkRefused(const SentRevision& row);

    // The columns a row is stored in (after its id), and a row's values for them as stored:
    // texts with card numbers masked, times as "yyyy-MM-ddTHH:mm:ss.zzz", the day "yyyy-MM-dd".
    static const QStringList& Columns();
    static QList<QVariant> Values(const JobRow& row);

    // The connection, for readers that query it themselves (the day's report), and its name.
    QSqlDatabase Database() const;
    QString ConnectionName() const { return connection_; }

    // The name a file that is not a database is kept under: beside it, dated now.
    static QString SetAsideName(const QString& path, const QDateTime& when);

  private:
    bool OpenConnection();
    bool Migrate();
    bool Fail(const QString& what, const class QSqlError& error);
    bool Exec(QSqlQuery& query, const QString& what);
    void Bind(QSqlQuery& query, const JobRow& row) const;
    QList<JobRow> Select(const QString& where, const QList<QVariant>& values,
                         const QString& order = {}) const;
    bool SetRevisions(const char* column, const QList<SentRevision>& rows);

    QString connection_;
    QString path_;
    QString setAside_;
    mutable QString error_;
    int foundVersion_ = 0;
    bool busy_ = false;
    bool notADatabase_ = false;
    std::unique_ptr<QSqlQuery> insert_;
    std::unique_ptr<QSqlQuery> update_;
};
