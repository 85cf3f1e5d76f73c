#include "app/shell/HostFactory.h"

#include "app/shell/IniFile.h"
#include "app/shell/Settings.h"
#include "host/ReplayHost.h"
#include "host/training/TrainingHost.h"

#include <QDir>

HostChoice HostChoiceFromSettings(const IniFile& settings, const QString& programFolder) {
    HostChoice choice;
    choice.kind = ReadSetting(settings, Setting::Host);
    choice.scenarioPath = QDir(programFolder + QStringLiteral("scenarios"))
                              .filePath(ReadSetting(settings, Setting::TrainingScenario));
    choice.latencyMs = ReadCountSetting(settings, Setting::TrainingLatencyMs);
    choice.transcriptPath = QDir(programFolder).filePath(ReadSetting(settings, Setting::ReplayLog));
    return choice;
}

std::unique_ptr<HostAccess> CreateHostAccess(const HostChoice& choice, QString* failure) {
    const QString kind = choice.kind.trimmed().toLower();
    try {
        if (kind.isEmpty() || kind == QLatin1String("training")) {
            auto training = TrainingHost::FromFile(choice.scenarioPath);
            training->SetAnswerDelay(choice.latencyMs);
            return training;
        }
        if (kind == QLatin1String("replay"))
            return ReplayHost::FromFile(choice.transcriptPath);
        if (kind == QLatin1String("terminal"))
            // The terminal's automation objects exist only on the agent's Windows workstation.
            throw HostError(QStringLiteral(
                "The reservation terminal's automation objects are not available on this machine"));
        if (kind != QLatin1String("none"))
            throw HostError(QStringLiteral("Unknown host \"%1\"").arg(choice.kind));
        if (failure)
            *failure = QStringLiteral("No host is configured");
    } catch (const HostError& e) {
        if (failure)
            *failure = e.message();
    }
    return std::make_unique<NoHost>();
}
