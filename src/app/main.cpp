#include "app/Application.h"
#include "app/ProcessMemory.h"
#include "app/SignalClose.h"
#include "app/uMain.h"
#include "core/LogJournal.h"
#include "gui/Prompts.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    // A termination signal from the first moment closes the window in order once it exists.
    CatchTerminationSignals();
    KeepFreedMemoryForReuse();
    FaroviaApplication app(argc, argv);
    // No display name: the window system would add it to every window's own title.
    QApplication::setApplicationName(QStringLiteral("Farovia"));
    QApplication::setQuitOnLastWindowClosed(false);

    AppContext context;
    context.programFolder = QApplication::applicationDirPath() + QLatin1Char('/');
    // The settings and log files take the executable's name: vardex.ini, vardex.log.
    context.programName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    context.arguments = QApplication::arguments().mid(1);

    // One instance per program folder: a second one would write over the first one's journal
    // and log. The lock outlives the window; a killed instance's lock is taken over.
    InstanceLock lock;
    if (lock.Take(context.programFolder, context.programName) ==
        InstanceLock::Result::HeldByOther) {
        const QString text =
            QStringLiteral("Farovia is already running from this folder (process %1).\r\n"
                           "Use the window that is open, or close it before starting the "
                           "program again: two instances would write over each other's log.")
                .arg(lock.OwnerProcess());
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        BoxPrompts().Error(nullptr, text);
        return 1;
    }

    TFmMain main(std::move(context));
    FaroviaApplication::SetFaultLog([&main](const QString& line) { main.LogLine(line); });
    QObject::connect(&main, &TFmMain::Closed, &app, &QApplication::quit);
    CloseOnTerminationSignals(&main);
    main.show();

    // For start-up measurements: FAROVIA_SHOWN_STAMP=1 prints when the window is first shown.
    if (qEnvironmentVariableIsSet("FAROVIA_SHOWN_STAMP")) {
        QTimer::singleShot(0, &main, [] {
            std::fprintf(stderr, "shown %lld\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        });
    }
    // For scripts that start the program: FAROVIA_READY_STAMP=1 prints "ready" once the start-up
    // load of the PNR's tickets has ended.
    if (qEnvironmentVariableIsSet("FAROVIA_READY_STAMP")) {
        QObject::connect(
            &main, &TFmMain::TicketsLoaded, &main, [] { std::fprintf(stderr, "ready\n"); },
            Qt::SingleShotConnection);
    }
    return app.exec();
}
