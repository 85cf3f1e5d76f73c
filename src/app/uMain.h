#pragma once

#include "app/CountryProfile.h"
#include "host/HostAccess.h"
#include "host/HostConversation.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class IniFile;
class Prompts;
class QAction;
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
struct TicketEntry;

// What the program is started with. Tests give their own folder, prompts and host.
struct AppContext {
    QString programFolder;                          // the executable's folder, ending with "/"
    QString programName = QStringLiteral("vardex"); // the executable's name without extension
    QStringList arguments;                          // command-line arguments after the program name
    Prompts* prompts = nullptr;                     // null: Qt's message boxes
    std::unique_ptr<HostAccess> host;               // null: the backend the settings file names
};

// The main window: ticket list, ticket view, status panel, and the hub that every dialog uses
// for host entries, the log, messages, captions and the country profile.
class TFmMain : public QMainWindow, public HostUi {
    Q_OBJECT
  public:
    explicit TFmMain(AppContext context);
    ~TFmMain() override;

    // --- host conversation
    QString HostEntry(const QString& entry, bool followPages);
    QString EndTransaction();
    QString StructuredQuery(const QString& request);
    // The response (its start-of-message and carriage-return tags removed) in an error box.
    void ShowHostError(const QString& response);

    // --- log
    void LogLine(const QString& text) override;
    TFmLog* FmLog() const { return fmLog_; }
    QString LogFilePath() const;

    // --- settings, language, country
    const QString& ProgramFolder() const { return programFolder_; }
    QString SettingsPath() const;
    QString LanguagePath() const;
    const QString& CurrentLanguage() const { return currentLanguage_; }
    QString MessageText(const QString& key) const;
    void ApplyFormCaptions(QWidget* window) const;
    void ApplyMenuCaptions();
    void LoadCountryProfile();
    const CountryProfile& Profile() const { return profile_; }
    Prompts& Ask() { return *prompts_; }
    bool DebugSwitch() const { return debugSwitch_; }
    QString TrainingLabel() const;

    // --- tickets
    void LoadPnrTickets();
    void cbTicketsChange();
    // The ticket view shows a response as screen text.
    void ShowInTicketView(const QString& response);
    // Adds an entry at the end of the ticket list.
    void AddTicket(const TicketEntry& entry);
    QString RecordLocator;
    bool EstimateOnly = false;
    QString SelectedTicketNo;
    QString SelectedPassenger;

    // --- menu handlers and buttons
    void AtnCountryExecute(QAction* action);
    void AtnLanguageExecute(QAction* action);
    void AtnLogExecute();
    void BtnReLoadClick();
    void BtnTktClick();
    void BtnVoidClick();
    void BtnRevalidateClick();
    void BtnIniClick();
    void BtnRollBackClick();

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
    QPlainTextEdit* Memo1;
    QPlainTextEdit* MmLog;
    QLabel* LbMsg;
    QProgressBar* GIFAnimator;
    QTimer* Timer1;
    QToolButton* Ribbon;
    QMenu* AppMenu;
    QMenu* MnCountry;
    QMenu* MnLanguage;
    QAction* AtnCountry;
    QAction* AtnLanguage;
    QAction* AtnLog;
    QAction* AtnUpdate;
    QAction* AtnClose;

  signals:
    void Closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // HostUi
    void ShowEntry(const QString& text) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;
    void ShowSignInError() override;

    void BuildLayout();
    void BuildMenus(const IniFile& settings);
    void CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings);
    void Timer1Timer();

    QString programFolder_;
    QString programName_;
    QString currentLanguage_;
    bool debugSwitch_ = false;
    bool shownOnce_ = false;
    bool closed_ = false;
    CountryProfile profile_;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_ = nullptr;
    HostConversation conversation_;
    TFmLog* fmLog_ = nullptr;
};
