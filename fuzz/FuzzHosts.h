#pragma once

#include "FuzzInput.h"

#include "host/HostAccess.h"
#include "host/HostConversation.h"

// A host that answers from a script, whatever is asked: each entry ("MD" too) takes the next
// page, each structured query the next page joined as its XML; when the pages are used up every
// call fails, as a host that has gone away. Pages are separated by form feeds in the fuzz input,
// their lines by LF.
class ScriptedHost final : public HostAccess {
  public:
    explicit ScriptedHost(const QString& script) {
        for (const QString& page : script.split(QLatin1Char('\f')))
            pages_.append(FuzzLines(page));
    }

    void MakeEntry(const QString&) override { page_ = NextPage(); }
    int NumResponseLines() override { return int(page_.size()); }
    QString ResponseLine(int index) override {
        if (index < 0 || index >= page_.size())
            throw HostError(QStringLiteral("no such line"));
        return page_[index];
    }
    QString ExecuteXMLQuery(const QString&, const QString&) override {
        return NextPage().join(QString());
    }

  private:
    QStringList NextPage() {
        if (next_ >= pages_.size())
            throw HostError(QStringLiteral("the script has ended"));
        return pages_[next_++];
    }

    QList<QStringList> pages_;
    qsizetype next_ = 0;
    QStringList page_;
};

// The window side of the conversation: keeps the log lines, shows nothing.
class RecordingUi final : public HostUi {
  public:
    void LogLine(const QString& text) override { log.append(text); }
    void ShowEntry(const QString&) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void ShowSignInError() override {}

    QStringList log;
};
