/*
 * Holds the desk's state apart from its window and runs the host sequences the window starts. The
 * constructor fixes paths and switches from the context; CreateHost must run before
 * OpenWorkRecord, since the recorder is made with the host kind it settles, and Work()
 * dereferences the recorder OpenWorkRecord makes. Ticket loads and rollbacks go through the one
 * HostConversation; the load keeps the selection's record locator in step with the PNR found.
 */
#include "app/DeskSession.h"

#include "app/HostFactory.h"
#include "core/Catalogue.h"
#include "core/IniFile.h"
#include "core/LogJournal.h"
#include "core/Settings.h"
#include "core/WholeFile.h"
#include "host/ReplayHost.h"
#include "host/training/TrainingHost.h"

#include <QDir>

// The debug switch is on only when the first argument is exactly "-d".
DeskSession::DeskSession(HostUi& ui, const AppContext& context)
    : programFolder_(context.programFolder), programName_(context.programName),
      updateLocation_(context.updateLocation), updateReadTimeoutMs_(context.updateReadTimeoutMs),
      updateKeys_(context.updateKeys), programArguments_(context.arguments), today_(context.today),
      debugSwitch_(!context.arguments.isEmpty() &&
                   context.arguments.first() == QLatin1String("-d")),
      conversation_(ui) {
    // Paths below are built by plain concatenation, so "C:/app" becomes "C:/app/" and gives
    // "C:/app/vardex.ini".
    if (!programFolder_.endsWith(QLatin1Char('/')))
        programFolder_ += QLatin1Char('/');
}

DeskSession::~DeskSession() {
    // Ending without a close (a test's window going out of scope) still releases the host.
    conversation_.ReleaseHost();
}

QString DeskSession::SettingsPath() const {
    return programFolder_ + programName_ + QStringLiteral(".ini");
}

QString DeskSession::LanguagePath() const {
    return PathInAnyCase(programFolder_, language_ + QStringLiteral(".ini"));
}

QString DeskSession::LogFilePath() const {
    return programFolder_ + programName_ + QStringLiteral(".log");
}

QString DeskSession::MessageText(const QString& key) const {
    return ::MessageText(*IniFile::Current(LanguagePath()), key);
}

QString DeskSession::LoadCountryProfile() {
    const std::shared_ptr<const IniFile> settings = IniFile::Current(SettingsPath());
    QString code = ReadSetting(*settings, Setting::Country);
    // The profile is replaced even when the code is empty.
    profile_ = ReadCountryProfile(*settings, code);
    return code;
}

void DeskSession::CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings,
                             const std::function<void(const QString&)>& log) {
    QString failure;
    // With no host given, the settings choose one; a failure text can come back alongside a host,
    // so it is logged here and kept below.
    if (!host) {
        const HostChoice choice = HostChoiceFromSettings(settings, programFolder_);
        hostKind_ = choice.kind;
        host = CreateHostAccess(choice, &failure);
        if (!failure.isEmpty())
            log(HostConversation::kErrorPrefix + failure);
    } else if (dynamic_cast<const ReplayHost*>(host.get())) {
        hostKind_ = QStringLiteral("replay");
    } else if (dynamic_cast<const TrainingHost*>(host.get())) {
        hostKind_ = QStringLiteral("training");
    } else if (dynamic_cast<const NoHost*>(host.get())) {
        hostKind_ = QStringLiteral("none");
    } else {
        hostKind_ = QStringLiteral("terminal");
    }
    // A replay of a transcript that was cut off plays what there is, but says so first.
    if (const auto* replay = dynamic_cast<const ReplayHost*>(host.get());
        replay && !replay->Warning().isEmpty())
        log(HostConversation::kErrorPrefix + replay->Warning());
    // `host` is empty after this; what follows asks the conversation.
    conversation_.SetHost(std::move(host));
    // A practice host that failed keeps a banner (it says nothing is loaded): its reason is what
    // the agent is shown at each load, not that no PNR is open.
    hostFileFailure_ = conversation_.HostLabel().isEmpty() ? QString() : failure;
}

TicketLoad DeskSession::LoadTickets() {
    // Cleared first so a load that finds no PNR leaves no stale locator; EstimateOnly keeps its
    // old value unless a PNR is found.
    selection_.RecordLocator.clear();
    TicketLoad load = ::LoadTickets(conversation_);
    if (load.pnr.outcome == CurrentPnr::Outcome::Found) {
        selection_.RecordLocator = load.pnr.recordLocator;
        selection_.EstimateOnly = load.pnr.estimateOnly;
    }
    return load;
}

QString DeskSession::TicketDisplay(const QString& number) {
    return ::TicketDisplay(conversation_, number);
}

bool DeskSession::RollBack() {
    RecordedJob job(Work(), JobKind::Rollback);
    job.Row().recordLocator = selection_.RecordLocator;
    job.Row().detail = QStringLiteral("FXALL FQCCA R.R+ER ER");
    job.Row().step = JobStep::kRollbackAsked;
    // Begun before the first entry and ended by the last one's answer.
    job.Begin();
    QString last;
    // All four entries are sent whatever the earlier answers; only the last decides the outcome.
    for (const char* entry : {"FXALL", "FQCCA", "R.R+ER", "ER"})
        last = conversation_.HostEntry(QLatin1String(entry), true);
    const bool ended = HostConversation::TransactionEnded(last);
    if (ended)
        job.End(JobOutcome::Done);
    else
        job.End(JobOutcome::Refused, FirstHostLine(last));
    return ended;
}

void DeskSession::OpenWorkRecord(const QString& journalPath,
                                 const std::function<void(const QString&)>& log,
                                 std::function<void(const QString&)> tellAgent) {
    // E.g. "vardex-work.db" in the program folder, or in the per-user folder as a fallback.
    const QString name = programName_ + QStringLiteral("-work.db");
    bool opened = workStore_.Open(programFolder_ + name);
    // A file locked by another program stays the record: the jobs are written once it is free.
    if (!opened && !workStore_.Busy()) {
        const QString reason = workStore_.Error();
        const QString folder = LogJournal::PerUserFolder();
        QDir().mkpath(folder);
        opened = workStore_.Open(folder + name);
        // Beside the journal it needs no word of its own: the log said where the journal went.
        const bool besideJournal = journalPath.startsWith(folder);
        if (opened && !besideJournal)
            log(QStringLiteral("The program folder cannot take the work record (%1); it is kept "
                               "in %2")
                    .arg(reason, workStore_.Path()));
        else if (!opened)
            log(HostConversation::kErrorPrefix +
                QStringLiteral("No work record can be written: %1; %2")
                    .arg(reason, workStore_.Error()));
    } else if (!opened) {
        log(HostConversation::kErrorPrefix + workStore_.Error());
    }
    // Checked after whichever open ran: a file that was not a work record is renamed aside and a
    // new one started.
    if (!workStore_.SetAsidePath().isEmpty())
        log(HostConversation::kErrorPrefix +
            QStringLiteral("%1 was not a work record: it is kept as %2, and a new record is "
                           "started")
                .arg(workStore_.Path(), workStore_.SetAsidePath()));
    // Made even when no open succeeded, with the host kind CreateHost set.
    recorder_ = std::make_unique<StoreRecorder>(workStore_, hostKind_, log, std::move(tellAgent));
}

SettingsDownloadRequest DeskSession::DownloadRequest() const {
    // The download's language code defaults to "en"; start-up's is "EN".
    static constexpr SettingKey kDownloadLanguage{"System", "Language", "en"};
    SettingsDownloadRequest request;
    request.location = updateLocation_;
    request.programFolder = programFolder_;
    // The "en" default applies only when the settings file has no System Language key.
    request.languageCode = ReadSetting(IniFile(SettingsPath()), kDownloadLanguage);
    request.limits.readTimeoutMs = updateReadTimeoutMs_;
    request.trustedKeys = updateKeys_;
    return request;
}

QString DeskSession::UpdateLocationSetting() const {
    // An absent UpdateURL falls back to the location the settings are fetched from.
    return IniFile(SettingsPath())
        .Read(QLatin1String(Setting::UpdateURL.section), QLatin1String(Setting::UpdateURL.key),
              updateLocation_);
}
