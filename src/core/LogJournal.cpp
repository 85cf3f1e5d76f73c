/*
 * Keeps the log's files on disk. A LogJournal holds one open journal that each logged text is
 * appended to, and its static helpers name, rename and prune the dated logs around it.
 * KeepLeftBehind and KeepPreviousLog move a leftover journal or saved log out of the way under a
 * stamp taken from its last write. RemoveOldLogs later deletes the names those two produce once
 * their date is old enough. InstanceLock tries the program folder first, then the same per-user
 * folder that PerUserFolder gives the journal.
 */
#include "core/LogJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

// Closing first lets the same object start again at another path; Truncate empties a file already
// there.
bool LogJournal::Open(const QString& path, QString* error) {
    file_.close();
    file_.setFileName(path);
    // Unbuffered: each write goes to the system as it is made, so a kill loses nothing written.
    if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return true;
    if (error)
        *error = file_.errorString();
    return false;
}

void LogJournal::Append(const QStringList& lines) {
    // Does nothing before Open or after a failed Open, so those lines are dropped.
    if (!file_.isOpen())
        return;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    // One write per logged text: the lines of a structured query's XML arrive together.
    file_.write(bytes);
    file_.flush();
}

void LogJournal::Clear() {
    if (file_.isOpen()) {
        file_.resize(0);
        // The seek puts the next Append at the start of the emptied file.
        file_.seek(0);
    }
}

void LogJournal::Remove() {
    if (file_.isOpen())
        file_.remove();
}

// Plain concatenation, so the folder must end with "/": "C:/App/" and "Tool" give
// "C:/App/Tool.journal".
QString LogJournal::PathIn(const QString& folder, const QString& programName) {
    return folder + programName + QStringLiteral(".journal");
}

QString LogJournal::PerUserFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString LogJournal::CrashLogName(const QString& programName, const QDateTime& lastWrite) {
    return programName + QStringLiteral("-crash-") +
           lastWrite.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".log");
}

QString LogJournal::KeepLeftBehind(const QString& journalPath, const QString& programName,
                                   QString* error) {
    const QFileInfo journal(journalPath);
    if (!journal.exists())
        return {};
    const QDir folder = journal.absoluteDir();
    const QString name = CrashLogName(programName, journal.lastModified());
    QString target = folder.filePath(name);
    // Two runs killed within one second: the second crash log gets a number.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(name.chopped(4) + QStringLiteral("-%1.log").arg(n));
    QFile file(journalPath);
    if (file.rename(target))
        return target;
    if (error)
        *error = file.errorString();
    return {};
}

QString LogJournal::KeepPreviousLog(const QString& logPath, const QString& programName,
                                    QString* error) {
    const QFileInfo log(logPath);
    // isFile rather than exists, so a folder of that name is left alone.
    if (!log.isFile())
        return {};
    const QDir folder = log.absoluteDir();
    const QString stamp =
        log.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name = programName + QLatin1Char('-') + stamp;
    QString target = folder.filePath(name + QStringLiteral(".log"));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(name + QStringLiteral("-%1.log").arg(n));
    QFile file(logPath);
    if (file.rename(target))
        return target;
    if (error)
        *error = file.errorString();
    return {};
}

QStringList LogJournal::RemoveOldLogs(const QString& folder, const QString& programName,
                                      QDate today, int days) {
    // Matches both the kept and the crash names, with or without an added number; the escape makes
    // any regex characters in the program name literal. Files that fit the wildcard but not this
    // pattern are left alone.
    const QRegularExpression dated(QLatin1Char('^') + QRegularExpression::escape(programName) +
                                   QStringLiteral("-(?:crash-)?(\\d{8})-\\d{6}(?:-\\d+)?\\.log$"));
    const QDate oldest = today.addDays(-days);
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({programName + QStringLiteral("-*.log")}, QDir::Files)) {
        const QRegularExpressionMatch m = dated.match(name);
        if (!m.hasMatch())
            continue;
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
        // Removes only what is strictly older than the cutoff: with days 30, a log dated 30 days
        // back stays and one dated 31 days back goes. Eight digits that form no date are skipped.
        if (day.isValid() && day < oldest && QFile::remove(dir.filePath(name)))
            removed << dir.filePath(name);
    }
    return removed;
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::Take(const QString& programFolder, const QString& programName) {
    const QString name = programName + QStringLiteral(".lock");
    const QString perUser = LogJournal::PerUserFolder();
    for (const QString& folder : {programFolder, perUser}) {
        // Only the per-user folder is created here, since it may not exist yet.
        if (folder == perUser)
            QDir().mkpath(folder);
        lock_ = std::make_unique<QLockFile>(folder + name);
        // A program runs all day without touching its lock: only a dead owner makes it stale.
        lock_->setStaleLockTime(0);
        if (lock_->tryLock(0))
            return Result::Taken;
        // Only LockFailedError means another instance holds the lock; any other error (no
        // permission, for instance) moves on to the next folder.
        if (lock_->error() == QLockFile::LockFailedError) {
            QString host, application;
            // Without readable lock info the owner stays 0, meaning unknown.
            if (!lock_->getLockInfo(&owner_, &host, &application))
                owner_ = 0;
            return Result::HeldByOther;
        }
    }
    // Resetting makes Path() return empty when no lock was taken.
    lock_.reset();
    return Result::Unavailable;
}

QString InstanceLock::Path() const {
    return lock_ ? lock_->fileName() : QString();
}
