/*
 * The program's main window: it builds its widgets and menus, keeps the list of the booking's
 * tickets with each one's issue date and status, shows the chosen ticket's display, and hands the
 * buttons to the flows, while host work goes through session_. The constructor's order matters:
 * prompts first, then the log and its journal, the layout, the settings (the language before the
 * menus and captions, the host last), the work record and the agency link. The first show centres
 * the window, loads the country profile, reports interrupted jobs and starts a one-second timer
 * for the first ticket load. A close waits while an entry runs, then releases the host and saves
 * the log once.
 */
#include "app/uMain.h"

#include "agency/AgencySender.h"
#include "app/FlowLaunch.h"
#include "app/MainJournal.h"
#include "app/UpdateAction.h"
#include "app/uExchangeTkNo.h"
#include "app/uLog.h"
#include "app/uRevalidateTkNo.h"
#include "app/uWorkReport.h"
#include "core/CardMask.h"
#include "core/Catalogue.h"
#include "core/IniFile.h"
#include "core/ScreenText.h"
#include "core/Settings.h"
#include "core/TicketEntry.h"
#include "core/VersionInfo.h"
#include "exchange/ui/uExchange.h"
#include "gui/BusyIndicator.h"
#include "gui/CaptionTemplates.h"
#include "gui/Captions.h"
#include "gui/FormWidgets.h"
#include "gui/HostActivityBar.h"
#include "gui/JobTexts.h"
#include "gui/Prompts.h"
#include "host/TicketLoad.h"
#include "revalidate/ui/uRevalidate.h"
#include "void/ui/uVoid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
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

// Appended to menu captions and stripped again by ApplyMenuCaptions; a caption's own trailing
// ideographic spaces would be stripped with it.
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
    // "TW" or "EN_GB" pass; "zh-TW", an empty code or one with a blank fail.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
    return valid.match(code).hasMatch();
}

QString MenuCaption(const QString& displayName) {
    // Two blanks and an ideographic space indent each country and language name in its menu.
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
    // Moves the frame's centre onto the centre of the screen's available area by adding the offset
    // to the current position; a window with no screen stays where it is.
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->frameGeometry().center() +
                     window->pos());
}

} // namespace

TFmMain::TFmMain(AppContext context) : session_(*this, context) {
    setObjectName(QStringLiteral("FmMain"));
    toolkit_ = std::make_unique<ToolkitTranslation>(context.toolkitTranslations);
    // Prompts passed in are used but not owned; otherwise the window owns a BoxPrompts, and
    // prompts_ points at whichever is in use for the window's whole life.
    if (context.prompts) {
        prompts_ = context.prompts;
    } else {
        ownPrompts_ = std::make_unique<BoxPrompts>();
        prompts_ = ownPrompts_.get();
    }
    // The log is a child of the main window, so it is destroyed with it; the window flag keeps it
    // a separate top-level window.
    fmLog_ = new TFmLog(this);
    fmLog_->setWindowFlag(Qt::Window);
    // Clear asks first, with No as the default button, so Enter does not wipe the log.
    fmLog_->SetClearQuestion([this] {
        return Ask().AskYesNo(fmLog_, MessageText(QStringLiteral("ConfirmClearLog")),
                              Prompts::DefaultButton::No);
    });
    // The journal starts before the layout and settings are touched; each note it returns is
    // logged like any other line.
    for (const QString& note : StartJournal(*fmLog_, session_.ProgramFolder(),
                                            session_.ProgramName(), LogFilePath(), Today()))
        LogLine(note);

    BuildLayout();
    // Needs the busy bar and Cancel button that BuildLayout makes, so it comes after it.
    busy_ = new BusyIndicator(BusyBar, BtnCancel, this);
    // A close asked for while an entry ran (a logoff, SIGTERM) goes ahead once it has ended.
    connect(busy_, &BusyIndicator::Idle, this, [this] {
        // The close is queued rather than called here, so it runs from the event loop once the
        // Idle signal has been handled; closeEvent checks again for an entry.
        if (closePending_)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    Ribbon->setText(QStringLiteral("Farovia v") +
                    GetFileVersion(QApplication::applicationFilePath()));

    // The caption-template and roll-back buttons show only under the debug switch.
    BtnIni->setVisible(DebugSwitch());
    BtnRollBack->setVisible(DebugSwitch());

    {
        // The settings file is opened for this block alone and released at its end. The language
        // is set before the toolkit translation, the menus (whose tick follows CurrentLanguage)
        // and the captions, which all read it.
        const IniFile settings(SettingsPath());
        if (!settings.ReadError().isEmpty())
            LogLine(HostConversation::kErrorPrefix + settings.ReadError());
        session_.SetLanguage(ReadSetting(settings, Setting::Language));
        LoadToolkitTranslation();
        BuildMenus(settings);
        ApplyFormCaptions(this);
        CreateHost(std::move(context.host), settings);
    }
    // Opened with the journal's path; its lines go to the log, and a record that cannot be written
    // is shown to the agent as a warning naming the file and the reason.
    session_.OpenWorkRecord(
        fmLog_->JournalPath(), [this](const QString& line) { LogLine(line); },
        [this](const QString& reason) {
            prompts_->Warning(this, MessageText(QStringLiteral("MsgWorkRecordUnwritable"))
                                        .arg(WorkRecordStore().Path(), reason));
        });
    // Comes after the work record, since the link starts only when that record is open.
    StartAgencyLink();
    ApplyFormCaptions(fmLog_);
    ApplyMenuCaptions();
}

TFmMain::~TFmMain() = default;

void TFmMain::BuildLayout() {
    // The window has a fixed size of 747 by 467 pixels, so everything laid out below must fit it.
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
    // A range of 0 to 0 makes the bar an endless busy animation rather than a percentage.
    BusyBar->setRange(0, 0);
    BusyBar->setTextVisible(false);
    BusyBar->setFixedWidth(80);
    BusyBar->setVisible(false);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), central);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setVisible(false);
    // The panel is as high while the Cancel button shows as when it is hidden: the window does not
    // move at every entry (and is not laid out and painted again whole for it).
    LbMsg->setMinimumHeight(BtnCancel->sizeHint().height());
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
    // The captions set here give way to the language file's texts in ApplyMenuCaptions where it
    // has the keys.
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

    // Started once in showEvent; after 1000 ms DeferredFirstLoad loads the booking's tickets.
    FirstLoadTimer = new QTimer(this);
    FirstLoadTimer->setObjectName(QStringLiteral("Timer1"));
    FirstLoadTimer->setSingleShot(true);
    FirstLoadTimer->setInterval(1000);

    connect(AtnLog, &QAction::triggered, this, &TFmMain::AtnLogExecute);
    connect(AtnWork, &QAction::triggered, this, &TFmMain::AtnWorkExecute);
    connect(AtnUpdate, &QAction::triggered, this, &TFmMain::AtnUpdateExecute);
    connect(AtnClose, &QAction::triggered, this, &QWidget::close);
    connect(FirstLoadTimer, &QTimer::timeout, this, &TFmMain::DeferredFirstLoad);
    // activated fires only on the agent's choice, not when code sets the index, so LoadPnrTickets
    // calls cbTicketsChange itself.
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
        // A second build first empties the menu and the group, so each code is listed once.
        menu->clear();
        for (QAction* old : group->actions())
            group->removeAction(old);
        for (const QString& code : settings.Keys(section)) {
            // A code that could not be part of an object name is logged and left out, e.g. "zh-TW"
            // in [Language].
            if (!IsActionCode(code)) {
                LogLine(QStringLiteral("%1 code \"%2\" skipped: only letters, digits and _ are "
                                       "allowed")
                            .arg(section, code));
                continue;
            }
            // The key's value is the caption: a key TW = Taiwan gives an action named
            // AtnCountryTW, showing MenuCaption("Taiwan") and carrying "TW" as its data.
            auto* action = new QAction(MenuCaption(settings.Read(section, code)), group);
            action->setObjectName(prefix + code);
            action->setData(code);
            action->setCheckable(true);
            // The member-function pointer is called with the action, so one handler serves all of
            // a menu's entries.
            connect(action, &QAction::triggered, this,
                    [this, action, handler] { (this->*handler)(action); });
            menu->addAction(action);
        }
    };
    build(MnCountry, CountryGroup, QStringLiteral("Country"), QStringLiteral("AtnCountry"),
          &TFmMain::AtnCountryExecute);
    const QString country = ReadSetting(settings, Setting::Country);
    // With an empty Country setting nothing is ticked; otherwise only the entry whose code equals
    // it.
    for (QAction* action : CountryGroup->actions())
        action->setChecked(!country.isEmpty() && action->data().toString() == country);

    build(MnLanguage, LanguageGroup, QStringLiteral("Language"), QStringLiteral("AtnLang"),
          &TFmMain::AtnLanguageExecute);
    // Compared with the language the constructor set just before the menus were built.
    for (QAction* action : LanguageGroup->actions())
        action->setChecked(action->data().toString() == CurrentLanguage());
}

void TFmMain::CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings) {
    session_.CreateHost(std::move(host), settings, [this](const QString& line) { LogLine(line); });
    const QString label = TrainingLabel();
    // An empty label hides the banner; any other text shows it under the band.
    lbTraining->setText(label);
    lbTraining->setVisible(!label.isEmpty());
}

void TFmMain::ShowEntry(const QString& text) {
    LbMsg->setText(text);
    // Null entries are dropped before each attached bar is given the entry text.
    activityBars_.removeAll(nullptr);
    for (HostActivityBar* bar : std::as_const(activityBars_))
        bar->ShowEntry(text);
}

void TFmMain::AttachActivityBar(HostActivityBar* bar) {
    activityBars_.append(bar);
    // A bar attached late shows the current entry at once and shares the busy animation and Cancel
    // with the main panel.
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

void TFmMain::AtnLogExecute() {
    // show() and raise() bring the hidden log to the front; its setVisible lays out the lines that
    // came while it was closed.
    fmLog_->show();
    fmLog_->raise();
}

void TFmMain::AtnWorkExecute() {
    // The report gets its captions before it is shown modally through Ask(); agency_ is null when
    // no agency link was started.
    TFmWorkReport report(*this, WorkRecordStore(), this, agency_.get());
    ApplyFormCaptions(&report);
    Ask().ExecDialog(report);
}

void TFmMain::StartAgencyLink() {
    const QString server =
        IniFile(SettingsPath()).Read(QStringLiteral("WorkRecord"), QStringLiteral("Server"));
    // A blank Server under [WorkRecord], or a work record that is not open, leaves the program
    // without the link and without its status label.
    if (server.trimmed().isEmpty() || !WorkRecordStore().IsOpen())
        return;
    lbAgency = new QLabel(this);
    lbAgency->setObjectName(QStringLiteral("lbAgency"));
    statusBar()->addWidget(lbAgency, 1);
    agency_ = std::make_unique<AgencyLink>(AgencyOptions{WorkRecordStore().Path(), server});
    connect(agency_.get(), &AgencyLink::StatusChanged, lbAgency,
            [this](const AgencyStatus& status) { lbAgency->setText(AgencyStatusText(status)); });
    connect(agency_.get(), &AgencyLink::Logged, this,
            [this](const QString& line) { LogLine(line); });
}

void TFmMain::ReportInterruptedJobs() {
    WorkStore& store = WorkRecordStore();
    // A work record that had to be set aside is reported first, naming the set-aside file and the
    // current one.
    if (!store.SetAsidePath().isEmpty())
        prompts_->Warning(this, MessageText(QStringLiteral("MsgWorkRecordSetAside"))
                                    .arg(store.SetAsidePath(), store.Path()));
    // Each job still marked in progress was cut short by an earlier run: it is logged, shown to
    // the agent and marked Interrupted; the row is a copy so its outcome can be changed before the
    // update, and a failed update is logged only.
    for (JobRow row : store.InProgress()) {
        const QString text = InterruptedJobText(*this, row);
        LogLine(QStringLiteral("A job of an earlier run was cut short: %1 %2 %3 %4")
                    .arg(JobKindName(row.kind), row.recordLocator, row.ticket, row.step));
        prompts_->Warning(this, text);
        row.outcome = JobOutcome::Interrupted;
        if (!store.Update(row))
            LogLine(HostConversation::kErrorPrefix + store.Error());
    }
}

// --- settings, language, country ---------------------------------------------------------

QString TFmMain::MessageText(const QString& key) const {
    return session_.MessageText(key);
}

void TFmMain::ApplyFormCaptions(QWidget* window) const {
    ::ApplyFormCaptions(window, *IniFile::Current(LanguagePath()));
}

void TFmMain::LoadToolkitTranslation() {
    // A missing toolkit translation is logged only, naming each file tried; message box buttons
    // stay in English.
    if (!toolkit_->Load(CurrentLanguage()))
        LogLine(QStringLiteral("Qt's translation %1 could not be read: the buttons of message "
                               "boxes stay in English")
                    .arg(toolkit_->FilesFor(CurrentLanguage()).join(QStringLiteral(" or "))));
}

void TFmMain::ApplyMenuCaptions() {
    // The shared pointer keeps the language file loaded while the reference below is in use.
    const std::shared_ptr<const IniFile> kept = IniFile::Current(LanguagePath());
    const IniFile& language = *kept;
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
    // Example: an action shown as "Log" plus an ideographic space is stripped to "Log", which is
    // the default when the file has no AtnLog key; the space is then appended again, so it never
    // piles up over repeated calls.
    for (QAction* a : {AtnCountry, AtnLanguage, AtnLog, AtnWork, AtnUpdate})
        a->setText(language.Read(section, a->objectName(), current(a)) + kIdeographicSpace);
    // Close takes no ideographic space, and keeps its text when the key is absent.
    AtnClose->setText(language.Read(section, QStringLiteral("AtnClose"), AtnClose->text()));
}

void TFmMain::LoadCountryProfile() {
    // An empty code from the session leaves the ticks as they are; otherwise only the matching
    // country is ticked.
    const QString code = session_.LoadCountryProfile();
    if (!code.isEmpty()) {
        for (QAction* action : CountryGroup->actions())
            action->setChecked(action->data().toString() == code);
    }
}

void TFmMain::AtnCountryExecute(QAction* action) {
    const QString code = action->data().toString();
    IniFile settings(SettingsPath());
    WriteSetting(settings, Setting::Country, code);
    // The profile is loaded from the file after the write is attempted, whether or not it was
    // stored.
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
    // The session's language changes first, so CurrentLanguage, the value written and the captions
    // below all use the new code.
    session_.SetLanguage(action->data().toString());
    IniFile settings(SettingsPath());
    WriteSetting(settings, Setting::Language, CurrentLanguage());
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
    // Its work runs only on the first show; later shows only pass the event on.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    CentreOnScreen(this);
    setWindowTitle(QStringLiteral("Farovia"));
    LoadCountryProfile();
    // Interrupted jobs are reported here rather than in the constructor, so their boxes open over
    // a visible window.
    ReportInterruptedJobs();
    FirstLoadTimer->start();
}

void TFmMain::DeferredFirstLoad() {
    FirstLoadTimer->stop();
    // An entry still running (the agent was quicker than the timer) keeps the host: try again.
    if (Conversation().InEntry()) {
        FirstLoadTimer->start();
        return;
    }
    LoadPnrTickets();
}

void TFmMain::closeEvent(QCloseEvent* event) {
    // Closing in the middle of an entry would release the host under it and save half of its
    // response: the close waits until the entry has ended.
    if (Conversation().InEntry()) {
        closePending_ = true;
        event->ignore();
        return;
    }
    // closed_ lets the host be released and the log saved once, even if close comes again; the
    // event is still accepted and Closed emitted each time.
    if (!closed_) {
        closed_ = true;
        Conversation().ReleaseHost();
        // SaveLog gives back a message only when the log could not be saved; the agent is shown it
        // as an error.
        if (const QString unsaved = SaveLog(*fmLog_, LogFilePath(), session_.ProgramName());
            !unsaved.isEmpty())
            prompts_->Error(this, unsaved);
        fmLog_->hide();
    }
    event->accept();
    emit Closed();
}

// --- tickets -----------------------------------------------------------------------------

QList<TicketEntry> TFmMain::Tickets() const {
    // Each item's text plus its two data lists: number and name, then issue date and status; a
    // missing value becomes an empty string through value().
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
    // A linear search returning the first item with that number, or -1.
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
    // The issue date and status are set for a new item and refreshed for one already listed; its
    // text and record stay as they were.
    cbTickets->setItemData(index, QStringList{entry.issued, entry.status}, kTicketStateRole);
    return index;
}

void TFmMain::SetTicketStatus(const QString& number, const QString& status) {
    const int index = TicketIndex(number);
    // A number the list does not hold changes nothing; the issue date is kept and only the status
    // replaced.
    if (index < 0)
        return;
    const QStringList state = cbTickets->itemData(index, kTicketStateRole).toStringList();
    cbTickets->setItemData(index, QStringList{state.value(0), status}, kTicketStateRole);
}

void TFmMain::SelectTicket(int index) {
    cbTickets->setCurrentIndex(index);
}

void TFmMain::LoadPnrTickets() {
    // The list is emptied first, so every outcome but Found leaves it empty.
    cbTickets->clear();
    const TicketLoad load = session_.LoadTickets();
    switch (load.pnr.outcome) {
    case CurrentPnr::Outcome::NoPnr:
        // When the session reports a host file failure, that text is shown instead of the
        // no-booking message.
        if (!session_.HostFileFailure().isEmpty()) {
            prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                      session_.HostFileFailure());
            break;
        }
        prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                  MessageText(QStringLiteral("NoPno")));
        break;
    case CurrentPnr::Outcome::Unreadable:
        prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                  load.pnr.error);
        break;
    // A booking without a record locator leaves the list empty without a message.
    case CurrentPnr::Outcome::NoRecordLocator:
        break;
    case CurrentPnr::Outcome::Found:
        for (const TicketEntry& entry : load.tickets)
            AddTicket(entry);
        if (cbTickets->count() > 0) {
            cbTickets->setCurrentIndex(0);
            // Setting the index does not emit activated, so the first ticket is displayed by
            // calling the handler directly.
            cbTicketsChange();
        }
        break;
    }
    // Emitted after every outcome, the errors included.
    emit TicketsLoaded();
}

void TFmMain::cbTicketsChange() {
    const int index = cbTickets->currentIndex();
    if (index < 0)
        return; // nothing listed: the view stays as it is
    const QStringList record = cbTickets->itemData(index).toStringList();
    Selection().SelectedTicketNo = record.value(0);
    Selection().SelectedPassenger = record.value(1);
    const QString response = session_.TicketDisplay(Selection().SelectedTicketNo);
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
    // The text kept for TicketView has CR LF line ends and unmasked card numbers; the screen gets
    // the masked text.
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

FlowLauncher TFmMain::Flows() {
    // A launcher is built for each click over this window and the session.
    return {*this, session_, this};
}

void TFmMain::BtnTktClick() {
    Flows().LookUpTicket();
}

void TFmMain::BtnVoidClick() {
    Flows().Void();
}

void TFmMain::BtnRevalidateClick() {
    // The flag tells the flow whether a ticket is chosen in the list.
    Flows().Revalidate(cbTickets->currentIndex() >= 0);
}

void TFmMain::BtnExchangeClick() {
    // The exchange flow says what follows: nothing, a fresh ticket list, or closing the program.
    switch (Flows().Exchange(cbTickets->currentIndex() >= 0)) {
    case FlowLauncher::AfterExchange::Stay:
        break;
    case FlowLauncher::AfterExchange::Reload:
        LoadPnrTickets();
        break;
    case FlowLauncher::AfterExchange::CloseProgram:
        close();
        break;
    }
}

void TFmMain::BtnIniClick() {
    // The main window's and the log's captions are written first, then every dialog's section in
    // kTemplateOrder; the file is saved once at the end and a failure reported.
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
                  [](Desk& desk) { return std::make_unique<TFmTicketByNumber>(desk); });
    templates.Add(QStringLiteral("FmWorkReport"), [this](Desk& desk) {
        return std::make_unique<TFmWorkReport>(desk, WorkRecordStore());
    });
    templates.WriteTo(language, *this, kTemplateOrder);
    if (!language.Update())
        ReportUnsaved(language, QStringLiteral("The caption template was not written."));
}

// --- update ------------------------------------------------------------------------------

void TFmMain::AtnUpdateExecute() {
    // The download lets the event loop run; a second click meanwhile must not start another.
    AtnUpdate->setEnabled(false);
    UpdateAction(session_, Ask(), this, [this](const QString& line) { LogLine(line); }).Run();
    AtnUpdate->setEnabled(true);
}

void TFmMain::BtnRollBackClick() {
    session_.RollBack();
}
