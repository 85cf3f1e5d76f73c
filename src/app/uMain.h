#pragma once

#include "core/CountryProfile.h"
#include "core/ToolkitTranslation.h"
#include "gui/Desk.h"
#include "gui/HostActivityBar.h"
#include "host/HostAccess.h"
#include "host/HostConversation.h"
#include "update/UpdateLocation.h"
#include "update/UpdateSignature.h"
#include "workrecord/WorkRecorder.h"
#include "workrecord/WorkStore.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class AgencyLink;
class BusyIndicator;
class IniFile;
class Prompts;
class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class TFmLog;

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

// The main window: ticket list, ticket view and status panel; the desk every dialog works on.
class TFmMain : public QMainWindow, public HostUi, public Desk {
    Q_OBJECT
  public:
    explicit TFmMain(AppContext context);
    ~TFmMain() override;

    // --- Desk
    HostConversation& Conversation() override { return conversation_; }
    void LogLine(const QString& text) override;
    void AttachActivityBar(HostActivityBar* bar) override;
    QString MessageText(const QString& key) const override;
    void ApplyFormCaptions(QWidget* window) const override;
    Prompts& Ask() override { return *prompts_; }
    const CountryProfile& Profile() const override { return profile_; }
    bool DebugSwitch() const override { return debugSwitch_; }
    QWidget* DialogParent() override { return this; }
    QDate Today() const override;
    QList<TicketEntry> Tickets() const override;
    int AddTicket(const TicketEntry& entry) override;
    void SetTicketStatus(const QString& number, const QString& status) override;
    void SelectTicket(int index) override;
    void cbTicketsChange() override;
    void ShowInTicketView(const QString& response) override;
    QString TicketView() const override;
    DeskSelection& Selection() override { return selection_; }
    ExchangeHandOver& HandOver() override { return handOver_; }
    WorkRecorder& Work() override { return *recorder_; }

    // --- work record
    WorkStore& WorkRecordStore() { return workStore_; }
    // The sender to the agency server; null when the settings name none.
    AgencyLink* Agency() const { return agency_.get(); }
    // The kind of host the jobs are done on: training, replay, terminal or none.
    const QString& HostKind() const { return hostKind_; }
    // A box for each job a run before this one left in progress (it stopped in the middle of
    // it), naming the job, its booking and ticket, its last step and what to check in the
    // terminal; each becomes interrupted. Called when the window is first shown.
    void ReportInterruptedJobs();

    // --- log
    TFmLog* FmLog() const { return fmLog_; }
    QString LogFilePath() const;

    // --- settings, language, country
    const QString& ProgramFolder() const { return programFolder_; }
    QString SettingsPath() const override;
    QString LanguagePath() const;
    const QString& CurrentLanguage() const { return currentLanguage_; }
    void ApplyMenuCaptions();
    // Qt's own texts (message-box buttons) in the current language; see ToolkitTranslation.
    const ToolkitTranslation& Toolkit() const { return *toolkit_; }
    void LoadCountryProfile();
    QString TrainingLabel() const;

    // --- tickets
    void LoadPnrTickets();

    // --- update
    // Fetches newer settings and language files; false (after the error box) when one failed.
    bool DownloadSettingsFiles();

    // --- menu handlers, buttons, timer
    void AtnCountryExecute(QAction* action);
    void AtnLanguageExecute(QAction* action);
    void AtnLogExecute();
    // "Today's work": the work record's jobs of a day or a range.
    void AtnWorkExecute();
    void AtnUpdateExecute();
    void BtnReLoadClick();
    void BtnTktClick();
    void BtnVoidClick();
    void BtnRevalidateClick();
    void BtnExchangeClick();
    void BtnIniClick();
    void BtnRollBackClick();
    void DeferredFirstLoad();

    // Controls, named as the language file addresses them.
    QFrame* Panel1;
    QLabel* lbView;
    QComboBox* cbTickets;
    QPushButton* BtnTkt;
    QPushButton* BtnReLoad;
    QLabel* lbTraining;
    QFrame* pnRight;
    QPushButton* BtnVoid;
    QPushButton* BtnRevalidate;
    QPushButton* BtnExchange;
    QPushButton* BtnIni;
    QPushButton* BtnRollBack;
    QPlainTextEdit* TicketScreen;
    QLabel* LbMsg;
    QProgressBar* BusyBar;
    QPushButton* BtnCancel; // beside the busy animation: stops the running entry
    QTimer* Timer1;
    QToolButton* Ribbon;
    QMenu* AppMenu;
    QMenu* MnCountry;
    QMenu* MnLanguage;
    QActionGroup* CountryGroup;
    QActionGroup* LanguageGroup;
    QAction* AtnCountry;
    QAction* AtnLanguage;
    QAction* AtnLog;
    QAction* AtnWork;
    QAction* AtnUpdate;
    QAction* AtnClose;

  signals:
    void Closed();
    // The PNR's tickets have been loaded (or the load found nothing to list).
    void TicketsLoaded();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QString ticketViewText_; // as the host gave it, in CR LF lines
    // HostUi
    void ShowEntry(const QString& text) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;
    void ShowSignInError() override;
    bool CancelRequested() const override;

    void BuildLayout();
    void BuildMenus(const IniFile& settings);
    void CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings);
    void StartJournal();
    void SaveLog();
    // Opens the work record beside the log, or in the per-user folder when the program folder
    // cannot take it.
    void OpenWorkRecord();
    // The work record sent to the agency server ([WorkRecord] Server=), its status line.
    void StartAgencyLink();
    // The index of the listed ticket of that number; -1 when it is not listed.
    int TicketIndex(const QString& number) const;
    void LoadToolkitTranslation();

    QString programFolder_;
    QString programName_;
    QString currentLanguage_;
    // Why the training scenario or replay transcript the settings name could not be read; empty
    // when the host started (or is none or the terminal).
    QString hostFileFailure_;
    QString updateLocation_;
    int updateReadTimeoutMs_ = 10000;
    QStringList updateKeys_;
    QStringList programArguments_; // given again to the program the updater restarts
    QDate today_;
    bool debugSwitch_ = false;
    bool shownOnce_ = false;
    bool closed_ = false;
    bool closePending_ = false;
    CountryProfile profile_;
    DeskSelection selection_;
    ExchangeHandOver handOver_;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_ = nullptr;
    HostConversation conversation_;
    QString hostKind_;
    WorkStore workStore_;
    std::unique_ptr<StoreRecorder> recorder_;
    std::unique_ptr<AgencyLink> agency_;
    QLabel* lbAgency = nullptr;
    BusyIndicator* busy_ = nullptr;
    QList<QPointer<HostActivityBar>> activityBars_; // the dialogs' strips
    TFmLog* fmLog_ = nullptr;
    std::unique_ptr<ToolkitTranslation> toolkit_;
};
