#include "app/MainJournal.h"

#include "app/uLog.h"
#include "core/LogJournal.h"
#include "host/HostConversation.h"

#include <QDir>

QStringList StartJournal(TFmLog& log, const QString& programFolder, const QString& programName,
                         const QString& logPath, QDate today) {
    QStringList notes;
    QString unkept;
    LogJournal::KeepPreviousLog(logPath, programName, &unkept);
    if (!unkept.isEmpty())
        notes.append(HostConversation::kErrorPrefix +
                     QStringLiteral("The last run's log %1 could not be kept under its date: %2")
                         .arg(logPath, unkept));
    for (const QString& folder : {programFolder, LogJournal::PerUserFolder()})
        LogJournal::RemoveOldLogs(folder, programName, today, LogJournal::kKeptDays);

    // A journal found now was left by a run that never closed; it may lie in either place a
    // journal is written.
    for (const QString& folder : {programFolder, LogJournal::PerUserFolder()}) {
        const QString journal = LogJournal::PathIn(folder, programName);
        QString reason;
        const QString kept = LogJournal::KeepLeftBehind(journal, programName, &reason);
        if (!kept.isEmpty())
            notes.append(QStringLiteral("The last run ended without closing; its log is kept in %1")
                             .arg(kept));
        else if (!reason.isEmpty())
            notes.append(HostConversation::kErrorPrefix +
                         QStringLiteral("The journal %1 of a run that ended without closing "
                                        "could not be kept: %2")
                             .arg(journal, reason));
    }
    QString reason;
    if (!log.OpenJournal(LogJournal::PathIn(programFolder, programName), &reason)) {
        // A standard user's program folder (under Program Files) takes no files: the journal
        // goes to the per-user data folder, and the log says where.
        const QString folder = LogJournal::PerUserFolder();
        QDir().mkpath(folder);
        const QString journal = LogJournal::PathIn(folder, programName);
        QString second;
        if (log.OpenJournal(journal, &second))
            notes.append(QStringLiteral("The program folder cannot take the journal (%1); it is "
                                        "written to %2")
                             .arg(reason, journal));
        else
            notes.append(HostConversation::kErrorPrefix +
                         QStringLiteral("No journal can be written: %1; %2: %3")
                             .arg(reason, journal, second));
    }
    return notes;
}

QString SaveLog(TFmLog& log, const QString& logPath, const QString& programName) {
    QString reason;
    if (log.SaveToFile(logPath, &reason)) {
        log.RemoveJournal();
        return {};
    }
    const QString fallback = TFmLog::FallbackPath(programName);
    QString text = QStringLiteral("The log could not be saved to %1: %2").arg(logPath, reason);
    if (log.SaveToFile(fallback, nullptr)) {
        text += QStringLiteral("\r\nIt was saved to %1 instead.").arg(fallback);
        log.RemoveJournal();
    } else {
        // The journal stays: the next start keeps it as the log of this run.
        text += QStringLiteral("\r\nIt could not be saved to %1 either.").arg(fallback);
        if (!log.JournalPath().isEmpty())
            text += QStringLiteral("\r\nIts lines are in %1.").arg(log.JournalPath());
    }
    return text;
}
