/*
 * Builds and starts the updater's command. BuildUpdaterCommand turns the location, folder, version
 * and program arguments into the updater's arguments. FindUpdater looks beside the program and
 * then on the search path, and StartUpdater starts the updater detached, turning failures into the
 * shell's codes.
 */
#include "update/UpdaterLaunch.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The shell's result codes for a failed start.
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;

} // namespace

QString ExecutableFileName(const QString& baseName) {
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

QString UpdaterCommand::CommandLine() const {
    QString line = program;
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + Quoted(argument);
    return line;
}

UpdaterCommand BuildUpdaterCommand(const QString& location, const QString& programFolder,
                                   const QString& programFileName, const QString& version,
                                   const QStringList& programArguments) {
    QString base = location;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QStringList arguments = {base + QLatin1Char('/') + programFileName,
                             programFolder + programFileName, version};
    // After "--" nothing is read as the updater's own option, so "-d" reaches the program.
    if (!programArguments.isEmpty())
        arguments << QStringLiteral("--") << programArguments;
    return {ExecutableFileName(QStringLiteral("Patcher")), arguments};
}

QString FindUpdater(const QString& programFolder, const QString& program) {
    const QFileInfo beside(programFolder + program);
    // isFile is false for a folder or a missing path, so only a real file beside the program takes
    // precedence over the search path.
    if (beside.isFile())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(program);
}

int StartUpdater(const QString& programFolder, const UpdaterCommand& command) {
    const QString path = FindUpdater(programFolder, command.program);
    if (path.isEmpty())
        return kFileNotFound;
    QProcess process;
    process.setProgram(path);
    process.setArguments(command.arguments);
    return process.startDetached() ? 0 : kAccessDenied;
}
