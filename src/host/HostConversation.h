#pragma once

#include "host/HostAccess.h"

#include <QString>

#include <memory>

// What the conversation needs from the window that hosts it: the log, the status panel,
// the busy animation, a turn of the event loop, and the sign-in box.
class HostUi {
  public:
    virtual ~HostUi() = default;
    virtual void LogLine(const QString& text) = 0;
    virtual void ShowEntry(const QString& text) = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void ProcessEvents() = 0;
    virtual void ShowSignInError() = 0;
};

// Every terminal entry and structured query of the program goes through this one object.
// It never raises: failures are logged as "錯誤> " + message and the caller gets what was
// collected before the failure, possibly nothing.
class HostConversation {
  public:
    explicit HostConversation(HostUi& ui);

    void SetHost(std::unique_ptr<HostAccess> host);
    // Both host objects become unusable; every later call fails and is logged.
    void ReleaseHost();
    HostAccess& Host() { return *host_; }
    QString HostLabel() const { return host_->TrainingLabel(); }

    QString HostEntry(const QString& entry, bool followPages);
    // "ER" until the host confirms (a "/" in the seventh column of one of the first three
    // lines), at most three times; the last response is returned.
    QString EndTransaction();
    QString StructuredQuery(const QString& request);

    static const QString kApplicationHeader;
    static const QString kErrorPrefix;

  private:
    HostUi& ui_;
    std::unique_ptr<HostAccess> host_;
};
