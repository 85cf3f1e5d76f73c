#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TFmLog;

// Where the log of a run is kept, and what happens when a place cannot take it. The log is the
// only record of what was sent to the host: its lines are never lost with a file.

// At start: the last run's log kept under its date and the dated logs of more than 30 days
// removed; a journal left by a run that never closed (a kill, a crash, a power cut) kept under a
// dated name; then the journal of this run opened in the program folder, or in the per-user data
// folder when the program folder takes no files. Returns the lines the new log begins with.
QStringList StartJournal(TFmLog& log, const QString& programFolder, const QString& programName,
                         const QString& logPath, QDate today);

// At close: the log saved to `logPath` and the journal removed; when that fails, saved to the
// per-user fallback instead; when that fails too, the journal stays for the next start. Empty
// when the log went where it belongs, otherwise what the agent is told.
QString SaveLog(TFmLog& log, const QString& logPath, const QString& programName);
