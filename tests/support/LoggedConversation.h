#pragma once

#include "host/HostAccess.h"
#include "host/HostConversation.h"

#include <QString>
#include <QStringList>

#include <memory>

// A host conversation without any window, for the services that hold one: the log is a list of
// lines, and the entries sent are read back from it in order.
class LoggedConversation final : public HostUi {
  public:
    explicit LoggedConversation(std::unique_ptr<HostAccess> host) : conversation(*this) {
        conversation.SetHost(std::move(host));
    }

    void LogLine(const QString& text) override { log.append(text); }
    void ShowEntry(const QString&) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void ShowSignInError() override { log.append(QStringLiteral("sign-in error")); }

    // The entries sent, as the log recorded them (its lines that begin with ">").
    QStringList Entries() const {
        QStringList entries;
        for (const QString& line : log) {
            if (line.startsWith(QLatin1Char('>')))
                entries.append(line.mid(1));
        }
        return entries;
    }

    QStringList log;
    HostConversation conversation;
};
