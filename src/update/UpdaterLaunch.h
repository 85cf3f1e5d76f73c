#pragma once

#include <QString>
#include <QStringList>

// The file name of an executable on this system: "vardex.exe" on Windows, "vardex" elsewhere.
QString ExecutableFileName(const QString& baseName);

// How the updater is started: its file name, its arguments (the web address of the new
// executable, the path of the executable to replace, the running program's version, then "--" and
// the program's own arguments when it has any, for the restart) and the command line as the agent
// sees it in a message.
struct UpdaterCommand {
    QString program;
    QStringList arguments;
    QString CommandLine() const;
};

// The updater's command for the program named `programFileName` in `programFolder` (ending with
// "/"), running as `version` with `programArguments`, with the new executable under `location`.
UpdaterCommand BuildUpdaterCommand(const QString& location, const QString& programFolder,
                                   const QString& programFileName, const QString& version,
                                   const QStringList& programArguments = {});

// Where the updater is: beside the program, else on the search path; empty when neither.
QString FindUpdater(const QString& programFolder, const QString& program);

// Starts the updater detached, without a shell. 0 when it started; otherwise a code below 32 in
// the sense of the Windows shell's start: 2 when the updater is not found, 5 when it is found but
// cannot be started.
int StartUpdater(const QString& programFolder, const UpdaterCommand& command);
