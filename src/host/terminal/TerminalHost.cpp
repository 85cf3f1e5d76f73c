#include "host/terminal/TerminalHost.h"

namespace {
template <typename Call> auto Guarded(Call&& call) {
    try {
        return call();
    } catch (const terminal::CallFailed& failed) {
        throw HostError(QString::fromStdWString(failed.message()));
    }
}
} // namespace

TerminalHost::TerminalHost()
    : session_(Guarded([] { return std::make_unique<terminal::TerminalSession>(); })) {}

void TerminalHost::MakeEntry(const QString& entry) {
    Guarded([&] { session_->MakeEntry(entry.toStdWString()); });
}

int TerminalHost::NumResponseLines() {
    return Guarded([&] { return session_->NumResponseLines(); });
}

QString TerminalHost::ResponseLine(int index) {
    return Guarded([&] { return QString::fromStdWString(session_->ResponseLine(index)); });
}

QString TerminalHost::ExecuteXMLQuery(const QString& request, const QString& applicationHeader) {
    return Guarded([&] {
        return QString::fromStdWString(
            session_->ExecuteXMLQuery(request.toStdWString(), applicationHeader.toStdWString()));
    });
}
