/*
 * Catches any exception that escapes dispatching an event and logs it with the host error prefix,
 * to the sink set by SetFaultLog or else to qWarning.
 */
#include "app/Application.h"

#include "host/HostConversation.h"

#include <QDebug>

#include <exception>

namespace {
// A function-local static, so the sink can be set before the application object exists.
std::function<void(const QString&)>& FaultLog() {
    static std::function<void(const QString&)> log;
    return log;
}

void LogFault(const QString& message) {
    const QString line = HostConversation::kErrorPrefix + message;
    if (FaultLog())
        FaultLog()(line);
    else
        qWarning().noquote() << line;
}
} // namespace

FaroviaApplication::FaroviaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

FaroviaApplication::~FaroviaApplication() {
    // After the application object is gone, faults go back to the debug output.
    FaultLog() = nullptr;
}

bool FaroviaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        LogFault(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LogFault(QStringLiteral("Unexpected error"));
    }
    // An event whose handler threw is reported as not handled.
    return false;
}

void FaroviaApplication::SetFaultLog(std::function<void(const QString&)> log) {
    FaultLog() = std::move(log);
}
