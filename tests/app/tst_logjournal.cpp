// The log's journal and what enters the log: every line reaches the journal as it is logged, a
// clean close leaves vardex.log and no journal, a journal left by a killed run is kept under a
// dated name that the next log names first; card numbers are masked in the window, the journal
// and the saved file; lines are kept byte for byte; a program folder that takes no files sends
// the journal and the log to the per-user data folder; a second instance in one folder is
// refused. The last test kills the real program with SIGKILL and starts it again.

#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/LogJournal.h"
#include "core/ScreenText.h"
#include "host/PnrQuery.h"
#include "host/ReplayHost.h"

#include <QDirIterator>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// A main window on a replay host in a program folder of its own.
struct LogDesk {
    ScriptedPrompts prompts;
    TestFolder folder;
    std::unique_ptr<TFmMain> main;
    ReplayHost* host = nullptr;

    LogDesk() { folder.Write(S("vardex.ini"), S("[System]\nLanguage=EN\n")); }

    TFmMain& Start(const QStringList& transcript = {}, const QString& programFolder = {}) {
        AppContext ctx;
        ctx.programFolder = programFolder.isEmpty() ? folder.Path() : programFolder;
        ctx.prompts = &prompts;
        auto replay = std::make_unique<ReplayHost>(transcript);
        host = replay.get();
        ctx.host = std::move(replay);
        main = std::make_unique<TFmMain>(std::move(ctx));
        return *main;
    }
    QString Journal() const { return folder.FilePath(S("vardex.journal")); }
    QStringList Lines() const { return main->FmLog()->Lines(); }
};

// Card numbers as they reach the program, and as the log must show them.
const QString kVisa = S("4111111111111111");
const QString kMasterCard = S("5555555555554444");
const QString kAmex = S("378282246310005");
const QString kVisaMasked = S("411111XXXXXX1111");
const QString kMasterCardMasked = S("555555XXXXXX4444");
const QString kAmexMasked = S("378282XXXXX0005");
// A ticket number whose digits pass the card check: it must stay as it is.
const QString kTicket = S("1602401384757");

const QString kPnrWithCard =
    S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><GenPNRInfo><RecLoc>K7YT2M</RecLoc></GenPNRInfo>"
      "<FOP><CreditCardFOP><Vnd>AX</Vnd><Acct>378282246310005</Acct><ExpDt>1228</ExpDt>"
      "</CreditCardFOP></FOP></PNRBFRetrieve></AgencyPNRBFDisplay_7_8>");

// The folder a program that cannot write beside itself uses (test mode: under ~/.qttest).
QString PerUserFolder() {
    return LogJournal::PerUserFolder();
}

} // namespace

class TestLogJournal : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();

    void everyLineReachesTheJournalAsLogged();
    void cleanCloseWritesLogAndRemovesJournal();
    void clearEmptiesTheJournalToo();
    void journalLeftBehindIsKeptAndNamed();
    void twoJournalsLeftInOneSecond();
    void cardNumbersMaskedInWindowJournalAndFile();
    void linesKeptByteForByte_data();
    void linesKeptByteForByte();
    void programFolderTakingNoFiles();
    void failedSaveKeepsTheJournal();
    void secondInstanceInOneFolder();
    void cutOffReplayIsLogged();
    void killedProgramLosesNoLine();
    void lastRunsLogKeptUnderItsDate();
    void datedLogsKeptThirtyDays_data();
    void datedLogsKeptThirtyDays();
};

void TestLogJournal::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestLogJournal::init() {
    // The per-user folder starts empty in every test (test mode keeps it apart from the user's).
    QDir folder(PerUserFolder());
    QVERIFY(folder.path().contains(S("qttest")));
    QFile::remove(PerUserFolder().chopped(1)); // the blocker of failedSaveKeepsTheJournal
    folder.removeRecursively();
}

// Each line is on disk as soon as LogLine returns: nothing waits for the close.
void TestLogJournal::everyLineReachesTheJournalAsLogged() {
    LogDesk desk;
    TFmMain& main = desk.Start({S(">*R"), S("K7YT2M/"), S(" 1.1DOE/JOHN")});
    QCOMPARE(desk.main->FmLog()->JournalPath(), desk.Journal());
    QCOMPARE(ReadBytes(desk.Journal()), QByteArray());
    main.LogLine(S(">TRV/2972401733001"));
    QCOMPARE(ReadBytes(desk.Journal()), QByteArray(">TRV/2972401733001\r\n"));
    main.Conversation().HostEntry(S("*R"), true);
    QCOMPARE(ReadBytes(desk.Journal()),
             QByteArray(">TRV/2972401733001\r\n>*R\r\nK7YT2M/\r\n 1.1DOE/JOHN\r\n"));
    // A text of several lines: several lines, as in the log.
    main.LogLine(S("錯誤> one\r\ntwo"));
    QCOMPARE(ReadBytes(desk.Journal()),
             QByteArray(">TRV/2972401733001\r\n>*R\r\nK7YT2M/\r\n 1.1DOE/JOHN\r\n") +
                 S("錯誤> one\r\ntwo\r\n").toUtf8());
    QCOMPARE(ReadBytes(desk.Journal()), Crlf(desk.Lines()));
}

void TestLogJournal::cleanCloseWritesLogAndRemovesJournal() {
    LogDesk desk;
    desk.folder.Write(S("vardex.log"), S("the last run\r\n"), false);
    TFmMain& main = desk.Start();
    main.LogLine(S(">TRV/2972401733001"));
    QVERIFY(QFileInfo::exists(desk.Journal()));
    main.close();
    QCOMPARE(ReadBytes(desk.folder.FilePath(S("vardex.log"))),
             QByteArray(">TRV/2972401733001\r\n"));
    QVERIFY(!QFileInfo::exists(desk.Journal()));
    QVERIFY(desk.prompts.Texts(S("Error")).isEmpty());
    // Nothing is left to be taken for a crash at the next start.
    desk.Start();
    QCOMPARE(desk.Lines(), QStringList());
    QCOMPARE(QDir(desk.folder.Path()).entryList({S("*crash*")}), QStringList());
}

// The journal holds what the log file would: after "Clear", the lines logged since.
void TestLogJournal::clearEmptiesTheJournalToo() {
    LogDesk desk;
    TFmMain& main = desk.Start();
    main.LogLine(S("before"));
    desk.prompts.answers << true; // "Clear the log?"
    main.FmLog()->BtnClear->click();
    QCOMPARE(ReadBytes(desk.Journal()), QByteArray());
    main.LogLine(S("after"));
    QCOMPARE(ReadBytes(desk.Journal()), QByteArray("after\r\n"));
}

void TestLogJournal::journalLeftBehindIsKeptAndNamed() {
    LogDesk desk;
    const QByteArray crashed = QByteArray(">TRV/2972401733001\r\n") +
                               S("*TE/2972401733001\r\n錯誤> Operation aborted\r\n").toUtf8();
    desk.folder.WriteBytes(S("vardex.journal"), crashed);
    desk.folder.Write(S("vardex.log"), S("an older run\r\n"), false);
    {
        QFile journal(desk.Journal());
        QVERIFY(journal.open(QIODevice::ReadWrite));
        QVERIFY(journal.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 5)),
                                    QFileDevice::FileModificationTime));
    }
    TFmMain& main = desk.Start();

    const QString kept = desk.folder.FilePath(S("vardex-crash-20261201-093005.log"));
    QCOMPARE(ReadBytes(kept), crashed);
    // The log of this run begins by naming it; the older log is kept under its own date.
    QCOMPARE(desk.Lines(),
             QStringList{S("The last run ended without closing; its log is kept in ") + kept});
    QVERIFY(!QFileInfo::exists(desk.folder.FilePath(S("vardex.log"))));
    const QStringList older = QDir(desk.folder.Path()).entryList({S("vardex-2*.log")}, QDir::Files);
    QCOMPARE(older.size(), 1);
    QCOMPARE(desk.folder.Read(older[0]), S("an older run\r\n"));
    // The new journal is this run's alone.
    QCOMPARE(ReadBytes(desk.Journal()), Crlf(desk.Lines()));
    main.close();
    QCOMPARE(ReadBytes(desk.folder.FilePath(S("vardex.log"))), Crlf(desk.Lines()));
    QCOMPARE(ReadBytes(kept), crashed);
}

void TestLogJournal::twoJournalsLeftInOneSecond() {
    TestFolder folder;
    const QDateTime when(QDate(2026, 12, 1), QTime(9, 30, 5));
    for (const char* text : {"first\r\n", "second\r\n"}) {
        folder.WriteBytes(S("vardex.journal"), text);
        QFile journal(folder.FilePath(S("vardex.journal")));
        QVERIFY(journal.open(QIODevice::ReadWrite));
        QVERIFY(journal.setFileTime(when, QFileDevice::FileModificationTime));
        journal.close();
        QString error;
        QVERIFY(!LogJournal::KeepLeftBehind(journal.fileName(), S("vardex"), &error).isEmpty());
        QCOMPARE(error, QString());
    }
    QCOMPARE(folder.Read(S("vardex-crash-20261201-093005.log")), S("first\r\n"));
    QCOMPARE(folder.Read(S("vardex-crash-20261201-093005-2.log")), S("second\r\n"));
    QString error;
    QCOMPARE(LogJournal::KeepLeftBehind(folder.FilePath(S("vardex.journal")), S("vardex"), &error),
             QString());
    QCOMPARE(error, QString());
}

// A card number arrives in a display line, in a typed entry and in the structured query's XML:
// neither the window, nor the journal, nor the saved file ever holds it in full.
void TestLogJournal::cardNumbersMaskedInWindowJournalAndFile() {
    LogDesk desk;
    // The transcript as a saved log holds it: the typed entry's card masked already.
    TFmMain& main =
        desk.Start({S(">*TE/") + kTicket, S("TKT:") + kTicket + S("     NAME: DOE/JOHN"),
                    S("ISSUED: 02JUN25          FOP:CCVI") + kVisa + S("/1225*E"),
                    S(">F-CCMC") + kMasterCardMasked + S("/D1226"), S("*"), S(">Request"),
                    BreakTags(kCurrentPnrRequest), S(">Response"), BreakTags(kPnrWithCard)});
    main.Conversation().HostEntry(S("*TE/") + kTicket, true);
    main.Conversation().HostEntry(S("F-CCMC") + kMasterCard + S("/D1226"), true);
    // The program itself still gets the whole answer; only the log masks.
    QCOMPARE(main.Conversation().StructuredQuery(kCurrentPnrRequest), kPnrWithCard);
    QCOMPARE(desk.host->Mismatch(), QString());
    QVERIFY(desk.host->AtEnd());

    const QString window = main.FmLog()->MmLog->toPlainText();
    const QString journal = QString::fromUtf8(ReadBytes(desk.Journal()));
    main.close();
    const QString saved = QString::fromUtf8(ReadBytes(desk.folder.FilePath(S("vardex.log"))));
    const QList<std::pair<const char*, QString>> places = {
        {"window", window},
        {"lines", desk.Lines().join(QLatin1Char('\n'))},
        {"journal", journal},
        {"saved file", saved}};
    for (const auto& [place, text] : places) {
        for (const QString& card : {kVisa, kMasterCard, kAmex})
            QVERIFY2(!text.contains(card), place);
        for (const QString& masked :
             QStringList{S("FOP:CCVI") + kVisaMasked, S(">F-CCMC") + kMasterCardMasked,
                         S("<Acct>") + kAmexMasked + S("</Acct>"), S(">*TE/") + kTicket,
                         S("TKT:") + kTicket})
            QVERIFY2(text.contains(masked), qPrintable(QLatin1String(place) + S(": ") + masked));
    }

    // The saved log replays against the program as it runs, full card numbers and all.
    auto replay = ReplayHost::FromFile(desk.folder.FilePath(S("vardex.log")));
    replay->MakeEntry(S("<FORMAT>*TE/") + kTicket + S("</FORMAT>"));
    replay->MakeEntry(S("<FORMAT>F-CCMC") + kMasterCard + S("/D1226</FORMAT>"));
    replay->ExecuteXMLQuery(kCurrentPnrRequest, QString());
    QCOMPARE(replay->Mismatch(), QString());
    QCOMPARE(replay->Warning(), QString());
}

void TestLogJournal::linesKeptByteForByte_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no-break space") << S("A\u00A0B") << QStringList{S("A\u00A0B")};
    QTest::newRow("line separator") << S("C\u2028D") << QStringList{S("C\u2028D")};
    QTest::newRow("paragraph separator") << S("E\u2029F") << QStringList{S("E\u2029F")};
    QTest::newRow("lone CR") << S("G\rH") << QStringList{S("G\rH")};
    QTest::newRow("tab and trailing blanks") << S("\tI  ") << QStringList{S("\tI  ")};
    QTest::newRow("CR LF and LF") << S("J\r\nK\nL") << QStringList{S("J"), S("K"), S("L")};
    QTest::newRow("empty") << QString() << QStringList{QString()};
    QTest::newRow("ends with a break") << S("M\r\n") << QStringList{S("M"), QString()};
}

// The log is its own list of lines, not the memo's text read back.
void TestLogJournal::linesKeptByteForByte() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    LogDesk desk;
    TFmMain& main = desk.Start();
    main.LogLine(S("first"));
    main.LogLine(text);
    QCOMPARE(desk.Lines(), QStringList{S("first")} + lines);
    const QByteArray bytes = Crlf(QStringList{S("first")} + lines);
    QCOMPARE(ReadBytes(desk.Journal()), bytes);
    main.close();
    QCOMPARE(ReadBytes(desk.folder.FilePath(S("vardex.log"))), bytes);
}

// A program folder that takes no files (under Program Files for a standard user): the journal
// and the saved log go to the per-user data folder, and the agent is told where.
void TestLogJournal::programFolderTakingNoFiles() {
    LogDesk desk;
    // A "folder" below a plain file: nothing can be created in it, whoever runs the test.
    desk.folder.Write(S("plain"), S("x"));
    const QString programFolder = desk.folder.FilePath(S("plain/"));
    TFmMain& main = desk.Start({}, programFolder);
    const QString journal = PerUserFolder() + S("vardex.journal");
    QCOMPARE(main.FmLog()->JournalPath(), journal);
    QCOMPARE(desk.Lines().size(), 1);
    QVERIFY2(desk.Lines()[0].startsWith(S("The program folder cannot take the journal (")),
             qPrintable(desk.Lines()[0]));
    QVERIFY2(desk.Lines()[0].endsWith(S("); it is written to ") + journal),
             qPrintable(desk.Lines()[0]));
    main.LogLine(S(">TRV/2972401733001"));
    QCOMPARE(ReadBytes(journal), Crlf(desk.Lines()));

    main.close();
    const QStringList errors = desk.prompts.Texts(S("Error"));
    QCOMPARE(errors.size(), 1);
    static const QRegularExpression savedTo(S("It was saved to (.+) instead\\.$"));
    const QRegularExpressionMatch match = savedTo.match(errors[0]);
    QVERIFY2(match.hasMatch(), qPrintable(errors[0]));
    QVERIFY2(match.captured(1).startsWith(PerUserFolder() + S("vardex-")), qPrintable(errors[0]));
    QCOMPARE(ReadBytes(match.captured(1)), Crlf(desk.Lines()));
    QVERIFY(!QFileInfo::exists(journal));

    // A run there that never closed is found in the per-user folder at the next start.
    LogDesk next;
    QFile left(journal);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(">TRV/2972401733001\r\n");
    left.close();
    next.Start({}, programFolder);
    QCOMPARE(next.Lines().size(), 2);
    QVERIFY2(
        next.Lines()[0].startsWith(S("The last run ended without closing; its log is kept in ") +
                                   PerUserFolder() + S("vardex-crash-")),
        qPrintable(next.Lines()[0]));
    const QString kept = next.Lines()[0].section(S(" kept in "), 1);
    QCOMPARE(ReadBytes(kept), QByteArray(">TRV/2972401733001\r\n"));
}

// Neither the program folder nor the per-user folder can take the log at the close: the journal
// stays, so the next start keeps the lines, and the box says where they are.
void TestLogJournal::failedSaveKeepsTheJournal() {
    LogDesk desk;
    QVERIFY(QDir(desk.folder.Path()).mkdir(S("vardex.log")));
    // The per-user folder is a plain file: no fallback file can be made in it.
    QDir().mkpath(QFileInfo(PerUserFolder().chopped(1)).path());
    {
        QFile blocker(PerUserFolder().chopped(1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const auto unblock = qScopeGuard([] { QFile::remove(PerUserFolder().chopped(1)); });
    TFmMain& main = desk.Start();
    main.LogLine(S(">TRV/2972401733001"));
    main.close();

    const QStringList errors = desk.prompts.Texts(S("Error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(S("It could not be saved to ")), qPrintable(errors[0]));
    QVERIFY2(errors[0].endsWith(S("Its lines are in ") + desk.Journal() + S(".")),
             qPrintable(errors[0]));
    QCOMPARE(ReadBytes(desk.Journal()), QByteArray(">TRV/2972401733001\r\n"));
}

void TestLogJournal::secondInstanceInOneFolder() {
    TestFolder folder;
    InstanceLock first;
    QCOMPARE(first.Take(folder.Path(), S("vardex")), InstanceLock::Result::Taken);
    QCOMPARE(first.Path(), folder.FilePath(S("vardex.lock")));
    InstanceLock second;
    QCOMPARE(second.Take(folder.Path(), S("vardex")), InstanceLock::Result::HeldByOther);
    QCOMPARE(second.OwnerProcess(), QCoreApplication::applicationPid());
    // Another folder, another program.
    TestFolder other;
    InstanceLock third;
    QCOMPARE(third.Take(other.Path(), S("vardex")), InstanceLock::Result::Taken);
}

// The replay host the settings choose plays a cut-off transcript, and the log says so first.
void TestLogJournal::cutOffReplayIsLogged() {
    LogDesk desk;
    desk.folder.Write(S("vardex.ini"), S("[System]\nHost=replay\nReplayLog=cut.log\n"));
    desk.folder.WriteBytes(S("cut.log"), ">*R\r\nK7YT2M/\r\n 1.1DOE/JO");
    AppContext ctx;
    ctx.programFolder = desk.folder.Path();
    ctx.prompts = &desk.prompts;
    desk.main = std::make_unique<TFmMain>(std::move(ctx));
    QCOMPARE(desk.Lines().size(), 1);
    QVERIFY2(desk.Lines()[0].startsWith(S("錯誤> Replay: the transcript ")),
             qPrintable(desk.Lines()[0]));
    QVERIFY2(desk.Lines()[0].contains(S("cut off")), qPrintable(desk.Lines()[0]));
    QCOMPARE(desk.main->Conversation().HostEntry(S("*R"), true), S("K7YT2M/\r\n 1.1DOE/JO\r\n"));
}

// The real program, killed with SIGKILL after its start-up load, then started again: the
// journal held every line; the new run keeps it as a crash log, names it first, and closes
// cleanly. A second instance started meanwhile in the same folder is refused and touches
// nothing.
void TestLogJournal::killedProgramLosesNoLine() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(QFile::copy(S(FAROVIA_PROGRAM), folder + S("vardex")));
    QDirIterator data(ShippedDataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (data.hasNext()) {
        const QString from = data.next();
        const QString to = folder + QDir(ShippedDataDir()).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        QVERIFY(QFile::copy(from, to));
    }
    QFile::remove(folder + S("vardex.log"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
    env.insert(S("FAROVIA_READY_STAMP"), S("1"));
    const auto start = [&](QProcess& p) {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.setReadChannel(QProcess::StandardError);
        p.start(folder + S("vardex"), QStringList());
        return p.waitForStarted(10000);
    };
    // Waits (at most 30 s) until the program has written `text` to its error output.
    const auto waitFor = [](QProcess& p, const QByteArray& text) {
        QByteArray seen;
        QDeadlineTimer deadline(30000);
        while (!seen.contains(text) && !deadline.hasExpired()) {
            if (p.state() == QProcess::NotRunning)
                break;
            p.waitForReadyRead(200);
            seen += p.readAllStandardError();
        }
        return seen.contains(text);
    };
    const QString journal = folder + S("vardex.journal");

    QProcess first;
    QVERIFY(start(first));
    QVERIFY(waitFor(first, "ready\n"));
    const QByteArray logged = ReadBytes(journal);
    for (const char* line : {">Request\r\n", ">Response\r\n", ">*R\r\n", ">*HTE\r\n"})
        QVERIFY2(logged.contains(line), logged.constData());

    QProcess second;
    QVERIFY(start(second));
    QVERIFY(waitFor(second, "already running from this folder"));
    second.kill(); // its box waits for an agent
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(ReadBytes(journal), logged);

    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    QCOMPARE(ReadBytes(journal), logged);
    QVERIFY(!QFileInfo::exists(folder + S("vardex.log")));

    // The next start takes over the dead instance's lock and keeps its journal.
    QProcess again;
    QVERIFY(start(again));
    QVERIFY(waitFor(again, "ready\n"));
    again.terminate(); // SIGTERM: an orderly close
    QVERIFY(again.waitForFinished(20000));
    QCOMPARE(again.exitStatus(), QProcess::NormalExit);

    const QStringList crashLogs = QDir(folder).entryList({S("vardex-crash-*.log")});
    QCOMPARE(crashLogs.size(), 1);
    QCOMPARE(ReadBytes(folder + crashLogs[0]), logged);
    const QList<QByteArray> log = ReadBytes(folder + S("vardex.log")).split('\n');
    QCOMPARE(log.value(0), (S("The last run ended without closing; its log is kept in ") + folder +
                            crashLogs[0] + S("\r"))
                               .toUtf8());
    QVERIFY(log.contains(">*HTE\r"));
    QVERIFY(!QFileInfo::exists(journal));
}

// A clean close saves vardex.log as before; the next start keeps it under the date of its last
// write, byte for byte, and the new run's log is saved as vardex.log again.
void TestLogJournal::lastRunsLogKeptUnderItsDate() {
    LogDesk first;
    first.Start().LogLine(S(">*R"));
    first.main->close();
    const QString log = first.folder.FilePath(S("vardex.log"));
    const QByteArray bytes = ReadBytes(log);
    QVERIFY(bytes.contains(">*R\r\n"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime closed = QDateTime(QDate::currentDate().addDays(-2), QTime(18, 5, 9));
    QVERIFY(file.setFileTime(closed, QFileDevice::FileModificationTime));
    file.close();

    AppContext ctx;
    ctx.programFolder = first.folder.Path();
    ctx.prompts = &first.prompts;
    ctx.host = std::make_unique<ReplayHost>(QStringList());
    TFmMain next(std::move(ctx));
    const QString kept =
        first.folder.FilePath(S("vardex-") + closed.toString(S("yyyyMMdd-HHmmss")) + S(".log"));
    QCOMPARE(ReadBytes(kept), bytes);
    QVERIFY(!QFileInfo::exists(log));
    // The routine keeping is no news in the new log.
    QCOMPARE(next.FmLog()->Lines(), QStringList());
    next.LogLine(S(">*HTE"));
    next.close();
    QCOMPARE(ReadBytes(log), QByteArray(">*HTE\r\n"));
    QCOMPARE(ReadBytes(kept), bytes);
}

void TestLogJournal::datedLogsKeptThirtyDays_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // The program's date is 2026-03-31: thirty days back is 2026-03-01.
    QTest::newRow("31 days old") << S("vardex-20260228-235959.log") << true;
    QTest::newRow("30 days old") << S("vardex-20260301-000000.log") << false;
    QTest::newRow("yesterday") << S("vardex-20260330-120000.log") << false;
    QTest::newRow("second of one second") << S("vardex-20260101-101010-2.log") << true;
    QTest::newRow("old crash log") << S("vardex-crash-20260115-080000.log") << true;
    QTest::newRow("recent crash log") << S("vardex-crash-20260320-080000.log") << false;
    QTest::newRow("another program's") << S("other-20250101-000000.log") << false;
    QTest::newRow("not a date") << S("vardex-backup.log") << false;
    QTest::newRow("the work record") << S("vardex-work.db") << false;
}

void TestLogJournal::datedLogsKeptThirtyDays() {
    QFETCH(QString, name);
    QFETCH(bool, removed);
    TestFolder folder;
    folder.Write(S("vardex.ini"), S("[System]\nLanguage=EN\n"));
    folder.WriteBytes(name, "kept\r\n");
    AppContext ctx;
    ctx.programFolder = folder.Path();
    ScriptedPrompts prompts;
    ctx.prompts = &prompts;
    ctx.host = std::make_unique<ReplayHost>(QStringList());
    ctx.today = QDate(2026, 3, 31);
    TFmMain main(std::move(ctx));
    QCOMPARE(QFileInfo::exists(folder.FilePath(name)), !removed);
    main.close();
}

QTEST_MAIN(TestLogJournal)
#include "tst_logjournal.moc"
