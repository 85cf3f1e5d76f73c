#include "Patcher.h"

#include "app/update/HttpFetch.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <cstdio>

namespace {

// An executable can be some hundreds of megabytes at most; a checksum file is one line.
constexpr qint64 kMaxExecutableBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxChecksumBytes = 4096;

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
            file_.flush();
        }
    }

  private:
    QFile file_;
};

// The running program holds its executable: Windows refuses to open it for writing with a sharing
// violation, Linux with "text file busy". Either way it cannot be replaced yet.
bool CanReplace(const QString& target) {
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    file.close();
    return QFileInfo(QFileInfo(target).absolutePath()).isWritable();
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.setPermissions(permissions) || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QUrl ChecksumUrl(const QUrl& source) {
    const QString name = source.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return source.resolved(QUrl(base + QStringLiteral(".sha256")));
}

QByteArray ReadDigest(const QByteArray& checksumFile) {
    static const QRegularExpression digest(QStringLiteral("^\\s*([0-9A-Fa-f]{64})(\\s|$)"));
    const QRegularExpressionMatch match = digest.match(QString::fromLatin1(checksumFile));
    return match.hasMatch() ? match.captured(1).toLower().toLatin1() : QByteArray();
}

QString BackupPath(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".bak");
}

bool RunPatch(const PatchJob& job) {
    const QFileInfo targetInfo(job.target);
    const QString target = targetInfo.absoluteFilePath();
    PatchLog log(targetInfo.absolutePath() + QStringLiteral("/Patcher.log"));
    log.Line(QStringLiteral("update of ") + target + QStringLiteral(" from ") +
             job.source.toString());
    const auto refuse = [&](const QString& why) {
        log.Line(QStringLiteral("refused: ") + why + QStringLiteral("; ") + target +
                 QStringLiteral(" is unchanged"));
        return false;
    };
    if (!targetInfo.isFile())
        return refuse(QStringLiteral("there is no executable to replace"));

    HttpFetcher executableFetch({job.readTimeoutMs, kMaxExecutableBytes});
    const HttpAnswer executable = executableFetch.Get(job.source);
    if (!executable.Ok())
        return refuse(QStringLiteral("the new executable could not be fetched: ") +
                      executable.error);
    HttpFetcher checksumFetch({job.readTimeoutMs, kMaxChecksumBytes});
    const QUrl checksumUrl = ChecksumUrl(job.source);
    const HttpAnswer checksum = checksumFetch.Get(checksumUrl);
    if (!checksum.Ok())
        return refuse(QStringLiteral("the checksum could not be fetched: ") + checksum.error);
    const QByteArray expected = ReadDigest(checksum.body);
    if (expected.isEmpty())
        return refuse(checksumUrl.toString() + QStringLiteral(" holds no SHA-256 digest"));
    const QByteArray actual =
        QCryptographicHash::hash(executable.body, QCryptographicHash::Sha256).toHex();
    if (actual != expected)
        return refuse(QStringLiteral("the new executable's SHA-256 is ") +
                      QString::fromLatin1(actual) + QStringLiteral(", the checksum says ") +
                      QString::fromLatin1(expected));
    log.Line(QStringLiteral("fetched %1 bytes, SHA-256 %2 verified")
                 .arg(executable.body.size())
                 .arg(QString::fromLatin1(actual)));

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

    QFile old(target);
    if (!old.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot read the executable: ") + old.errorString());
    const QByteArray oldBytes = old.readAll();
    old.close();
    const QFileDevice::Permissions permissions = QFileInfo(target).permissions();
    const QString backup = BackupPath(target);
    QString error;
    if (!WriteWhole(backup, oldBytes, permissions, &error))
        return refuse(QStringLiteral("cannot keep the backup ") + backup + QStringLiteral(": ") +
                      error);
    log.Line(QStringLiteral("old executable kept as ") + backup);
    if (!WriteWhole(target, executable.body, permissions, &error))
        return refuse(QStringLiteral("cannot write the new executable: ") + error);
    log.Line(QStringLiteral("replaced ") + target);
    return true;
}
