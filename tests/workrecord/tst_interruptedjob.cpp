// A job cut short: the real main window, driven through an exchange on the training host, is
// killed with SIGKILL between the filing of the new fare and the end of its transaction. At the
// next start a box names the job, its booking and ticket, its last step and what to check, and
// the row becomes interrupted.
#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "TestWindow.h"
#include "app/uMain.h"
#include "gui/JobTexts.h"
#include "workrecord/WorkStore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QList<JobRow> Rows(const QString& path) {
    WorkStore store;
    if (!store.Open(path))
        return {};
    return store.Jobs(QDate(2000, 1, 1), QDate(2100, 1, 1));
}

// A start of the program in the folder, over a fresh training host, its boxes recorded.
struct Start {
    explicit Start(const QString& folder) {
        AppContext context;
        context.programFolder = folder;
        context.prompts = &prompts;
        context.host = TrainingHostFor(S("exchange-even.json"), QDate(2026, 3, 2));
        main = std::make_unique<TFmMain>(std::move(context));
        main->show();
    }
    ScriptedPrompts prompts;
    std::unique_ptr<TFmMain> main;
};

} // namespace

class TestInterruptedJob : public QObject {
    Q_OBJECT
  private slots:
    void killedBetweenFilingAndEnd();
    void notADatabaseAtStart();
};

void TestInterruptedJob::killedBetweenFilingAndEnd() {
    TestFolder folder;
    folder.CopyShipped(S("vardex.ini"));
    folder.CopyShipped(S("EN.ini"));
    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(S(FAROVIA_KILL_DRIVER),
                 {folder.Path(), S("exchange-even.json"), S("6952401470110")});
    QVERIFY(driver.waitForFinished(30000));
    QCOMPARE(driver.exitStatus(), QProcess::CrashExit);

    // The killed run left its row at the filing, in progress, and its journal.
    const QString db = folder.FilePath(S("vardex-work.db"));
    QList<JobRow> rows = Rows(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].outcome, JobOutcome::InProgress);
    QCOMPARE(rows[0].step, JobStep::kFareFiled);
    QVERIFY(QFileInfo::exists(folder.FilePath(S("vardex.journal"))));
    const QString booking = rows[0].recordLocator;
    QVERIFY(!booking.isEmpty());

    {
        Start next(folder.Path());
        const QStringList boxes = next.prompts.Texts(S("Warning"));
        QCOMPARE(boxes.size(), 1);
        const QString box = boxes[0];
        QCOMPARE(box, InterruptedJobText(*next.main, rows[0]));
        // In the agent's words: the job, the booking and ticket, the step, what to check.
        for (const QString& part :
             {next.main->MessageText(S("JobExchange")), booking, S("6952401470110"),
              S("HSIEH/YAWEN MS"),
              next.main->MessageText(S("StepFareFiled")).replace(S("%3"), S("1")),
              next.main->MessageText(S("CheckFareFiled")).replace(S("%2"), booking)})
            QVERIFY2(box.contains(part), qPrintable(part + S("\n---\n") + box));
        next.main->close();
    }
    rows = Rows(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].outcome, JobOutcome::Interrupted);
    QCOMPARE(rows[0].step, JobStep::kFareFiled);

    // Named once: the start after shows nothing.
    Start third(folder.Path());
    QCOMPARE(third.prompts.Texts(S("Warning")), QStringList());
    third.main->close();
}

// A file under the record's name that is not a database: set aside, a new record, a box.
void TestInterruptedJob::notADatabaseAtStart() {
    TestFolder folder;
    folder.CopyShipped(S("vardex.ini"));
    folder.CopyShipped(S("EN.ini"));
    folder.WriteBytes(S("vardex-work.db"), QByteArray("not a database\r\n"));
    Start start(folder.Path());
    const QStringList boxes = start.prompts.Texts(S("Warning"));
    QCOMPARE(boxes.size(), 1);
    const QString aside = start.main->WorkRecordStore().SetAsidePath();
    QVERIFY(QFileInfo::exists(aside));
    QVERIFY2(boxes[0].contains(aside), qPrintable(boxes[0]));
    QCOMPARE(folder.Read(QFileInfo(aside).fileName()), S("not a database\r\n"));
    QVERIFY(start.main->WorkRecordStore().IsOpen());
    start.main->close();
}

QTEST_MAIN(TestInterruptedJob)
#include "tst_interruptedjob.moc"
