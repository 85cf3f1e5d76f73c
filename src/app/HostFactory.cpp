#include "app/HostFactory.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "host/ReplayHost.h"
#include "host/training/TrainingHost.h"
#ifdef _WIN32
#include "host/terminal/TerminalHost.h"
#endif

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
    // A practice host whose file cannot be read leaves a host that says so on its banner: the
    // window is then neither taken for live work nor for practice that runs.
    const auto unread = [&](const QString& label, const HostError& e) {
        if (failure)
            *failure = e.message();
        return std::make_unique<NoHost>(label, e.message());
    };
    if (kind.isEmpty() || kind == QLatin1String("training")) {
        try {
            auto training = TrainingHost::FromFile(choice.scenarioPath);
            training->SetAnswerDelay(choice.latencyMs);
            return training;
        } catch (const HostError& e) {
            return unread(QStringLiteral("TRAINING: NO SCENARIO LOADED"), e);
        }
    }
    if (kind == QLatin1String("replay")) {
        try {
            return ReplayHost::FromFile(choice.transcriptPath);
        } catch (const HostError& e) {
            return unread(QStringLiteral("REPLAY: NO TRANSCRIPT LOADED"), e);
        }
    }
    try {
        if (kind == QLatin1String("terminal")) {
#ifdef _WIN32
            // Both objects or neither: a failure names the object and the reason, and the program
            // goes on with every host call failing.
            return std::make_unique<TerminalHost>();
#else
            // The terminal's automation objects exist only on the agent's Windows workstation.
            throw HostError(QStringLiteral(
                "The reservation terminal's automation objects are not available on this machine"));
#endif
        }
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
