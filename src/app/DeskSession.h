#pragma once

#include "core/CountryProfile.h"
#include "core/ToolkitTranslation.h"
#include "gui/Desk.h"
#include "host/HostAccess.h"
#include "host/HostConversation.h"
#include "host/TicketLoad.h"
#include "update/SettingsDownload.h"
#include "update/UpdateLocation.h"
#include "update/UpdateSignature.h"
#include "workrecord/WorkRecorder.h"
#include "workrecord/WorkStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IniFile;
class Prompts;

// What the program is started with. Tests give their own folder, prompts and host.
struct AppContext {
    QString programFolder;                          // the executable's folder, ending with "/"
    QString programName = QStringLiteral("vardex"); // the executable's name without extension
    QStringList arguments;                          // command-line arguments after the program name
    Prompts* prompts = nullptr;                     // null: Qt's message boxes
    std::unique_ptr<HostAccess> host;               // null: the backend the settings file names
    QString updateLocation = FixedUpdateLocation(); // where the settings files are fetched from
    int updateReadTimeoutMs = 10000;                // how long the update server may stay silent
    QStringList updateKeys = BuiltInUpdateKeys(); // public keys the settings files are signed with
    QDate today;                                  // invalid: the computer's date when asked
    // Where Qt's own translations (qtbase_<language>.qm) are read from.
    QString toolkitTranslations = ToolkitTranslation::DefaultFolder();
};

// The running program's desk apart from its window: where its files are, the agent's language
// and country, the host conversation and the kind of host answering it, the PNR and ticket
// chosen and the exchange's hand-over, the work record; and the host sequences the main window
// starts (the ticket load, a ticket's display, the rollback). No widgets: the window shows what
// the session gives and tells the agent.
class DeskSession {
  public:
    // `ui` is the window the host conversation shows its entries in.
    DeskSession(HostUi& ui, const AppContext& context);
    ~DeskSession();
    DeskSession(const DeskSession&) = delete;
    DeskSession& operator=(const DeskSession&) = delete;

    // --- files
    const QString& ProgramFolder() const { return programFolder_; }
    const QString& ProgramName() const { return programName_; }
    // The settings file (vardex.ini), the current language's file, the log.
    QString SettingsPath() const;
    QString LanguagePath() const;
    QString LogFilePath() const;
    QString MessageText(const QString& key) const;

    // --- language and country
    const QString& Language() const { return language_; }
    void SetLanguage(const QString& code) { language_ = code; }
    const CountryProfile& Profile() const { return profile_; }
    // The country the settings file names, its profile read; the code, empty for none.
    QString LoadCountryProfile();

    // --- the day and the switches
    QDate Today() const { return today_.isValid() ? today_ : QDate::currentDate(); }
    bool DebugSwitch() const { return debugSwitch_; }

    // --- host
    HostConversation& Conversation() { return conversation_; }
    const HostConversation& Conversation() const { return conversation_; }
    // The host given, or without one the backend the settings choose. Problems go to `log`.
    void CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings,
                    const std::function<void(const QString&)>& log);
    // The kind of host the jobs are done on: training, replay, terminal or none.
    const QString& HostKind() const { return hostKind_; }
    // Why the practice host the settings name could not start; empty when it did (or none was
    // named).
    const QString& HostFileFailure() const { return hostFileFailure_; }

    // --- what the flows share
    DeskSelection& Selection() { return selection_; }

    // --- host sequences
    // The current PNR's tickets; the selection's record locator and estimate flag follow it.
    TicketLoad LoadTickets();
    // A ticket's display ("*TE/" + number).
    QString TicketDisplay(const QString& number);
    // "FXALL", "FQCCA", "R.R+ER", "ER": the booking's pending changes dropped and the booking
    // ended; recorded as a job of its own. True when the host ended the transaction.
    bool RollBack();

    // --- the work record
    // Opens the record beside the log, or in the per-user folder when the program folder cannot
    // take it; what the log should say about it goes to `log`. `journalPath` is where the
    // journal went (a record beside it needs no word of its own). `tellAgent` is how a row that
    // cannot be written is told, once.
    void OpenWorkRecord(const QString& journalPath, const std::function<void(const QString&)>& log,
                        std::function<void(const QString&)> tellAgent);
    WorkStore& WorkRecordStore() { return workStore_; }
    WorkRecorder& Work() { return *recorder_; }

    // --- update
    // The download of newer settings and language files the update asks for.
    SettingsDownloadRequest DownloadRequest() const;
    // Where the new executable comes from: UpdateURL, by default where the settings came from.
    QString UpdateLocationSetting() const;
    const QStringList& ProgramArguments() const { return programArguments_; }

  private:
    QString programFolder_;
    QString programName_;
    QString language_;
    QString hostFileFailure_;
    QString updateLocation_;
    int updateReadTimeoutMs_ = 10000;
    QStringList updateKeys_;
    QStringList programArguments_; // given again to the program the updater restarts
    QDate today_;
    bool debugSwitch_ = false;
    CountryProfile profile_;
    DeskSelection selection_;
    HostConversation conversation_;
    QString hostKind_;
    WorkStore workStore_;
    std::unique_ptr<StoreRecorder> recorder_;
};
