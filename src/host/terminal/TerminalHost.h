#pragma once

#include "host/HostAccess.h"
#include "host/terminal/TerminalSession.h"

// The live host on the agent's Windows workstation: the reservation terminal's automation objects
// (TerminalSession) behind the program's host access seam. Texts cross as wide strings; every
// failure of the objects becomes a HostError with the session's message.
class TerminalHost final : public HostAccess {
  public:
    // Creates the terminal object, then the structured-query object; throws HostError when either
    // cannot be had (neither is kept then).
    TerminalHost();
    // Releases both objects, then leaves COM.
    ~TerminalHost() override = default;

    void MakeEntry(const QString& entry) override;
    int NumResponseLines() override;
    QString ResponseLine(int index) override;
    QString ExecuteXMLQuery(const QString& request, const QString& applicationHeader) override;

  private:
    std::unique_ptr<terminal::TerminalSession> session_;
};
