#pragma once

#include "host/HostAccess.h"
#include "host/HostConversation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <utility>

// The window side of a conversation, recorded: log lines, status texts, busy changes and
// sign-in boxes, plus one trace of all of them in the order they happened; the agent's cancel
// comes from a script.
class RecordingUi final : public HostUi {
  public:
    void LogLine(const QString& text) override {
        log.append(text);
        trace.append(QStringLiteral("log ") + text);
    }
    void ShowEntry(const QString& text) override {
        status.append(text);
        trace.append(QStringLiteral("status ") + text);
    }
    void SetBusy(bool on) override {
        busy = on;
        busyChanges.append(on);
        trace.append(on ? QStringLiteral("busy on") : QStringLiteral("busy off"));
    }
    // A turn of the event loop; `onEvents` stands for whatever a timer or signal runs then.
    void ProcessEvents() override {
        ++eventTurns;
        if (onEvents) {
            const auto run = std::exchange(onEvents, nullptr);
            run();
        }
    }
    void ShowSignInError() override {
        ++signInBoxes;
        trace.append(QStringLiteral("sign-in box"));
    }
    // The agent's cancel, as `cancelWhen` decides it at each question.
    bool CancelRequested() const override { return cancelWhen && cancelWhen(); }

    // The busy changes with repeated equal changes folded: hiding an already hidden
    // animation is no change the agent can see.
    QList<bool> BusyStates() const {
        QList<bool> states;
        for (bool on : busyChanges) {
            if (states.isEmpty() || states.last() != on)
                states.append(on);
        }
        return states;
    }

    QStringList log;
    QStringList status;
    QStringList trace;
    QList<bool> busyChanges;
    bool busy = false;
    int eventTurns = 0;
    int signInBoxes = 0;
    std::function<void()> onEvents;   // runs once, at the next turn of the event loop
    std::function<bool()> cancelWhen; // the agent has cancelled the running entry
};

// A terminal that answers each submitted entry (MD included) with the next page of a list.
// It records what it was sent and whether the busy animation was showing at every call, and
// can be told to fail at a given line of a given page.
class ScriptedHost final : public HostAccess {
  public:
    explicit ScriptedHost(QList<QStringList> pagesInOrder, const RecordingUi* watchedUi = nullptr)
        : pages(std::move(pagesInOrder)), ui(watchedUi) {}

    void MakeEntry(const QString& entry) override {
        NoteCall();
        wrapped.append(entry);
        sent.append(UnwrapFormat(entry));
        if (failOnEntry >= 0 && sent.size() - 1 == failOnEntry)
            throw HostError(QStringLiteral("Terminal failed on entry"));
        if (next >= pages.size())
            throw HostError(QStringLiteral("No further page"));
        current = next++;
    }
    int NumResponseLines() override {
        NoteCall();
        return current < 0 ? 0 : int(pages[current].size());
    }
    QString ResponseLine(int index) override {
        NoteCall();
        if (current == failAtPage && index == failAtLine) {
            if (failWithStdException)
                throw std::runtime_error("Terminal object went away");
            throw HostError(QStringLiteral("Terminal lost"));
        }
        return pages[current].at(index);
    }
    QString ExecuteXMLQuery(const QString& request, const QString& applicationHeader) override {
        requests.append(request);
        headers.append(applicationHeader);
        if (queryFails)
            throw HostError(QStringLiteral("Query object unusable"));
        return queryResponse;
    }

    QList<QStringList> pages;
    const RecordingUi* ui;
    qsizetype next = 0;
    qsizetype current = -1;

    qsizetype failAtPage = -1; // ResponseLine(failAtLine) of this page raises
    int failAtLine = -1;
    bool failWithStdException = false;
    qsizetype failOnEntry = -1; // the MakeEntry call of this index (0-based) raises

    QString queryResponse;
    bool queryFails = false;

    QStringList sent;    // entries, unwrapped
    QStringList wrapped; // entries exactly as submitted
    QStringList requests;
    QStringList headers;
    int callsWhileIdle = 0; // calls on the terminal while the busy animation was hidden

  private:
    void NoteCall() {
        if (ui && !ui->busy)
            ++callsWhileIdle;
    }
};

// A host response as HostEntry returns it: every line followed by CR LF.
inline QString Joined(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
