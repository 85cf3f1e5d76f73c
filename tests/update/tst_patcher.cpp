// The updater, run as its own process against a real HTTP server on 127.0.0.1: it replaces the
// executable only with a file that matches the published SHA-256, keeps a backup and the run
// permissions, waits for a program that is still running, and otherwise leaves the old executable
// as it was.

#include "HttpTestServer.h"
#include "Patcher.h"
#include "TestFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
const QByteArray kNewProgram = "#!/bin/sh\necho new\n";

QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QFileDevice::Permissions kRunnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup;

} // namespace

class TestPatcher : public QObject {
    Q_OBJECT
  private:
    QString Target() const { return folder_->FilePath(QStringLiteral("vardex")); }
    QString Log() const {
        return QString::fromUtf8(ReadBytes(folder_->FilePath(QStringLiteral("Patcher.log"))));
    }

    void InstallOld(const QByteArray& bytes) {
        folder_->WriteBytes(QStringLiteral("vardex"), bytes);
        QVERIFY(QFile::setPermissions(Target(), kRunnable));
    }

    // Runs the built updater and lets the event loop (and so the server) run until it ends.
    int RunPatcher(const QString& location, const QStringList& options = {}) {
        QProcess patcher;
        patcher.setProgram(QStringLiteral(FAROVIA_PATCHER));
        patcher.setArguments(options + QStringList{location + QStringLiteral("/vardex"), Target()});
        patcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QSignalSpy finished(&patcher, &QProcess::finished);
        patcher.start();
        if (!finished.wait(30000)) {
            patcher.kill();
            patcher.waitForFinished();
            return -1;
        }
        return patcher.exitStatus() == QProcess::NormalExit ? patcher.exitCode() : -2;
    }

    std::unique_ptr<TestFolder> folder_;
    std::unique_ptr<HttpTestServer> server_;

  private slots:
    void init() {
        folder_ = std::make_unique<TestFolder>();
        server_ = std::make_unique<HttpTestServer>();
    }

    void replacesVerifiedExecutable() {
        InstallOld(kOldProgram);
        server_->Serve(QStringLiteral("vardex"), {200, kNewProgram});
        server_->Serve(QStringLiteral("vardex.sha256"), {200, Sha256(kNewProgram) + "  vardex\n"});

        QCOMPARE(RunPatcher(server_->Location(), {QStringLiteral("--read-timeout-ms=2000")}), 0);

        QCOMPARE(ReadBytes(Target()), kNewProgram);
        QCOMPARE(QFile::permissions(Target()) & kRunnable, kRunnable);
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("vardex.bak"))), kOldProgram);
        QCOMPARE(QFile::permissions(folder_->FilePath(QStringLiteral("vardex.bak"))) & kRunnable,
                 kRunnable);
        QCOMPARE(server_->requests, (QStringList{QStringLiteral("GET /d/vardex"),
                                                 QStringLiteral("GET /d/vardex.sha256")}));
        QVERIFY2(Log().contains(QStringLiteral("replaced ") + Target()), qPrintable(Log()));
        // The new executable runs.
        QProcess run;
        run.start(Target(), {});
        QVERIFY(run.waitForFinished(5000));
        QCOMPARE(run.readAllStandardOutput(), QByteArray("new\n"));
        QStringList files = QDir(folder_->Path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("Patcher.log"), QStringLiteral("vardex"),
                                     QStringLiteral("vardex.bak")}));
    }

    // Every refusal leaves the old executable as it was, makes no backup, and says why in the log.
    void refuses_data() {
        QTest::addColumn<ScriptedAnswer>("executable");
        QTest::addColumn<ScriptedAnswer>("checksum");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("logPart");

        const ScriptedAnswer good(200, kNewProgram);
        const ScriptedAnswer digest(200, Sha256(kNewProgram) + "\n");
        QTest::newRow("wrong checksum")
            << good << ScriptedAnswer(200, Sha256(kOldProgram) + "\n") << true
            << QStringLiteral("the checksum says ") + QString::fromLatin1(Sha256(kOldProgram));
        QTest::newRow("missing checksum")
            << good << ScriptedAnswer(404, "gone") << true
            << QStringLiteral("the checksum could not be fetched: HTTP 404");
        QTest::newRow("checksum without a digest")
            << good << ScriptedAnswer(200, "see the release notes\n") << true
            << QStringLiteral("holds no SHA-256 digest");
        QTest::newRow("missing executable")
            << ScriptedAnswer(404, "gone") << digest << true
            << QStringLiteral("the new executable could not be fetched: HTTP 404");
        QTest::newRow("executable cut off")
            << ScriptedAnswer(200, kNewProgram).CutAfter(5) << digest << true
            << QStringLiteral("the new executable could not be fetched");
        QTest::newRow("unreachable server")
            << good << digest << false << QStringLiteral("the new executable could not be fetched");
    }
    void refuses() {
        QFETCH(ScriptedAnswer, executable);
        QFETCH(ScriptedAnswer, checksum);
        QFETCH(bool, reachable);
        QFETCH(QString, logPart);
        InstallOld(kOldProgram);
        server_->Serve(QStringLiteral("vardex"), executable);
        server_->Serve(QStringLiteral("vardex.sha256"), checksum);

        const QString location =
            reachable ? server_->Location() : HttpTestServer::UnreachableLocation();
        QCOMPARE(RunPatcher(location, {QStringLiteral("--read-timeout-ms=2000")}), 1);

        QCOMPARE(ReadBytes(Target()), kOldProgram);
        QCOMPARE(QFile::permissions(Target()) & kRunnable, kRunnable);
        QVERIFY(!QFile::exists(folder_->FilePath(QStringLiteral("vardex.bak"))));
        QVERIFY2(Log().contains(logPart), qPrintable(Log()));
        QVERIFY2(Log().contains(QStringLiteral("refused")), qPrintable(Log()));
    }

    // Linux refuses to open a running executable for writing ("text file busy"), as Windows does
    // while the program is still closing. A copy of sleep(1) named vardex is that program: the
    // updater must wait while it runs and replace it once it has ended, or give up when it runs
    // longer than the updater may wait.
    void waitsForRunningProgram_data() {
        QTest::addColumn<QString>("runFor"); // seconds the old program keeps running
        QTest::addColumn<QString>("waitMs"); // how long the updater may wait
        QTest::addColumn<bool>("replaced");
        QTest::newRow("closes in time") << QStringLiteral("1") << QStringLiteral("20000") << true;
        QTest::newRow("still running") << QStringLiteral("30") << QStringLiteral("300") << false;
    }
    void waitsForRunningProgram() {
#ifndef Q_OS_LINUX
        QSKIP("A running executable is held this way on Linux only");
#endif
        QFETCH(QString, runFor);
        QFETCH(QString, waitMs);
        QFETCH(bool, replaced);
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        const QByteArray oldProgram = ReadBytes(sleep);
        InstallOld(oldProgram);
        server_->Serve(QStringLiteral("vardex"), {200, kNewProgram});
        server_->Serve(QStringLiteral("vardex.sha256"), {200, Sha256(kNewProgram)});

        QProcess running;
        running.start(Target(), {runFor});
        QVERIFY(running.waitForStarted(5000));
        const int exitCode = RunPatcher(server_->Location(), {QStringLiteral("--wait-ms=") + waitMs,
                                                              QStringLiteral("--retry-ms=100")});
        running.kill();
        running.waitForFinished(5000);

        QCOMPARE(exitCode, replaced ? 0 : 1);
        QVERIFY2(Log().contains(QStringLiteral("waiting for the program to close")),
                 qPrintable(Log()));
        QCOMPARE(ReadBytes(Target()), replaced ? kNewProgram : oldProgram);
        QCOMPARE(QFile::exists(folder_->FilePath(QStringLiteral("vardex.bak"))), replaced);
        if (replaced)
            QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("vardex.bak"))), oldProgram);
        else
            QVERIFY2(Log().contains(QStringLiteral("still in use")), qPrintable(Log()));
    }

    void wrongCommandLine() {
        QProcess patcher;
        patcher.start(QStringLiteral(FAROVIA_PATCHER), {QStringLiteral("only-one")});
        QVERIFY(patcher.waitForFinished(10000));
        QCOMPARE(patcher.exitCode(), 2);
    }

    // The checksum lies beside the new executable, named after it without its extension.
    void checksumUrl_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("checksum");
        QTest::newRow("vardex") << QStringLiteral("https://u.example/app/vardex")
                                << QStringLiteral("https://u.example/app/vardex.sha256");
        QTest::newRow("vardex.exe") << QStringLiteral("https://u.example/app/vardex.exe")
                                    << QStringLiteral("https://u.example/app/vardex.sha256");
        QTest::newRow("with a port") << QStringLiteral("http://127.0.0.1:8080/d/vardex")
                                     << QStringLiteral("http://127.0.0.1:8080/d/vardex.sha256");
    }
    void checksumUrl() {
        QFETCH(QString, source);
        QFETCH(QString, checksum);
        QCOMPARE(ChecksumUrl(QUrl(source)).toString(), checksum);
    }

    void readDigest_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("digest");
        const QByteArray hex = Sha256("x");
        QTest::newRow("digest alone") << hex << hex;
        QTest::newRow("sha256sum line") << hex + "  vardex\n" << hex;
        QTest::newRow("upper case") << hex.toUpper() + "\r\n" << hex;
        QTest::newRow("too short") << hex.left(63) << QByteArray();
        QTest::newRow("too long") << hex + "0" << QByteArray();
        QTest::newRow("not hex") << QByteArray(64, 'g') << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void readDigest() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, digest);
        QCOMPARE(ReadDigest(file), digest);
    }
};

QTEST_GUILESS_MAIN(TestPatcher)
#include "tst_patcher.moc"
