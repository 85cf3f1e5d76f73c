#include "app/UpdateAction.h"

#include "app/DeskSession.h"
#include "core/IniFile.h"
#include "core/VersionInfo.h"
#include "gui/Prompts.h"
#include "update/SettingsDownload.h"
#include "update/UpdateSignature.h"
#include "update/UpdaterLaunch.h"

#include <QApplication>
#include <QUrl>

UpdateAction::UpdateAction(DeskSession& session, Prompts& ask, QWidget* parent,
                           std::function<void(const QString&)> log)
    : session_(session), ask_(ask), parent_(parent), log_(std::move(log)) {}

bool UpdateAction::DownloadSettingsFiles() {
    const SettingsDownloadResult result = ::DownloadSettingsFiles(session_.DownloadRequest());
    // The files came with the publisher's dates, which may be older than the ones replaced.
    IniFile::ForgetKept();
    for (const QString& path : result.fetched)
        log_(QStringLiteral("Updated ") + path);
    if (result.error.isEmpty())
        return true;
    log_(QStringLiteral("錯誤> ") + result.error);
    ask_.Error(parent_, QStringLiteral("Error(Update ini file)->") + result.error);
    return false;
}

void UpdateAction::Run() {
    RecordedJob job(session_.Work(), JobKind::Update);
    job.Row().step = JobStep::kUpdateAsked;
    job.Begin();
    const bool downloaded = DownloadSettingsFiles();
    const QString location = session_.UpdateLocationSetting();
    // The updater would refuse it too; refused here, the agent is told at once.
    if (!IsSecureLocation(QUrl(location))) {
        const QString error = QStringLiteral("UpdateURL: ") + InsecureLocationError(location);
        log_(QStringLiteral("錯誤> ") + error);
        ask_.Error(parent_, error);
        return;
    }
    const QString& folder = session_.ProgramFolder();
    const UpdaterCommand command = BuildUpdaterCommand(
        location, folder, ExecutableFileName(session_.ProgramName()),
        GetFileVersion(QApplication::applicationFilePath()), session_.ProgramArguments());
    log_(QStringLiteral("Starting ") + command.CommandLine());
    job.Row().detail = command.CommandLine();
    if (const int code = StartUpdater(folder, command); code != 0) {
        job.End(JobOutcome::Refused, QStringLiteral("Patcher: %1").arg(code));
        ask_.Error(parent_, QStringLiteral("執行更新程式失敗(") + QString::number(code) +
                                QStringLiteral(")!\r\n") + command.CommandLine());
    } else {
        // The settings files that could not be fetched were reported; the updater runs.
        job.End(JobOutcome::Done, downloaded ? QString() : QStringLiteral("settings not fetched"));
    }
}
