#include "app/uMain.h"

#include "agency/AgencySender.h"
#include "app/HostFactory.h"
#include "app/uExchangeTkNo.h"
#include "app/uLog.h"
#include "app/uRevalidateTkNo.h"
#include "app/uWorkReport.h"
#include "core/CardMask.h"
#include "core/Catalogue.h"
#include "core/IniFile.h"
#include "core/LogJournal.h"
#include "core/ScreenText.h"
#include "core/Settings.h"
#include "core/TicketEntry.h"
#include "core/VersionInfo.h"
#include "exchange/ui/ExchangeChain.h"
#include "exchange/ui/uExchange.h"
#include "gui/BusyIndicator.h"
#include "gui/CaptionTemplates.h"
#include "gui/Captions.h"
#include "gui/FormWidgets.h"
#include "gui/HostActivityBar.h"
#include "gui/JobTexts.h"
#include "gui/Prompts.h"
#include "host/ReplayHost.h"
#include "host/TicketLoad.h"
#include "host/training/TrainingHost.h"
#include "revalidate/ui/uRevalidate.h"
#include "update/SettingsDownload.h"
#include "update/UpdaterLaunch.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QChar kIdeographicSpace(0x3000);

// Beside each list item's record (number and name) it keeps the ticket's issue date and status.
constexpr int kTicketStateRole = Qt::UserRole + 1;

QPushButton* PanelButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Codes become parts of action names, so they must be letters, digits and underscores.
bool IsActionCode(const QString& code) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
    return valid.match(code).hasMatch();
}

QString MenuCaption(const QString& displayName) {
    return QStringLiteral("  ") + kIdeographicSpace + displayName;
}

// The sections of the caption template, in the order translators find them in the file.
const QStringList kTemplateOrder = {
    QStringLiteral("FmVoid"),           QStringLiteral("FmVoidNoPNR"),
    QStringLiteral("FmReValidate"),     QStringLiteral("FmRevalidateTkNo"),
    QStringLiteral("FmExchange"),       QStringLiteral("FmExchangeTkNo"),
    QStringLiteral("FmExchageConfirm"), QStringLiteral("FmExchageConfirmR"),
    QStringLiteral("FmRefundEMD"),      QStringLiteral("FmWorkReport"),
};

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->frameGeometry().center() +
                     window->pos());
}

} // namespace

TFmMain::TFmMain(AppContext context) : conversation_(*this) {
    setObjectName(QStringLiteral("FmMain"));
    programFolder_ = context.programFolder;
    programName_ = context.programName;
    updateLocation_ = context.updateLocation;
    updateReadTimeoutMs_ = context.updateReadTimeoutMs;
    updateKeys_ = context.updateKeys;
    programArguments_ = context.arguments;
    today_ = context.today;
    toolkit_ = std::make_unique<ToolkitTranslation>(context.toolkitTranslations);
    if (!programFolder_.endsWith(QLatin1Char('/')))
        programFolder_ += QLatin1Char('/');
    if (context.prompts) {
        prompts_ = context.prompts;
    } else {
        ownPrompts_ = std::make_unique<BoxPrompts>();
        prompts_ = ownPrompts_.get();
    }
    fmLog_ = new TFmLog(this);
    fmLog_->setWindowFlag(Qt::Window);
    fmLog_->SetClearQuestion([this] {
        return Ask().AskYesNo(fmLog_, MessageText(QStringLiteral("ConfirmClearLog")),
                              Prompts::DefaultButton::No);
    });
    StartJournal();

    BuildLayout();
    busy_ = new BusyIndicator(BusyBar, BtnCancel, this);
    // A close asked for while an entry ran (a logoff, SIGTERM) goes ahead once it has ended.
    connect(busy_, &BusyIndicator::Idle, this, [this] {
        if (closePending_)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    Ribbon->setText(QStringLiteral("Farovia v") +
                    GetFileVersion(QApplication::applicationFilePath()));

    debugSwitch_ = !context.arguments.isEmpty() && context.arguments.first() == QLatin1String("-d");
    BtnIni->setVisible(debugSwitch_);
    BtnRollBack->setVisible(debugSwitch_);

    {
        const IniFile settings(SettingsPath());
        if (!settings.ReadError().isEmpty())
            LogLine(HostConversation::kErrorPrefix + settings.ReadError());
        currentLanguage_ = ReadSetting(settings, Setting::Language);
        LoadToolkitTranslation();
        BuildMenus(settings);
        ApplyFormCaptions(this);
        CreateHost(std::move(context.host), settings);
    }
    OpenWorkRecord();
    StartAgencyLink();
    ApplyFormCaptions(fmLog_);
    ApplyMenuCaptions();
}

TFmMain::~TFmMain() {
    // Ending without a close (a test's window going out of scope) still releases the host.
    conversation_.ReleaseHost();
}

void TFmMain::BuildLayout() {
    setFixedSize(747, 467);
    setStyleSheet(QStringLiteral("TFmMain { background: #d8e8f8; }"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);

    // The band: application menu, ticket list strip, reload.
    auto* band = new QHBoxLayout;
    Ribbon = new QToolButton(central);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    Ribbon->setPopupMode(QToolButton::InstantPopup);
    Ribbon->setToolButtonStyle(Qt::ToolButtonTextOnly);
    band->addWidget(Ribbon);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* strip = new QHBoxLayout(Panel1);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    lbView = new QLabel(QStringLiteral("View E-Ticket Image:"), Panel1);
    lbView->setObjectName(QStringLiteral("lbView"));
    cbTickets = new QComboBox(Panel1);
    cbTickets->setObjectName(QStringLiteral("cbTickets"));
    cbTickets->setEditable(false);
    cbTickets->setFont(ScreenFont(11));
    cbTickets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTickets->setMinimumContentsLength(49); // name part, a blank, the number as printed
    BtnTkt = PanelButton(Panel1, "BtnTkt", "&Get Ticket");
    BtnTkt->setFlat(true);
    BtnTkt->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 6px; }"));
    strip->addWidget(lbView);
    strip->addWidget(cbTickets, 1);
    strip->addWidget(BtnTkt);
    band->addWidget(Panel1, 1);

    lbTraining = new QLabel(central);
    lbTraining->setObjectName(QStringLiteral("lbTraining"));
    lbTraining->setStyleSheet(QStringLiteral(
        "QLabel { background: #f0a000; color: black; font-weight: bold; padding: 2px 6px; }"));
    lbTraining->setVisible(false);
    // The banner names the backend that answers (training, replay): it is never a text of the
    // language file, or a translated file could call a replay "training".
    KeepOutOfCaptions(lbTraining);

    BtnReLoad = PanelButton(central, "BtnReLoad", "Re&Load");
    BtnReLoad->setFlat(true);
    BtnReLoad->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 6px; }"));
    band->addWidget(BtnReLoad);
    outer->addLayout(band);
    // Practice is never mistaken for live work: a banner across the window under the band.
    outer->addWidget(lbTraining);

    // Ticket view and the right panel.
    auto* middle = new QHBoxLayout;
    TicketScreen = new QPlainTextEdit(central);
    TicketScreen->setObjectName(QStringLiteral("MmLog"));
    TicketScreen->setReadOnly(true);
    TicketScreen->setLineWrapMode(QPlainTextEdit::NoWrap);
    TicketScreen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TicketScreen->setFont(ScreenFont(13));
    TicketScreen->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #000080; color: white; }"));
    middle->addWidget(TicketScreen, 1);

    pnRight = new QFrame(central);
    pnRight->setObjectName(QStringLiteral("pnRight"));
    pnRight->setFixedWidth(110);
    auto* right = new QVBoxLayout(pnRight);
    right->setContentsMargins(0, 0, 0, 0);
    BtnVoid = PanelButton(pnRight, "BtnVoid", "&Void");
    BtnRevalidate = PanelButton(pnRight, "BtnRevalidate", "&ReValiDate");
    BtnExchange = PanelButton(pnRight, "BtnExchange", "&Exchange");
    BtnIni = PanelButton(pnRight, "BtnIni", "Write INI");
    BtnRollBack = PanelButton(pnRight, "BtnRollBack", "RollBack");
    for (QPushButton* b : {BtnVoid, BtnRevalidate, BtnExchange})
        b->setMinimumHeight(40);
    right->addWidget(BtnVoid);
    right->addWidget(BtnRevalidate);
    right->addWidget(BtnExchange);
    right->addStretch(1);
    right->addWidget(BtnIni);
    right->addWidget(BtnRollBack);
    middle->addWidget(pnRight);
    outer->addLayout(middle, 1);

    // Status panel with the busy animation at its right end.
    auto* status = new QHBoxLayout;
    LbMsg = new QLabel(central);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    LbMsg->setFrameShape(QFrame::StyledPanel);
    // The status panel shows the last terminal entry, never a caption.
    KeepOutOfCaptions(LbMsg);
    BusyBar = new QProgressBar(central);
    BusyBar->setObjectName(QStringLiteral("GIFAnimator"));
    BusyBar->setRange(0, 0);
    BusyBar->setTextVisible(false);
    BusyBar->setFixedWidth(80);
    BusyBar->setVisible(false);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), central);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setVisible(false);
    status->addWidget(LbMsg, 1);
    status->addWidget(BusyBar);
    status->addWidget(BtnCancel);
    outer->addLayout(status);

    // The application menu of the band.
    AppMenu = new QMenu(this);
    AppMenu->setObjectName(QStringLiteral("AppMenu"));
    MnCountry = AppMenu->addMenu(QStringLiteral("Country"));
    MnCountry->setObjectName(QStringLiteral("MnCountry"));
    AtnCountry = MnCountry->menuAction();
    AtnCountry->setObjectName(QStringLiteral("AtnCountry"));
    CountryGroup = new QActionGroup(this);
    CountryGroup->setObjectName(QStringLiteral("CountryGroup"));
    MnLanguage = AppMenu->addMenu(QStringLiteral("Language"));
    LanguageGroup = new QActionGroup(this);
    LanguageGroup->setObjectName(QStringLiteral("LanguageGroup"));
    MnLanguage->setObjectName(QStringLiteral("MnLanguage"));
    AtnLanguage = MnLanguage->menuAction();
    AtnLanguage->setObjectName(QStringLiteral("AtnLanguage"));
    AtnLog = AppMenu->addAction(QStringLiteral("記錄檔"));
    AtnLog->setObjectName(QStringLiteral("AtnLog"));
    AtnWork = AppMenu->addAction(QStringLiteral("Today's work"));
    AtnWork->setObjectName(QStringLiteral("AtnWork"));
    AtnUpdate = AppMenu->addAction(QStringLiteral("更新程式"));
    AtnUpdate->setObjectName(QStringLiteral("AtnUpdate"));
    AppMenu->addSeparator();
    AtnClose = AppMenu->addAction(QStringLiteral("Close"));
    AtnClose->setObjectName(QStringLiteral("AtnClose"));
    Ribbon->setMenu(AppMenu);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);

    connect(AtnLog, &QAction::triggered, this, &TFmMain::AtnLogExecute);
    connect(AtnWork, &QAction::triggered, this, &TFmMain::AtnWorkExecute);
    connect(AtnUpdate, &QAction::triggered, this, &TFmMain::AtnUpdateExecute);
    connect(AtnClose, &QAction::triggered, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &TFmMain::DeferredFirstLoad);
    connect(cbTickets, &QComboBox::activated, this, &TFmMain::cbTicketsChange);
    connect(BtnReLoad, &QPushButton::clicked, this, &TFmMain::BtnReLoadClick);
    connect(BtnTkt, &QPushButton::clicked, this, &TFmMain::BtnTktClick);
    connect(BtnVoid, &QPushButton::clicked, this, &TFmMain::BtnVoidClick);
    connect(BtnRevalidate, &QPushButton::clicked, this, &TFmMain::BtnRevalidateClick);
    connect(BtnExchange, &QPushButton::clicked, this, &TFmMain::BtnExchangeClick);
    connect(BtnIni, &QPushButton::clicked, this, &TFmMain::BtnIniClick);
    connect(BtnRollBack, &QPushButton::clicked, this, &TFmMain::BtnRollBackClick);
    // The agent starts on the ticket list.
    FocusFirst(cbTickets);
}

void TFmMain::BuildMenus(const IniFile& settings) {
    // One entry per key of the [Country] and [Language] sections, in file order; the code rides
    // on the action as its data, and its object name is "AtnCountry"/"AtnLang" + code.
    const auto build = [&](QMenu* menu, QActionGroup* group, const QString& section,
                           const QString& prefix, auto handler) {
        menu->clear();
        for (QAction* old : group->actions())
            group->removeAction(old);
        for (const QString& code : settings.Keys(section)) {
            if (!IsActionCode(code)) {
                LogLine(QStringLiteral("%1 code \"%2\" skipped: only letters, digits and _ are "
                                       "allowed")
                            .arg(section, code));
                continue;
            }
            auto* action = new QAction(MenuCaption(settings.Read(section, code)), group);
            action->setObjectName(prefix + code);
            action->setData(code);
            action->setCheckable(true);
            connect(action, &QAction::triggered, this,
                    [this, action, handler] { (this->*handler)(action); });
            menu->addAction(action);
        }
    };
    build(MnCountry, CountryGroup, QStringLiteral("Country"), QStringLiteral("AtnCountry"),
          &TFmMain::AtnCountryExecute);
    const QString country = ReadSetting(settings, Setting::Country);
    for (QAction* action : CountryGroup->actions())
        action->setChecked(!country.isEmpty() && action->data().toString() == country);

    build(MnLanguage, LanguageGroup, QStringLiteral("Language"), QStringLiteral("AtnLang"),
          &TFmMain::AtnLanguageExecute);
    for (QAction* action : LanguageGroup->actions())
        action->setChecked(action->data().toString() == currentLanguage_);
}

void TFmMain::CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings) {
    QString failure;
    if (!host) {
        const HostChoice choice = HostChoiceFromSettings(settings, programFolder_);
        hostKind_ = choice.kind;
        host = CreateHostAccess(choice, &failure);
        if (!failure.isEmpty())
            LogLine(HostConversation::kErrorPrefix + failure);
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
        LogLine(HostConversation::kErrorPrefix + replay->Warning());
    conversation_.SetHost(std::move(host));
    const QString label = TrainingLabel();
    lbTraining->setText(label);
    lbTraining->setVisible(!label.isEmpty());
    // A practice host that failed keeps a banner (it says nothing is loaded): its reason is what
    // the agent is shown at each load, not that no PNR is open.
    hostFileFailure_ = label.isEmpty() ? QString() : failure;
}

QString TFmMain::TrainingLabel() const {
    return conversation_.HostLabel();
}

void TFmMain::ShowEntry(const QString& text) {
    LbMsg->setText(text);
    activityBars_.removeAll(nullptr);
    for (HostActivityBar* bar : std::as_const(activityBars_))
        bar->ShowEntry(text);
}

void TFmMain::AttachActivityBar(HostActivityBar* bar) {
    activityBars_.append(bar);
    bar->ShowEntry(LbMsg->text());
    busy_->Attach(bar->pbBusy, bar->BtnCancelEntry);
}

void TFmMain::SetBusy(bool busy) {
    if (busy)
        busy_->Enter();
    else
        busy_->Leave();
}

void TFmMain::ProcessEvents() {
    QCoreApplication::processEvents();
}

void TFmMain::ShowSignInError() {
    prompts_->Error(this, QStringLiteral("Please sign in Galileo Desktop!"));
}

bool TFmMain::CancelRequested() const {
    return busy_->CancelRequested();
}

// --- log ---------------------------------------------------------------------------------

void TFmMain::LogLine(const QString& text) {
    fmLog_->LogLine(text);
}

QString TFmMain::LogFilePath() const {
    return programFolder_ + programName_ + QStringLiteral(".log");
}

void TFmMain::AtnLogExecute() {
    fmLog_->show();
    fmLog_->raise();
}

void TFmMain::AtnWorkExecute() {
    TFmWorkReport report(*this, workStore_, this, agency_.get());
    ApplyFormCaptions(&report);
    Ask().ExecDialog(report);
}

void TFmMain::StartJournal() {
    QStringList notes;
    // The last run's log is kept under its date, and the dated logs of more than 30 days go.
    QString unkept;
    LogJournal::KeepPreviousLog(LogFilePath(), programName_, &unkept);
    if (!unkept.isEmpty())
        notes.append(HostConversation::kErrorPrefix +
                     QStringLiteral("The last run's log %1 could not be kept under its date: %2")
                         .arg(LogFilePath(), unkept));
    for (const QString& folder : {programFolder_, LogJournal::PerUserFolder()})
        LogJournal::RemoveOldLogs(folder, programName_, Today(), LogJournal::kKeptDays);

    // A journal found now was left by a run that never closed (a kill, a crash, a power cut):
    // it is kept under a dated name, and the new log begins by naming it. It may lie in either
    // place a journal is written.
    for (const QString& folder : {programFolder_, LogJournal::PerUserFolder()}) {
        const QString journal = LogJournal::PathIn(folder, programName_);
        QString reason;
        const QString kept = LogJournal::KeepLeftBehind(journal, programName_, &reason);
        if (!kept.isEmpty())
            notes.append(QStringLiteral("The last run ended without closing; its log is kept in %1")
                             .arg(kept));
        else if (!reason.isEmpty())
            notes.append(HostConversation::kErrorPrefix +
                         QStringLiteral("The journal %1 of a run that ended without closing "
                                        "could not be kept: %2")
                             .arg(journal, reason));
    }
    QString reason;
    if (!fmLog_->OpenJournal(LogJournal::PathIn(programFolder_, programName_), &reason)) {
        // A standard user's program folder (under Program Files) takes no files: the journal
        // goes to the per-user data folder, and the log says where.
        const QString folder = LogJournal::PerUserFolder();
        QDir().mkpath(folder);
        const QString journal = LogJournal::PathIn(folder, programName_);
        QString second;
        if (fmLog_->OpenJournal(journal, &second))
            notes.append(QStringLiteral("The program folder cannot take the journal (%1); it is "
                                        "written to %2")
                             .arg(reason, journal));
        else
            notes.append(HostConversation::kErrorPrefix +
                         QStringLiteral("No journal can be written: %1; %2: %3")
                             .arg(reason, journal, second));
    }
    for (const QString& note : notes)
        LogLine(note);
}

void TFmMain::OpenWorkRecord() {
    const QString name = programName_ + QStringLiteral("-work.db");
    bool opened = workStore_.Open(programFolder_ + name);
    // A file locked by another program stays the record: the jobs are written once it is free.
    if (!opened && !workStore_.Busy()) {
        const QString reason = workStore_.Error();
        const QString folder = LogJournal::PerUserFolder();
        QDir().mkpath(folder);
        opened = workStore_.Open(folder + name);
        // Beside the journal it needs no word of its own: the log said where the journal went.
        const bool besideJournal = fmLog_->JournalPath().startsWith(folder);
        if (opened && !besideJournal)
            LogLine(QStringLiteral("The program folder cannot take the work record (%1); it is "
                                   "kept in %2")
                        .arg(reason, workStore_.Path()));
        else if (!opened)
            LogLine(HostConversation::kErrorPrefix +
                    QStringLiteral("No work record can be written: %1; %2")
                        .arg(reason, workStore_.Error()));
    } else if (!opened) {
        LogLine(HostConversation::kErrorPrefix + workStore_.Error());
    }
    if (!workStore_.SetAsidePath().isEmpty())
        LogLine(HostConversation::kErrorPrefix +
                QStringLiteral("%1 was not a work record: it is kept as %2, and a new record is "
                               "started")
                    .arg(workStore_.Path(), workStore_.SetAsidePath()));
    recorder_ = std::make_unique<StoreRecorder>(
        workStore_, hostKind_, [this](const QString& line) { LogLine(line); },
        [this](const QString& reason) {
            prompts_->Warning(this, MessageText(QStringLiteral("MsgWorkRecordUnwritable"))
                                        .arg(workStore_.Path(), reason));
        });
}

void TFmMain::StartAgencyLink() {
    const QString server =
        IniFile(SettingsPath()).Read(QStringLiteral("WorkRecord"), QStringLiteral("Server"));
    if (server.trimmed().isEmpty() || !workStore_.IsOpen())
        return;
    lbAgency = new QLabel(this);
    lbAgency->setObjectName(QStringLiteral("lbAgency"));
    statusBar()->addWidget(lbAgency, 1);
    agency_ = std::make_unique<AgencyLink>(AgencyOptions{workStore_.Path(), server});
    connect(agency_.get(), &AgencyLink::StatusChanged, lbAgency,
            [this](const AgencyStatus& status) { lbAgency->setText(AgencyStatusText(status)); });
    connect(agency_.get(), &AgencyLink::Logged, this,
            [this](const QString& line) { LogLine(line); });
}

void TFmMain::ReportInterruptedJobs() {
    if (!workStore_.SetAsidePath().isEmpty())
        prompts_->Warning(this, MessageText(QStringLiteral("MsgWorkRecordSetAside"))
                                    .arg(workStore_.SetAsidePath(), workStore_.Path()));
    for (JobRow row : workStore_.InProgress()) {
        const QString text = InterruptedJobText(*this, row);
        LogLine(QStringLiteral("A job of an earlier run was cut short: %1 %2 %3 %4")
                    .arg(JobKindName(row.kind), row.recordLocator, row.ticket, row.step));
        prompts_->Warning(this, text);
        row.outcome = JobOutcome::Interrupted;
        if (!workStore_.Update(row))
            LogLine(HostConversation::kErrorPrefix + workStore_.Error());
    }
}

void TFmMain::SaveLog() {
    QString reason;
    if (fmLog_->SaveToFile(LogFilePath(), &reason)) {
        fmLog_->RemoveJournal();
        return;
    }
    // The log is the only record of what was sent to the host: its lines must not be lost with
    // the file. They go to a file in the per-user data folder, and the agent is told where.
    const QString fallback = TFmLog::FallbackPath(programName_);
    QString text =
        QStringLiteral("The log could not be saved to %1: %2").arg(LogFilePath(), reason);
    if (fmLog_->SaveToFile(fallback, nullptr)) {
        text += QStringLiteral("\r\nIt was saved to %1 instead.").arg(fallback);
        fmLog_->RemoveJournal();
    } else {
        // The journal stays: the next start keeps it as the log of this run.
        text += QStringLiteral("\r\nIt could not be saved to %1 either.").arg(fallback);
        if (!fmLog_->JournalPath().isEmpty())
            text += QStringLiteral("\r\nIts lines are in %1.").arg(fmLog_->JournalPath());
    }
    prompts_->Error(this, text);
}

// --- settings, language, country ---------------------------------------------------------

QString TFmMain::SettingsPath() const {
    return programFolder_ + programName_ + QStringLiteral(".ini");
}

QString TFmMain::LanguagePath() const {
    const QString name = currentLanguage_ + QStringLiteral(".ini");
    if (QFileInfo::exists(programFolder_ + name))
        return programFolder_ + name;
    // Settings files come from desks where file names ignore case: the language "en" is EN.ini.
    const QStringList files = QDir(programFolder_).entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return programFolder_ + file;
    }
    return programFolder_ + name;
}

QString TFmMain::MessageText(const QString& key) const {
    return ::MessageText(IniFile(LanguagePath()), key);
}

void TFmMain::ApplyFormCaptions(QWidget* window) const {
    ::ApplyFormCaptions(window, IniFile(LanguagePath()));
}

void TFmMain::LoadToolkitTranslation() {
    if (!toolkit_->Load(currentLanguage_))
        LogLine(QStringLiteral("Qt's translation %1 could not be read: the buttons of message "
                               "boxes stay in English")
                    .arg(toolkit_->FilesFor(currentLanguage_).join(QStringLiteral(" or "))));
}

void TFmMain::ApplyMenuCaptions() {
    const IniFile language(LanguagePath());
    const QString section = QStringLiteral("FmMain");
    // Without a key the current caption stays, less the space a previous run appended.
    const auto current = [](QAction* a) {
        QString text = a->text();
        while (text.endsWith(kIdeographicSpace))
            text.chop(1);
        return text;
    };
    MnCountry->setTitle(
        language.Read(section, QStringLiteral("AtnCountry"), QStringLiteral("Country")) +
        kIdeographicSpace);
    MnLanguage->setTitle(
        language.Read(section, QStringLiteral("AtnLanguage"), QStringLiteral("Language")) +
        kIdeographicSpace);
    for (QAction* a : {AtnCountry, AtnLanguage, AtnLog, AtnWork, AtnUpdate})
        a->setText(language.Read(section, a->objectName(), current(a)) + kIdeographicSpace);
    AtnClose->setText(language.Read(section, QStringLiteral("AtnClose"), AtnClose->text()));
}

void TFmMain::LoadCountryProfile() {
    const IniFile settings(SettingsPath());
    const QString code = ReadSetting(settings, Setting::Country);
    if (!code.isEmpty()) {
        for (QAction* action : CountryGroup->actions())
            action->setChecked(action->data().toString() == code);
    }
    profile_ = ReadCountryProfile(settings, code);
}

void TFmMain::AtnCountryExecute(QAction* action) {
    const QString code = action->data().toString();
    IniFile settings(SettingsPath());
    WriteSetting(settings, Setting::Country, code);
    const bool stored = settings.Update();
    LoadCountryProfile();
    AppMenu->close();
    // The profile comes from the file, so the country stays as it was (and so does its tick);
    // without a word the agent would believe the new one chosen.
    if (!stored)
        ReportUnsaved(settings, QStringLiteral("The country could not be stored in the settings, "
                                               "so it stays as it was."));
}

void TFmMain::AtnLanguageExecute(QAction* action) {
    currentLanguage_ = action->data().toString();
    IniFile settings(SettingsPath());
    WriteSetting(settings, Setting::Language, currentLanguage_);
    const bool stored = settings.Update();
    LoadToolkitTranslation();
    ApplyFormCaptions(this);
    action->setChecked(true); // the group clears the others
    ApplyMenuCaptions();
    AppMenu->close();
    // The window already speaks the new language; the agent must know it will not last.
    if (!stored)
        ReportUnsaved(settings, QStringLiteral("The language is changed until Farovia closes, "
                                               "but it could not be stored in the settings."));
}

// --- window events -----------------------------------------------------------------------

void TFmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    CentreOnScreen(this);
    setWindowTitle(QStringLiteral("Farovia"));
    LoadCountryProfile();
    ReportInterruptedJobs();
    Timer1->start();
}

void TFmMain::DeferredFirstLoad() {
    Timer1->stop();
    // An entry still running (the agent was quicker than the timer) keeps the host: try again.
    if (conversation_.InEntry()) {
        Timer1->start();
        return;
    }
    LoadPnrTickets();
}

void TFmMain::closeEvent(QCloseEvent* event) {
    // Closing in the middle of an entry would release the host under it and save half of its
    // response: the close waits until the entry has ended.
    if (conversation_.InEntry()) {
        closePending_ = true;
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        conversation_.ReleaseHost();
        SaveLog();
        fmLog_->hide();
    }
    event->accept();
    emit Closed();
}

// --- tickets -----------------------------------------------------------------------------

QDate TFmMain::Today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

QList<TicketEntry> TFmMain::Tickets() const {
    QList<TicketEntry> tickets;
    for (int i = 0; i < cbTickets->count(); ++i) {
        const QStringList record = cbTickets->itemData(i).toStringList();
        const QStringList state = cbTickets->itemData(i, kTicketStateRole).toStringList();
        tickets.append({cbTickets->itemText(i), record.value(0), record.value(1), state.value(0),
                        state.value(1)});
    }
    return tickets;
}

int TFmMain::TicketIndex(const QString& number) const {
    for (int i = 0; i < cbTickets->count(); ++i) {
        if (cbTickets->itemData(i).toStringList().value(0) == number)
            return i;
    }
    return -1;
}

int TFmMain::AddTicket(const TicketEntry& entry) {
    // A ticket fetched by number that the list holds already keeps its entry: listed twice, it
    // would be offered twice for a void.
    int index = TicketIndex(entry.number);
    if (index < 0) {
        cbTickets->addItem(entry.text, QStringList{entry.number, entry.name});
        index = cbTickets->count() - 1;
    }
    cbTickets->setItemData(index, QStringList{entry.issued, entry.status}, kTicketStateRole);
    return index;
}

void TFmMain::SetTicketStatus(const QString& number, const QString& status) {
    const int index = TicketIndex(number);
    if (index < 0)
        return;
    const QStringList state = cbTickets->itemData(index, kTicketStateRole).toStringList();
    cbTickets->setItemData(index, QStringList{state.value(0), status}, kTicketStateRole);
}

void TFmMain::SelectTicket(int index) {
    cbTickets->setCurrentIndex(index);
}

void TFmMain::LoadPnrTickets() {
    cbTickets->clear();
    selection_.RecordLocator.clear();
    const TicketLoad load = LoadTickets(conversation_);
    switch (load.pnr.outcome) {
    case CurrentPnr::Outcome::NoPnr:
        if (!hostFileFailure_.isEmpty()) {
            prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                      hostFileFailure_);
            break;
        }
        prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                  MessageText(QStringLiteral("NoPno")));
        break;
    case CurrentPnr::Outcome::Unreadable:
        prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                  load.pnr.error);
        break;
    case CurrentPnr::Outcome::NoRecordLocator:
        break;
    case CurrentPnr::Outcome::Found:
        selection_.RecordLocator = load.pnr.recordLocator;
        selection_.EstimateOnly = load.pnr.estimateOnly;
        for (const TicketEntry& entry : load.tickets)
            AddTicket(entry);
        if (cbTickets->count() > 0) {
            cbTickets->setCurrentIndex(0);
            cbTicketsChange();
        }
        break;
    }
    emit TicketsLoaded();
}

void TFmMain::cbTicketsChange() {
    const int index = cbTickets->currentIndex();
    if (index < 0)
        return; // nothing listed: the view stays as it is
    const QStringList record = cbTickets->itemData(index).toStringList();
    selection_.SelectedTicketNo = record.value(0);
    selection_.SelectedPassenger = record.value(1);
    const QString response = HostEntry(QStringLiteral("*TE/") + selection_.SelectedTicketNo, true);
    ShowInTicketView(response);
    // The display is the host's word on the ticket now: its issue date and status are kept for
    // the void list (a ticket voided meanwhile is offered no more).
    if (response.startsWith(QLatin1String("TKT:"))) {
        const TicketEntry shown = TicketEntryFromDisplay(response);
        if (const int shownIndex = TicketIndex(shown.number); shownIndex >= 0)
            cbTickets->setItemData(shownIndex, QStringList{shown.issued, shown.status},
                                   kTicketStateRole);
    }
}

void TFmMain::ShowInTicketView(const QString& response) {
    const QString text =
        CleanScreenText(response).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Kept as a text document gives it back, as the view itself would, but with the card
    // numbers the view does not show.
    QTextDocument document;
    document.setPlainText(text);
    ticketViewText_ = document.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    TicketScreen->setPlainText(MaskCardNumbers(text));
}

QString TFmMain::TicketView() const {
    return ticketViewText_;
}

// --- buttons -----------------------------------------------------------------------------

void TFmMain::BtnReLoadClick() {
    LoadPnrTickets();
}

void TFmMain::BtnTktClick() {
    // The dialog adds the ticket to the list (or chooses it there) and shows it; its result
    // leads nowhere else. It reads as a look-up, not as the exchange's question.
    TFmExchangeTkNo dialog(*this, this, TFmExchangeTkNo::Use::LookUp);
    Ask().ExecDialog(dialog);
}

void TFmMain::BtnVoidClick() {
    // With a PNR the agent ticks its tickets; without one the ticket is typed in by number.
    std::unique_ptr<QDialog> dialog;
    if (!selection_.RecordLocator.isEmpty())
        dialog = std::make_unique<TFmVoid>(*this, this);
    else
        dialog = std::make_unique<TFmVoidNoPNR>(*this, this);
    ApplyFormCaptions(dialog.get());
    const bool accepted = Ask().ExecDialog(*dialog) == QDialog::Accepted;
    // Left with Cancel after some tickets were voided, the view is refreshed all the same: it
    // must never show a voided ticket as OPEN.
    auto* list = qobject_cast<TFmVoid*>(dialog.get());
    auto* byNumber = qobject_cast<TFmVoidNoPNR*>(dialog.get());
    const bool anyVoided = list ? list->AnyVoided() : byNumber && byNumber->AnyVoided();
    if (!accepted && !anyVoided)
        return;
    // With nothing listed (a ticket voided by number), the voided ticket itself is shown.
    if (byNumber && cbTickets->count() == 0)
        ShowInTicketView(HostEntry(QStringLiteral("*TE/") + byNumber->EdNo->text(), true));
    else
        cbTicketsChange();
}

void TFmMain::BtnRevalidateClick() {
    // Without a chosen ticket (none listed, or a lookup the host refused left none chosen) the
    // agent types the number in first.
    if (cbTickets->currentIndex() < 0) {
        TFmRevalidateTkNo lookup(*this, this);
        if (Ask().ExecDialog(lookup) != QDialog::Accepted)
            return;
    }
    TFmReValidate dialog(*this, this);
    ApplyFormCaptions(&dialog);
    // Left with Cancel after some coupons were revalidated, the view is refreshed all the same.
    if (Ask().ExecDialog(dialog) == QDialog::Accepted || dialog.AnyRevalidated())
        cbTicketsChange();
}

void TFmMain::BtnExchangeClick() {
    // Without a chosen ticket the agent types the number in first.
    if (cbTickets->currentIndex() < 0) {
        TFmExchangeTkNo lookup(*this, this);
        if (Ask().ExecDialog(lookup) != QDialog::Accepted)
            return;
    }
    ExchangeChain chain(*this);
    switch (chain.Run()) {
    case ExchangeChain::Ending::Stopped:
        break;
    case ExchangeChain::Ending::Reload:
        LoadPnrTickets();
        break;
    case ExchangeChain::Ending::CloseProgram:
        close();
        break;
    }
}

void TFmMain::BtnIniClick() {
    IniFile language(LanguagePath());
    WriteFormCaptions(this, language);
    WriteFormCaptions(fmLog_, language);
    // Each dialog once, as created and never shown: its section gets the texts of its design.
    CaptionTemplates templates;
    AddVoidCaptionTemplates(templates);
    AddRevalidateCaptionTemplates(templates);
    AddExchangeCaptionTemplates(templates);
    templates.Add(QStringLiteral("FmRevalidateTkNo"),
                  [](Desk& desk) { return std::make_unique<TFmRevalidateTkNo>(desk); });
    templates.Add(QStringLiteral("FmExchangeTkNo"),
                  [](Desk& desk) { return std::make_unique<TFmExchangeTkNo>(desk); });
    templates.Add(QStringLiteral("FmWorkReport"),
                  [this](Desk& desk) { return std::make_unique<TFmWorkReport>(desk, workStore_); });
    templates.WriteTo(language, *this, kTemplateOrder);
    if (!language.Update())
        ReportUnsaved(language, QStringLiteral("The caption template was not written."));
}

// --- update ------------------------------------------------------------------------------

bool TFmMain::DownloadSettingsFiles() {
    // The download's language code defaults to "en"; start-up's is "EN".
    static constexpr SettingKey kDownloadLanguage{"System", "Language", "en"};
    SettingsDownloadRequest request;
    request.location = updateLocation_;
    request.programFolder = programFolder_;
    request.languageCode = ReadSetting(IniFile(SettingsPath()), kDownloadLanguage);
    request.limits.readTimeoutMs = updateReadTimeoutMs_;
    request.trustedKeys = updateKeys_;
    const SettingsDownloadResult result = ::DownloadSettingsFiles(request);
    for (const QString& path : result.fetched)
        LogLine(QStringLiteral("Updated ") + path);
    if (result.error.isEmpty())
        return true;
    LogLine(QStringLiteral("錯誤> ") + result.error);
    prompts_->Error(this, QStringLiteral("Error(Update ini file)->") + result.error);
    return false;
}

void TFmMain::AtnUpdateExecute() {
    // The download lets the event loop run; a second click meanwhile must not start another.
    AtnUpdate->setEnabled(false);
    RecordedJob job(Work(), JobKind::Update);
    job.Row().step = JobStep::kUpdateAsked;
    job.Begin();
    const bool downloaded = DownloadSettingsFiles();
    // The executable comes from UpdateURL, by default from where the settings files came.
    const QString location = IniFile(SettingsPath())
                                 .Read(QLatin1String(Setting::UpdateURL.section),
                                       QLatin1String(Setting::UpdateURL.key), updateLocation_);
    // The updater would refuse it too; refused here, the agent is told at once.
    if (!IsSecureLocation(QUrl(location))) {
        const QString error = QStringLiteral("UpdateURL: ") + InsecureLocationError(location);
        LogLine(QStringLiteral("錯誤> ") + error);
        prompts_->Error(this, error);
        AtnUpdate->setEnabled(true);
        return;
    }
    const UpdaterCommand command =
        BuildUpdaterCommand(location, programFolder_, ExecutableFileName(programName_),
                            GetFileVersion(QApplication::applicationFilePath()), programArguments_);
    LogLine(QStringLiteral("Starting ") + command.CommandLine());
    job.Row().detail = command.CommandLine();
    if (const int code = StartUpdater(programFolder_, command); code != 0) {
        job.End(JobOutcome::Refused, QStringLiteral("Patcher: %1").arg(code));
        prompts_->Error(this, QStringLiteral("執行更新程式失敗(") + QString::number(code) +
                                  QStringLiteral(")!\r\n") + command.CommandLine());
    } else {
        // The settings files that could not be fetched were reported; the updater runs.
        job.End(JobOutcome::Done, downloaded ? QString() : QStringLiteral("settings not fetched"));
    }
    AtnUpdate->setEnabled(true);
}

void TFmMain::BtnRollBackClick() {
    RecordedJob job(Work(), JobKind::Rollback);
    job.Row().recordLocator = selection_.RecordLocator;
    job.Row().detail = QStringLiteral("FXALL FQCCA R.R+ER ER");
    job.Row().step = JobStep::kRollbackAsked;
    job.Begin();
    QString last;
    for (const char* entry : {"FXALL", "FQCCA", "R.R+ER", "ER"})
        last = HostEntry(QLatin1String(entry), true);
    if (HostConversation::TransactionEnded(last))
        job.End(JobOutcome::Done);
    else
        job.End(JobOutcome::Refused, FirstHostLine(last));
}
