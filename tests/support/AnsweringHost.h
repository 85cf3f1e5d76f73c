#pragma once

#include "core/ScreenText.h"
#include "host/HostAccess.h"
#include "host/ReplayHost.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The replay host, and what the agent does while it answers an entry (the program turns the
// event loop while the host answers).
class AnsweringHost final : public HostAccess {
  public:
    explicit AnsweringHost(const QStringList& transcript) : replay(transcript) {}
    void MakeEntry(const QString& entry) override {
        replay.MakeEntry(entry);
        if (whileAnswering)
            whileAnswering(UnwrapFormat(entry));
    }
    int NumResponseLines() override { return replay.NumResponseLines(); }
    QString ResponseLine(int index) override { return replay.ResponseLine(index); }
    QString ExecuteXMLQuery(const QString& request, const QString& header) override {
        return replay.ExecuteXMLQuery(request, header);
    }

    ReplayHost replay;
    std::function<void(const QString&)> whileAnswering;
};

// The answering host of a window, made before the window that takes it over.
struct AnsweringHostHolder {
    explicit AnsweringHostHolder(const QStringList& transcript)
        : pending(std::make_unique<AnsweringHost>(transcript)), host(pending.get()) {}
    std::unique_ptr<AnsweringHost> pending;
    AnsweringHost* host;
};
