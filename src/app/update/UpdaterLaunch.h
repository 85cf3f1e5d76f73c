#pragma once

#include <QString>
#include <QStringList>

// The file name of an executable on this system: "vardex.exe" on Windows, "vardex" elsewhere.
QString ExecutableFileName(const QString& baseName);

// How the updater is started: its file name, its two arguments (the web address of the new
// executable and the path of the executable to replace) and the command line as the agent sees
// it in a message.
struct UpdaterCommand {
    QString program;
    QStringList arguments;
    QString CommandLine() const;
};

// The updater's command for the program named `programFileName` in `programFolder` (ending with
// "/"), with the new executable under `location`.
UpdaterCommand BuildUpdaterCommand(const QString& location, const QString& programFolder,
                                   const QString& programFileName);

// Where the updater is: beside the program, else on the search path; empty when neither.
QString FindUpdater(const QString& programFolder, const QString& program);

// Starts the updater detached, without a shell. 0 when it started; otherwise a code below 32 in
// the sense of the Windows shell's start: 2 when the updater is not found, 5 when it is found but
// cannot be started.
int StartUpdater(const QString& programFolder, const UpdaterCommand& command);
