// The work record's file on a real SQLite database: a row as written and read back, the schema
// brought up from an older file, a newer file left alone, a file that is not a database set
// aside, a locked file, and a file that cannot be made at all.
#include "TestFolder.h"
#include "workrecord/WorkRecorder.h"
#include "workrecord/WorkStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A connection of the test's own to the file, as another program would hold it.
class OtherConnection {
  public:
    explicit OtherConnection(const QString& path) : name_(S("other-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(S("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherConnection() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // Runs a statement; its error text, or empty.
    QString Exec(const QString& statement) {
        QSqlQuery query(QSqlDatabase::database(name_));
        return query.exec(statement) ? QString() : query.lastError().text();
    }
    QVariant Value(const QString& statement) {
        QSqlQuery query(QSqlDatabase::database(name_));
        if (!query.exec(statement) || !query.next())
            return {};
        return query.value(0);
    }

  private:
    QString name_;
    static inline int count_ = 0;
};

JobRow ExchangeRow() {
    JobRow row;
    row.kind = JobKind::Exchange;
    row.started = QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30, 250));
    row.ended = QDateTime(QDate(2026, 3, 2), QTime(9, 21, 4, 5));
    row.host = S("training");
    row.recordLocator = S("Q7DKZ2");
    row.passenger = S("陳/美華 MS");
    row.ticket = S("1602401384756");
    row.newTicket = S("1602401384799");
    row.coupons = S("1,2");
    row.step = JobStep::kExchangeEnded;
    row.outcome = JobOutcome::Done;
    row.hostLine = S("FOP CCVI4111111111111111/D1226 DECLINED");
    row.detail = S("FBF");
    ExchangeFigures& f = row.figures;
    f.currency = S("TWD");
    f.oldFare = S("9800");
    f.newFare = S("12300");
    f.collected = S("2500");
    f.taxesCollected = S("150");
    f.taxesRefunded = S("0");
    f.taxCodesCollected = S("YQ 100; TW 50");
    f.fee = S("300");
    f.total = S("2950");
    f.formsOfPayment = S("CASH$1000; CCVI4111111111111111/D1230$1950");
    f.filedFare = S("2");
    f.hostMoneyLine = S("*MR TOTAL ADD COLLECT TWD 2950");
    return row;
}

// The tables of version 1 as an earlier program made them.
const QStringList kVersion1 = {
    S("CREATE TABLE jobs (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, day TEXT NOT NULL,"
      " started TEXT NOT NULL, ended TEXT NOT NULL DEFAULT '', host TEXT NOT NULL DEFAULT '',"
      " record_locator TEXT NOT NULL DEFAULT '', passenger TEXT NOT NULL DEFAULT '',"
      " ticket TEXT NOT NULL DEFAULT '', new_ticket TEXT NOT NULL DEFAULT '',"
      " coupons TEXT NOT NULL DEFAULT '', step TEXT NOT NULL DEFAULT '', outcome TEXT NOT NULL,"
      " host_line TEXT NOT NULL DEFAULT '', detail TEXT NOT NULL DEFAULT '')"),
    S("CREATE INDEX jobs_outcome ON jobs (outcome)"),
    S("INSERT INTO jobs (kind, day, started, step, outcome, ticket, record_locator) VALUES"
      " ('void', '2026-03-01', '2026-03-01T16:40:00.000', 'void-asked', 'done',"
      " '1602401384757', 'Q7DKZ2')"),
    S("INSERT INTO jobs (kind, day, started, step, outcome, ticket) VALUES"
      " ('exchange', '2026-03-01', '2026-03-01T17:02:00.000', 'fare-filed', 'in-progress',"
      " '1602401384756')"),
    S("PRAGMA user_version = 1"),
};

} // namespace

class TestWorkStore : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void rowWrittenAndReadBack();
    void newFileIsWrittenAhead();
    void olderFileBroughtUp();
    void newerFileLeftAlone();
    void otherFileSetAside_data();
    void otherFileSetAside();
    void lockedFileTellsOnce();
    void noFileAtAll();
    void daysAndProgress();
    void unsentRowsByRevision();
};

void TestWorkStore::initTestCase() {
    QVERIFY2(QSqlDatabase::isDriverAvailable(S("QSQLITE")), "Qt's SQLite driver is missing");
}

// Every field comes back as written, except card numbers, which are masked on the way in.
void TestWorkStore::rowWrittenAndReadBack() {
    TestFolder folder;
    WorkStore store;
    QVERIFY2(store.Open(folder.FilePath(S("vardex-work.db"))), qPrintable(store.Error()));
    JobRow row = ExchangeRow();
    QVERIFY(store.Insert(row));
    QVERIFY(row.id > 0);
    const std::optional<JobRow> read = store.Job(row.id);
    QVERIFY(read.has_value());

    JobRow expected = row;
    expected.hostLine = S("FOP CCVI411111XXXXXX1111/D1226 DECLINED");
    expected.figures.formsOfPayment = S("CASH$1000; CCVI411111XXXXXX1111/D1230$1950");
    QCOMPARE(read->id, expected.id);
    QCOMPARE(read->kind, expected.kind);
    QCOMPARE(read->started, expected.started);
    QCOMPARE(read->ended, expected.ended);
    QCOMPARE(read->passenger, expected.passenger);
    QCOMPARE(read->hostLine, expected.hostLine);
    QCOMPARE(read->step, expected.step);
    QCOMPARE(read->outcome, expected.outcome);
    QVERIFY(read->figures == expected.figures);
    // Nowhere in the file is the card number whole.
    store.Close();
    QFile file(folder.FilePath(S("vardex-work.db")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QFile wal(folder.FilePath(S("vardex-work.db-wal")));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    QVERIFY(bytes.contains("CCVI411111XXXXXX1111"));
    QVERIFY(!bytes.contains("4111111111111111"));
}

void TestWorkStore::newFileIsWrittenAhead() {
    TestFolder folder;
    const QString path = folder.FilePath(S("vardex-work.db"));
    WorkStore store;
    QVERIFY(store.Open(path));
    QCOMPARE(store.FoundVersion(), 0);
    OtherConnection other(path);
    QCOMPARE(other.Value(S("PRAGMA journal_mode")).toString(), S("wal"));
    QCOMPARE(other.Value(S("PRAGMA user_version")).toInt(), WorkStore::kSchemaVersion);
    // An ended row that was never begun still goes in whole.
    JobRow row = ExchangeRow();
    row.outcome = JobOutcome::Refused;
    QVERIFY(store.Insert(row));
    QCOMPARE(other.Value(S("SELECT outcome FROM jobs")).toString(), S("refused"));
}

// A file of version 1 keeps its rows and gains the exchange's figures, empty for its rows.
void TestWorkStore::olderFileBroughtUp() {
    TestFolder folder;
    const QString path = folder.FilePath(S("vardex-work.db"));
    {
        OtherConnection older(path);
        for (const QString& statement : kVersion1)
            QCOMPARE(older.Exec(statement), QString());
    }
    WorkStore store;
    QVERIFY2(store.Open(path), qPrintable(store.Error()));
    QCOMPARE(store.FoundVersion(), 1);
    const QList<JobRow> rows = store.Jobs(QDate(2026, 3, 1), QDate(2026, 3, 1));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].kind, JobKind::Void);
    QCOMPARE(rows[0].ticket, S("1602401384757"));
    QCOMPARE(rows[0].outcome, JobOutcome::Done);
    QCOMPARE(rows[1].step, JobStep::kFareFiled);
    QVERIFY(rows[1].figures == ExchangeFigures());
    QCOMPARE(store.InProgress().size(), 1);
    // Each older row gets a UUID of its own and waits for the agency server.
    QVERIFY(QUuid::fromString(rows[0].uuid).version() == QUuid::Random);
    QVERIFY(QUuid::fromString(rows[1].uuid).version() == QUuid::Random);
    QVERIFY(rows[0].uuid != rows[1].uuid);
    QCOMPARE(store.UnsentCount(), 2);
    JobRow row = ExchangeRow();
    QVERIFY2(store.Insert(row), qPrintable(store.Error()));
    QCOMPARE(store.Job(row.id)->figures.total, S("2950"));
    store.Close();
    OtherConnection after(path);
    QCOMPARE(after.Value(S("PRAGMA user_version")).toInt(), WorkStore::kSchemaVersion);
    // Opened again, nothing is migrated twice.
    WorkStore again;
    QVERIFY(again.Open(path));
    QCOMPARE(again.FoundVersion(), WorkStore::kSchemaVersion);
    QCOMPARE(again.Jobs(QDate(2026, 3, 1), QDate(2026, 3, 2)).size(), 3);
}

// A newer program's file: not read as this program's, never written.
void TestWorkStore::newerFileLeftAlone() {
    TestFolder folder;
    const QString path = folder.FilePath(S("vardex-work.db"));
    {
        OtherConnection newer(path);
        QCOMPARE(newer.Exec(S("CREATE TABLE jobs (id INTEGER PRIMARY KEY, things TEXT)")),
                 QString());
        QCOMPARE(newer.Exec(S("PRAGMA user_version = %1").arg(WorkStore::kSchemaVersion + 1)),
                 QString());
    }
    WorkStore store;
    QVERIFY(!store.Open(path));
    QVERIFY2(store.Error().contains(S("newer")), qPrintable(store.Error()));
    JobRow row = ExchangeRow();
    QVERIFY(!store.Insert(row));
    OtherConnection after(path);
    QCOMPARE(after.Value(S("PRAGMA user_version")).toInt(), WorkStore::kSchemaVersion + 1);
    QCOMPARE(after.Value(S("SELECT count(*) FROM jobs")).toInt(), 0);
}

void TestWorkStore::otherFileSetAside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a log saved under the name") << QByteArray(">*R\r\n Q7DKZ2/\r\n");
    QTest::newRow("binary junk") << QByteArray("\x00\x01\x02\xff\xfe PK\x03\x04", 10);
    QTest::newRow("a header cut short") << QByteArray("SQLite format");
    // A real header over pages that are not a database.
    QTest::newRow("header over garbage")
        << (QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
}

// A file that is not a work record is kept, byte for byte, under a name of its own, and a new
// record starts in its place.
void TestWorkStore::otherFileSetAside() {
    QFETCH(QByteArray, bytes);
    TestFolder folder;
    const QString path = folder.FilePath(S("vardex-work.db"));
    folder.WriteBytes(S("vardex-work.db"), bytes);
    WorkStore store;
    QVERIFY2(store.Open(path), qPrintable(store.Error()));
    const QString aside = store.SetAsidePath();
    QVERIFY(aside.startsWith(path + S(".not-a-database-")));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
    JobRow row = ExchangeRow();
    QVERIFY2(store.Insert(row), qPrintable(store.Error()));
    QCOMPARE(store.Job(row.id)->ticket, row.ticket);
}

// Another program holds the file: each job goes on without its row, the agent is told once,
// the log gets a line per step not written; once the file is free the rows go in again.
void TestWorkStore::lockedFileTellsOnce() {
    TestFolder folder;
    const QString path = folder.FilePath(S("vardex-work.db"));
    WorkStore store;
    QVERIFY(store.Open(path));
    QStringList logged;
    QStringList told;
    StoreRecorder recorder(
        store, S("replay"), [&](const QString& l) { logged << l; },
        [&](const QString& r) { told << r; });
    auto other = std::make_unique<OtherConnection>(path);
    QCOMPARE(other->Exec(S("BEGIN EXCLUSIVE")), QString());
    for (const char* ticket : {"1602401384756", "1602401384757"}) {
        RecordedJob job(recorder, JobKind::Void);
        job.Row().ticket = QLatin1String(ticket);
        job.Begin();
        job.End(JobOutcome::Done);
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(store.Busy(), qPrintable(store.Error()));
    QVERIFY2(told[0].contains(S("locked")), qPrintable(told[0]));
    QCOMPARE(logged.size(), 4); // two jobs, two steps each
    QVERIFY(logged[0].startsWith(S("錯誤> The work record did not take this step")));
    QVERIFY(logged[3].contains(S("void  1602401384757 started done")));
    QCOMPARE(other->Exec(S("ROLLBACK")), QString());
    other.reset();

    RecordedJob job(recorder, JobKind::Void);
    job.Row().ticket = S("1602401384759");
    job.Begin();
    job.End(JobOutcome::Refused, S("VOID PERIOD EXPIRED"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(logged.size(), 4);
    const QList<JobRow> rows = store.Jobs(QDate::currentDate(), QDate::currentDate());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ticket, S("1602401384759"));
    QCOMPARE(rows[0].host, S("replay"));
    QCOMPARE(rows[0].outcome, JobOutcome::Refused);
    QCOMPARE(rows[0].hostLine, S("VOID PERIOD EXPIRED"));
}

// A path where no file can be made (a folder in the way): no record, a reason, and a recorder
// that keeps the job going.
void TestWorkStore::noFileAtAll() {
    TestFolder folder;
    QVERIFY(QDir().mkpath(folder.FilePath(S("vardex-work.db"))));
    WorkStore store;
    QVERIFY(!store.Open(folder.FilePath(S("vardex-work.db"))));
    QVERIFY(!store.Error().isEmpty());
    QVERIFY(!store.Busy());
    QStringList told;
    StoreRecorder recorder(store, S("training"), {}, [&](const QString& r) { told << r; });
    RecordedJob job(recorder, JobKind::Revalidation);
    job.Begin();
    job.Step(JobStep::kRevalidationAsked);
    job.End(JobOutcome::Done);
    QCOMPARE(told.size(), 1);
    QVERIFY(job.Ended());
}

// The rows of a range of days, and those still in progress; a job left without an end is
// cancelled.
void TestWorkStore::daysAndProgress() {
    TestFolder folder;
    WorkStore store;
    QVERIFY(store.Open(folder.FilePath(S("vardex-work.db"))));
    for (int day = 1; day <= 3; ++day) {
        JobRow row = ExchangeRow();
        row.started = QDateTime(QDate(2026, 3, day), QTime(23, 59, 59, 999));
        row.outcome = day == 2 ? JobOutcome::InProgress : JobOutcome::Done;
        QVERIFY(store.Insert(row));
    }
    QCOMPARE(store.Jobs(QDate(2026, 3, 2), QDate(2026, 3, 2)).size(), 1);
    QCOMPARE(store.Jobs(QDate(2026, 3, 2), QDate(2026, 3, 3)).size(), 2);
    QCOMPARE(store.Jobs(QDate(2026, 3, 4), QDate(2026, 3, 9)).size(), 0);
    const QList<JobRow> open = store.InProgress();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open[0].started.date(), QDate(2026, 3, 2));

    StoreRecorder recorder(store, S("training"), {}, {});
    qint64 id = 0;
    {
        RecordedJob job(recorder, JobKind::ExchangeEstimate);
        job.Begin();
        id = job.Row().id;
        QCOMPARE(store.Job(id)->outcome, JobOutcome::InProgress);
    }
    QCOMPARE(store.Job(id)->outcome, JobOutcome::Cancelled);
    QVERIFY(store.Job(id)->ended.isValid());
}

// What the agency server is sent: a row's last revision until the server committed it or
// refused it; a note of an earlier revision, come late, does not hide a later one.
void TestWorkStore::unsentRowsByRevision() {
    TestFolder folder;
    WorkStore store;
    QVERIFY(store.Open(folder.FilePath(S("vardex-work.db"))));
    JobRow first = ExchangeRow();
    JobRow second = ExchangeRow();
    QVERIFY(store.Insert(first));
    QVERIFY(store.Insert(second));
    QVERIFY(!first.uuid.isEmpty() && first.uuid != second.uuid);
    QList<JobRow> unsent = store.Unsent(10);
    QCOMPARE(unsent.size(), 2);
    QCOMPARE(unsent[0].uuid, first.uuid);
    QCOMPARE(unsent[0].revision, 1);
    QCOMPARE(store.Unsent(1).size(), 1);

    QVERIFY(store.MarkSent({{first.id, 1}, {second.id, 1}}));
    QCOMPARE(store.UnsentCount(), 0);
    first.outcome = JobOutcome::Done;
    QVERIFY(store.Update(first));
    unsent = store.Unsent(10);
    QCOMPARE(unsent.size(), 1);
    QCOMPARE(unsent[0].id, first.id);
    QCOMPARE(unsent[0].revision, 2);
    QCOMPARE(unsent[0].uuid, first.uuid);

    QVERIFY(store.MarkSent({{first.id, 1}}));
    QCOMPARE(store.UnsentCount(), 1);
    QVERIFY(store.MarkRefused({first.id, 2}));
    QCOMPARE(store.UnsentCount(), 0);
    QVERIFY(store.Job(first.id).has_value());
    // Changed again, the refused row goes again.
    QVERIFY(store.Update(first));
    QCOMPARE(store.Unsent(10).value(0).revision, 3);
}

QTEST_MAIN(TestWorkStore)
#include "tst_workstore.moc"
