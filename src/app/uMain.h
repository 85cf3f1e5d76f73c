#pragma once

#include "app/DeskSession.h"
#include "core/ToolkitTranslation.h"
#include "gui/Desk.h"
#include "gui/HostActivityBar.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class AgencyLink;
class FlowLauncher;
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

// The main window: ticket list, ticket view and status panel; the desk every dialog works on.
// What the desk holds apart from widgets is its session (DeskSession); the log's places, the
// update and the flows' launching are rooms of their own (MainJournal, UpdateAction,
// FlowLauncher).
class TFmMain : public QMainWindow, public HostUi, public Desk {
    Q_OBJECT
  public:
    explicit TFmMain(AppContext context);
    ~TFmMain() override;

    // --- Desk
    HostConversation& Conversation() override { return session_.Conversation(); }
    void LogLine(const QString& text) override;
    void AttachActivityBar(HostActivityBar* bar) override;
    QString MessageText(const QString& key) const override;
    void ApplyFormCaptions(QWidget* window) const override;
    Prompts& Ask() override { return *prompts_; }
    const CountryProfile& Profile() const override { return session_.Profile(); }
    bool DebugSwitch() const override { return session_.DebugSwitch(); }
    QWidget* DialogParent() override { return this; }
    QDate Today() const override { return session_.Today(); }
    QList<TicketEntry> Tickets() const override;
    int AddTicket(const TicketEntry& entry) override;
    void SetTicketStatus(const QString& number, const QString& status) override;
    void SelectTicket(int index) override;
    void cbTicketsChange() override;
    void ShowInTicketView(const QString& response) override;
    QString TicketView() const override;
    DeskSelection& Selection() override { return session_.Selection(); }
    WorkRecorder& Work() override { return session_.Work(); }

    // --- work record
    WorkStore& WorkRecordStore() { return session_.WorkRecordStore(); }
    // The sender to the agency server; null when the settings name none.
    AgencyLink* Agency() const { return agency_.get(); }
    // The kind of host the jobs are done on: training, replay, terminal or none.
    const QString& HostKind() const { return session_.HostKind(); }
    // A box for each job a run before this one left in progress (it stopped in the middle of
    // it), naming the job, its booking and ticket, its last step and what to check in the
    // terminal; each becomes interrupted. Called when the window is first shown.
    void ReportInterruptedJobs();

    // --- log
    TFmLog* FmLog() const { return fmLog_; }
    QString LogFilePath() const { return session_.LogFilePath(); }

    // --- settings, language, country
    const QString& ProgramFolder() const { return session_.ProgramFolder(); }
    QString SettingsPath() const override { return session_.SettingsPath(); }
    QString LanguagePath() const { return session_.LanguagePath(); }
    const QString& CurrentLanguage() const { return session_.Language(); }
    void ApplyMenuCaptions();
    // Qt's own texts (message-box buttons) in the current language; see ToolkitTranslation.
    const ToolkitTranslation& Toolkit() const { return *toolkit_; }
    void LoadCountryProfile();
    QString TrainingLabel() const { return session_.Conversation().HostLabel(); }

    // --- tickets
    void LoadPnrTickets();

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
    QTimer* FirstLoadTimer;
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
    FlowLauncher Flows();
    // The work record sent to the agency server ([WorkRecord] Server=), its status line.
    void StartAgencyLink();
    // The index of the listed ticket of that number; -1 when it is not listed.
    int TicketIndex(const QString& number) const;
    void LoadToolkitTranslation();

    bool shownOnce_ = false;
    bool closed_ = false;
    bool closePending_ = false;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_ = nullptr;
    DeskSession session_;
    std::unique_ptr<AgencyLink> agency_;
    QLabel* lbAgency = nullptr;
    BusyIndicator* busy_ = nullptr;
    QList<QPointer<HostActivityBar>> activityBars_; // the dialogs' strips
    TFmLog* fmLog_ = nullptr;
    std::unique_ptr<ToolkitTranslation> toolkit_;
};
