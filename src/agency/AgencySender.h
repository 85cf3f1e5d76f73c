#pragma once

#include "agency/AgencyStatus.h"
#include "workrecord/WorkStore.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <chrono>
#include <memory>

class QSqlError;
class QSqlQuery;
class QTimer;

// How a desk sends its work record to the agency server.
struct AgencyOptions {
    QString workRecordPath; // the desk's SQLite work record
    QString server;         // a libpq connection string ([WorkRecord] Server=), no password in it
    int batchSize = 200;    // rows per upsert, each batch one transaction
    std::chrono::milliseconds poll{2000};       // how often the record is looked at for new rows
    std::chrono::milliseconds firstRetry{1000}; // the pause after a first failure, doubled after
    std::chrono::milliseconds maxRetry{60000};  // each further one up to this
    int connectTimeoutSeconds = 10;             // libpq's connect_timeout
};

// The pause before the next try after `failures` failures in a row: the first retry, doubled at
// each failure, never more than the cap.
std::chrono::milliseconds RetryPause(const AgencyOptions& options, int failures);

// Opens (or finds open) the QPSQL connection `name` on the calling thread to `server`: the
// certificate verified unless the setting says otherwise, libpq's connect_timeout, the program's
// name. A setting holding a password is refused. False with the driver's error.
bool OpenAgencyConnection(const QString& name, const QString& server, int connectTimeoutSeconds,
                          QSqlError* error);
// Closes and forgets the connection `name` of the calling thread.
void CloseAgencyConnection(const QString& name);

// The upsert of `rows` rows into the agency's table, with positional parameters: the job's UUID,
// the row's revision and the work record's columns (WorkStore::Columns()), row after row. A row
// sent again is stored once; a late one never replaces a later revision.
QString UpsertSql(int rows);

// The sender: lives on its own thread with its own connections (the work record's SQLite file,
// the server's QPSQL), and never touches the agent's. It sends the rows the server does not have
// in batches, notes a row as sent only after the server committed it, and after a failure waits a
// growing pause before it tries again. A row the server refuses is logged once and left.
class AgencySender final : public QObject {
    Q_OBJECT
  public:
    explicit AgencySender(AgencyOptions options);
    ~AgencySender() override;

    // On the sender's thread: begins (and then goes on by its timer).
    void Start();
    // Looks at the record now rather than at the next poll (a row was written).
    void Nudge();

  signals:
    void StatusChanged(const AgencyStatus& status);
    void Logged(const QString& line);

  private:
    void Tick();
    bool Connect();
    void Disconnect();
    // Sends the rows in one statement (one transaction); false when the connection failed (the
    // rows wait).
    bool Send(const QList<JobRow>& rows);
    bool SendOneByOne(const QList<JobRow>& rows);
    bool Upsert(const QList<JobRow>& rows, QSqlError* error);
    void Failed(AgencyFault fault, const QString& reason);
    void Publish(AgencyStatus::State state);
    void Schedule(std::chrono::milliseconds pause);

    AgencyOptions options_;
    QString connection_;
    std::unique_ptr<WorkStore> store_;
    std::unique_ptr<QSqlQuery> upsert_; // a full batch's statement, prepared on the connection
    QTimer* timer_ = nullptr;
    AgencyStatus status_;
    AgencyStatus published_;
    int failures_ = 0;
    QString lastLogged_;
};

// The main thread's side: starts the sender on a thread of its own and stops it when it goes.
// Its signals come on the thread that made it.
class AgencyLink final : public QObject {
    Q_OBJECT
  public:
    explicit AgencyLink(AgencyOptions options, QObject* parent = nullptr);
    ~AgencyLink() override;

    AgencyStatus Status() const { return status_; }
    // A row was written: the sender looks at the record now.
    void Nudge();

  signals:
    void StatusChanged(const AgencyStatus& status);
    void Logged(const QString& line);

  private:
    QThread thread_;
    AgencySender* sender_;
    AgencyStatus status_;
};
