#pragma once

#include <QString>

#include <functional>

class DeskSession;
class Prompts;
class QWidget;

// The update the agent asks for from the menu: newer settings and language files fetched, then
// the updater started for the executable, from UpdateURL (by default where the settings came
// from) and only over a secure location; recorded as a job. The agent is told what failed in
// boxes over `parent`; what happened goes to `log`.
class UpdateAction {
  public:
    UpdateAction(DeskSession& session, Prompts& ask, QWidget* parent,
                 std::function<void(const QString&)> log);

    // The download, then the updater started.
    void Run();

  private:
    // Fetches the settings and language files; false (after the error box) when one failed.
    bool DownloadSettingsFiles();
    DeskSession& session_;
    Prompts& ask_;
    QWidget* parent_;
    std::function<void(const QString&)> log_;
};
