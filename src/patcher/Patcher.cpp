/*
 * Carries one PatchJob through fetching, checking, waiting, backing up, replacing, starting and
 * rolling back. PatchLog writes each step to stderr and to Patcher.log beside the target. Every
 * refusal goes through one lambda that logs it and returns Refused. The old executable's bytes
 * stay in memory, and a failed start writes them back over the target. PatcherMain builds the job
 * from the command line and returns the outcome's number as the exit code. Processes that are left
 * running are parked in LeftRunning so they are never destroyed.
 */
#include "Patcher.h"

#include "update/HttpFetch.h"
#include "update/UpdateSignature.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <cstdio>

namespace {

// An executable can be some hundreds of megabytes at most; a signature file is four short lines.
constexpr qint64 kMaxExecutableBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxSignatureBytes = qint64{8} * 1024;

// The programs the updater started and left running. Neither they nor the list are ever
// destroyed: destroying a process object would end the program with the updater.
QList<QProcess*>& LeftRunning() {
    // Allocated on first use and never freed, so no destructor runs for it at exit.
    static auto* processes = new QList<QProcess*>;
    return *processes;
}

// Writes timestamped lines to stderr and appends them to a log file. When the file cannot be
// opened, logging goes on to stderr alone.
class PatchLog {
  public:
    explicit PatchLog(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            std::fprintf(stderr, "Patcher: cannot write %s\n", qPrintable(path));
    }
    void Line(const QString& text) {
        const QByteArray line =
            (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + text +
             QLatin1Char('\n'))
                .toUtf8();
        std::fputs(line.constData(), stderr);
        if (file_.isOpen()) {
            file_.write(line);
            // Flushes after each line, so the file holds every step up to the point where the
            // updater stops.
            file_.flush();
        }
    }

  private:
    QFile file_;
};

// The running program holds its executable: Windows refuses to open it for writing with a sharing
// violation, Linux with "text file busy". Either way it cannot be replaced yet.
bool CanReplace(const QString& target) {
    // ExistingOnly keeps the test from creating a missing file. The folder must also be writable,
    // because the backup and QSaveFile's temporary file are created in it.
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    file.close();
    return QFileInfo(QFileInfo(target).absolutePath()).isWritable();
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                QString* error) {
    // QSaveFile writes to a temporary file and replaces `path` only on commit. A failed open, a
    // short write or a failed permission change leaves any existing file unchanged. The
    // permissions are set before commit, so the file appears with them.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.setPermissions(permissions) || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Used only in the log. For example, {"-a", "b c"} becomes ` "-a" "b c"`.
QString Quoted(const QStringList& arguments) {
    QString text;
    for (const QString& argument : arguments)
        text += QStringLiteral(" \"") + argument + QLatin1Char('"');
    return text;
}

// Starts the executable in its own folder with the program's arguments and watches it for
// `settleMs`. Empty when it is still running then (it goes on after the updater has ended);
// otherwise why it did not come up.
QString StartProgram(const QString& executable, const PatchJob& job, PatchLog& log) {
    // The process has no parent. On success it is not deleted, since destroying a running QProcess
    // kills it, and it goes into LeftRunning instead.
    auto* process = new QProcess;
    process->setProgram(executable);
    process->setArguments(job.programArguments);
    process->setWorkingDirectory(QFileInfo(executable).absolutePath());
    // No pipe to the updater, which ends long before the program does.
    process->setStandardInputFile(QProcess::nullDevice());
    // The program's output goes straight to the updater's own stdout and stderr, not into pipes.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(job.settleMs)) {
        QString why =
            QStringLiteral("it could not be started (") + process->errorString() + QLatin1Char(')');
        delete process;
        return why;
    }
    log.Line(QStringLiteral("started ") + executable + Quoted(job.programArguments) +
             QStringLiteral(" (process %1)").arg(process->processId()));
    // The program may take up to settleMs to start and then has settleMs more to prove it stays
    // up. For example, with 5000 ms, a program that exits with code 1 after two seconds reports
    // "it ended within 5000 ms with exit code 1".
    process->waitForFinished(job.settleMs);
    if (process->state() == QProcess::NotRunning) {
        QString why = process->exitStatus() == QProcess::CrashExit
                          ? QStringLiteral("it crashed within %1 ms").arg(job.settleMs)
                          : QStringLiteral("it ended within %1 ms with exit code %2")
                                .arg(job.settleMs)
                                .arg(process->exitCode());
        delete process;
        return why;
    }
    LeftRunning().append(process);
    return {};
}

} // namespace

// completeBaseName drops only the last suffix. "/opt/app/tool.v2.exe" gives
// "/opt/app/tool.v2.bak", and a name with no suffix just gets ".bak".
QString BackupPath(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".bak");
}

PatchOutcome RunPatch(const PatchJob& job) {
    const QFileInfo targetInfo(job.target);
    const QString target = targetInfo.absoluteFilePath();
    PatchLog log(targetInfo.absolutePath() + QStringLiteral("/Patcher.log"));
    log.Line(QStringLiteral("update of ") + target + QStringLiteral(" (version ") +
             job.runningVersion.toString() + QStringLiteral(") from ") + job.source.toString());
    // Every call returns Refused. Each call comes before the target is written, or is a failed
    // QSaveFile commit, so the message's "unchanged" holds.
    const auto refuse = [&](const QString& why) {
        log.Line(QStringLiteral("refused: ") + why + QStringLiteral("; ") + target +
                 QStringLiteral(" is unchanged"));
        return PatchOutcome::Refused;
    };
    if (!IsSecureLocation(job.source))
        return refuse(InsecureLocationError(job.source.toString()));
    if (!targetInfo.isFile())
        return refuse(QStringLiteral("there is no executable to replace"));

    const QString name = job.source.fileName();
    // Two fetchers with separate byte caps, so a huge body is cut off at its cap rather than read
    // whole.
    HttpFetcher executableFetch({job.readTimeoutMs, kMaxExecutableBytes});
    const HttpAnswer executable = executableFetch.Get(job.source);
    if (!executable.Ok())
        return refuse(name + QStringLiteral(" could not be fetched: ") + executable.error);
    HttpFetcher signatureFetch({job.readTimeoutMs, kMaxSignatureBytes});
    const QUrl signatureUrl = SignatureUrl(job.source);
    const HttpAnswer signature = signatureFetch.Get(signatureUrl);
    if (!signature.Ok())
        return refuse(name + QStringLiteral(" refused: its signature could not be fetched: ") +
                      signature.error);
    const SignedFile check =
        CheckUpdateFile(name, executable.body, signature.body, job.trustedKeys);
    if (!check.Ok())
        return refuse(check.error + QStringLiteral(" (") + signatureUrl.toString() +
                      QLatin1Char(')'));
    // An older release, however well signed, would bring back what the newer one mended.
    if (check.version.normalized() <= job.runningVersion.normalized())
        return refuse(name + QStringLiteral(" refused: it is version ") + check.version.toString() +
                      QStringLiteral(", not newer than the running version ") +
                      job.runningVersion.toString());
    log.Line(QStringLiteral("fetched %1 bytes of %2, version %3, signed by key %4 (\"%5\")")
                 .arg(executable.body.size())
                 .arg(name, check.version.toString(), check.keyId, check.trustedComment));

    // The program may still be closing: try again until it lets go of its executable.
    QDeadlineTimer deadline(job.waitMs);
    bool waited = false;
    while (!CanReplace(target)) {
        if (deadline.hasExpired())
            return refuse(
                QStringLiteral("the executable was still in use after %1 ms").arg(job.waitMs));
        if (!waited)
            log.Line(QStringLiteral("waiting for the program to close"));
        waited = true;
        QThread::msleep(static_cast<unsigned long>(job.retryMs));
    }

    // The old executable is read whole into memory. This copy, not the backup file, is what a
    // rollback writes back. Its permissions are given to the backup and to the new file.
    QFile old(target);
    if (!old.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot read the executable: ") + old.errorString());
    const QByteArray oldBytes = old.readAll();
    old.close();
    const QFileDevice::Permissions permissions = QFileInfo(target).permissions();
    const QString backup = BackupPath(target);
    QString error;
    // The backup is written before the target is touched. If it fails, the target has not been
    // changed.
    if (!WriteWhole(backup, oldBytes, permissions, &error))
        return refuse(QStringLiteral("cannot keep the backup ") + backup + QStringLiteral(": ") +
                      error);
    log.Line(QStringLiteral("old executable kept as ") + backup);
    if (!WriteWhole(target, executable.body, permissions, &error))
        return refuse(QStringLiteral("cannot write the new executable: ") + error);
    log.Line(QStringLiteral("replaced ") + target + QStringLiteral(" with version ") +
             check.version.toString());

    const QString failure = StartProgram(target, job, log);
    if (failure.isEmpty()) {
        log.Line(QStringLiteral("version ") + check.version.toString() +
                 QStringLiteral(" is running"));
        return PatchOutcome::Installed;
    }
    log.Line(QStringLiteral("the new executable did not come up: ") + failure +
             QStringLiteral("; putting ") + backup + QStringLiteral(" back"));
    // If the old bytes cannot be written back, the outcome is still RolledBack, and the backup
    // file stays for recovery.
    if (!WriteWhole(target, oldBytes, permissions, &error)) {
        log.Line(QStringLiteral("cannot put the old executable back: ") + error +
                 QStringLiteral("; it is kept as ") + backup);
        return PatchOutcome::RolledBack;
    }
    // The backup is removed only once the old bytes are back in place.
    QFile::remove(backup);
    log.Line(QStringLiteral("the old executable (version ") + job.runningVersion.toString() +
             QStringLiteral(") is back as ") + target);
    // The restarted old program's result is only logged; the outcome is RolledBack either way.
    const QString oldFailure = StartProgram(target, job, log);
    if (oldFailure.isEmpty())
        log.Line(QStringLiteral("version ") + job.runningVersion.toString() +
                 QStringLiteral(" is running"));
    else
        log.Line(QStringLiteral("the old executable did not come up either: ") + oldFailure);
    return PatchOutcome::RolledBack;
}

int PatcherMain(const QStringList& arguments, const QStringList& trustedKeys) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Replaces the program's executable with a signed newer one and starts it."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("source"),
                                 QStringLiteral("Web address (https://) of the new executable."));
    parser.addPositionalArgument(QStringLiteral("target"),
                                 QStringLiteral("Path of the executable to replace."));
    parser.addPositionalArgument(QStringLiteral("version"),
                                 QStringLiteral("Version of the running program."));
    parser.addPositionalArgument(QStringLiteral("arguments"),
                                 QStringLiteral("After --: the program's own arguments."),
                                 QStringLiteral("[-- arguments...]"));
    const QCommandLineOption wait(QStringLiteral("wait-ms"),
                                  QStringLiteral("How long the program may take to close."),
                                  QStringLiteral("ms"), QStringLiteral("120000"));
    const QCommandLineOption retry(QStringLiteral("retry-ms"),
                                   QStringLiteral("How often the executable is tried meanwhile."),
                                   QStringLiteral("ms"), QStringLiteral("500"));
    const QCommandLineOption timeout(QStringLiteral("read-timeout-ms"),
                                     QStringLiteral("How long the server may stay silent."),
                                     QStringLiteral("ms"), QStringLiteral("10000"));
    const QCommandLineOption settle(
        QStringLiteral("settle-ms"),
        QStringLiteral("A started program that ends sooner did not come up."), QStringLiteral("ms"),
        QStringLiteral("5000"));
    parser.addOptions({wait, retry, timeout, settle});
    // parse() rather than process(), so a bad command line returns exit code 2 here instead of
    // quitting inside the parser.
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    PatchJob job;
    bool numbers = true;
    // Each option must read as an integer of 0 or more; a single failure clears `numbers` for the
    // whole check below.
    const auto number = [&](const QCommandLineOption& option) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        numbers = numbers && ok && value >= 0;
        return value;
    };
    job.waitMs = number(wait);
    // A retry of 0 becomes 1 ms, so the wait loop always sleeps between tries.
    job.retryMs = qMax(1, number(retry));
    job.readTimeoutMs = number(timeout);
    job.settleMs = number(settle);
    qsizetype versionEnd = 0;
    const QString versionText = positional.value(2);
    // versionEnd marks where parsing stopped, so trailing text is refused. For example,
    // "1.2.3-beta" stops at 5, not at its length of 10. A missing third argument gives an empty
    // text and a null version.
    job.runningVersion = QVersionNumber::fromString(versionText, &versionEnd);
    if (!parsed || positional.size() < 3 || !numbers || job.runningVersion.isNull() ||
        versionEnd != versionText.size()) {
        if (!parsed)
            std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    job.source = QUrl(positional.at(0));
    job.target = positional.at(1);
    // Arguments after the first three (those given after "--") are passed to the program
    // unchanged.
    job.programArguments = positional.mid(3);
    job.trustedKeys = trustedKeys;
    // The exit code is the outcome's number: 0, 1 or 3.
    return static_cast<int>(RunPatch(job));
}
