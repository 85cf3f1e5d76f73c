#include "app/uMain.h"

#include "app/Captions.h"
#include "app/Catalogue.h"
#include "app/IniFile.h"
#include "app/Prompts.h"
#include "app/TicketEntry.h"
#include "app/VersionInfo.h"
#include "app/uExchangeTkNo.h"
#include "app/uLog.h"
#include "app/uRevalidateTkNo.h"
#include "host/HostFactory.h"
#include "host/PnrQuery.h"
#include "host/ScreenText.h"
#include "revalidate/uRevalidate.h"
#include "void/uVoid.h"
#include "void/uVoidNoPnr.h"

#include <QAction>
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSystem = QStringLiteral("System");
const QChar kIdeographicSpace(0x3000);

QFont CourierNew(int pixels) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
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

} // namespace

TFmMain::TFmMain(AppContext context) : conversation_(*this) {
    setObjectName(QStringLiteral("FmMain"));
    programFolder_ = context.programFolder;
    programName_ = context.programName;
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

    BuildLayout();
    Ribbon->setText(QStringLiteral("Farovia v") +
                    GetFileVersion(QApplication::applicationFilePath()));

    debugSwitch_ = !context.arguments.isEmpty() && context.arguments.first() == QLatin1String("-d");
    BtnIni->setVisible(debugSwitch_);
    BtnRollBack->setVisible(debugSwitch_);

    {
        const IniFile settings(SettingsPath());
        currentLanguage_ = settings.Read(kSystem, QStringLiteral("Language"), QStringLiteral("EN"));
        BuildMenus(settings);
        ApplyFormCaptions(this);
        CreateHost(std::move(context.host), settings);
    }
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
    cbTickets->setFont(CourierNew(11));
    cbTickets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTickets->setMinimumContentsLength(49); // name part, a blank, the number as printed
    BtnTkt = Button(Panel1, "BtnTkt", "Get Ticket");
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

    BtnReLoad = Button(central, "BtnReLoad", "ReLoad");
    BtnReLoad->setFlat(true);
    BtnReLoad->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 6px; }"));
    band->addWidget(BtnReLoad);
    outer->addLayout(band);
    // Practice is never mistaken for live work: a banner across the window under the band.
    outer->addWidget(lbTraining);

    // Ticket view and the right panel.
    auto* middle = new QHBoxLayout;
    MmLog = new QPlainTextEdit(central);
    MmLog->setObjectName(QStringLiteral("MmLog"));
    MmLog->setReadOnly(true);
    MmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MmLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmLog->setFont(CourierNew(13));
    MmLog->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #000080; color: white; }"));
    middle->addWidget(MmLog, 1);

    pnRight = new QFrame(central);
    pnRight->setObjectName(QStringLiteral("pnRight"));
    pnRight->setFixedWidth(110);
    auto* right = new QVBoxLayout(pnRight);
    right->setContentsMargins(0, 0, 0, 0);
    BtnVoid = Button(pnRight, "BtnVoid", "Void");
    BtnRevalidate = Button(pnRight, "BtnRevalidate", "ReValiDate");
    BtnExchange = Button(pnRight, "BtnExchange", "Exchange");
    // The exchange worksheet is not part of this version yet.
    BtnExchange->setEnabled(false);
    BtnIni = Button(pnRight, "BtnIni", "Write INI");
    BtnRollBack = Button(pnRight, "BtnRollBack", "RollBack");
    Memo1 = new QPlainTextEdit(pnRight);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);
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
    GIFAnimator = new QProgressBar(central);
    GIFAnimator->setObjectName(QStringLiteral("GIFAnimator"));
    GIFAnimator->setRange(0, 0);
    GIFAnimator->setTextVisible(false);
    GIFAnimator->setFixedWidth(80);
    GIFAnimator->setVisible(false);
    status->addWidget(LbMsg, 1);
    status->addWidget(GIFAnimator);
    outer->addLayout(status);

    // The application menu of the band.
    AppMenu = new QMenu(this);
    AppMenu->setObjectName(QStringLiteral("AppMenu"));
    MnCountry = AppMenu->addMenu(QStringLiteral("Country"));
    MnCountry->setObjectName(QStringLiteral("MnCountry"));
    AtnCountry = MnCountry->menuAction();
    AtnCountry->setObjectName(QStringLiteral("AtnCountry"));
    MnLanguage = AppMenu->addMenu(QStringLiteral("Language"));
    MnLanguage->setObjectName(QStringLiteral("MnLanguage"));
    AtnLanguage = MnLanguage->menuAction();
    AtnLanguage->setObjectName(QStringLiteral("AtnLanguage"));
    AtnLog = AppMenu->addAction(QStringLiteral("記錄檔"));
    AtnLog->setObjectName(QStringLiteral("AtnLog"));
    AtnUpdate = AppMenu->addAction(QStringLiteral("更新程式"));
    AtnUpdate->setObjectName(QStringLiteral("AtnUpdate"));
    AtnUpdate->setEnabled(false); // the program update comes with the update location
    AppMenu->addSeparator();
    AtnClose = AppMenu->addAction(QStringLiteral("Close"));
    AtnClose->setObjectName(QStringLiteral("AtnClose"));
    Ribbon->setMenu(AppMenu);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);

    connect(AtnLog, &QAction::triggered, this, &TFmMain::AtnLogExecute);
    connect(AtnClose, &QAction::triggered, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &TFmMain::Timer1Timer);
    connect(cbTickets, &QComboBox::activated, this, &TFmMain::cbTicketsChange);
    connect(BtnReLoad, &QPushButton::clicked, this, &TFmMain::BtnReLoadClick);
    connect(BtnTkt, &QPushButton::clicked, this, &TFmMain::BtnTktClick);
    connect(BtnVoid, &QPushButton::clicked, this, &TFmMain::BtnVoidClick);
    connect(BtnRevalidate, &QPushButton::clicked, this, &TFmMain::BtnRevalidateClick);
    connect(BtnIni, &QPushButton::clicked, this, &TFmMain::BtnIniClick);
    connect(BtnRollBack, &QPushButton::clicked, this, &TFmMain::BtnRollBackClick);
}

void TFmMain::BuildMenus(const IniFile& settings) {
    MnCountry->clear();
    const QStringList countries = settings.Keys(QStringLiteral("Country"));
    for (const QString& code : countries) {
        if (!IsActionCode(code)) {
            LogLine(QStringLiteral(
                        "Country code \"%1\" skipped: only letters, digits and _ are allowed")
                        .arg(code));
            continue;
        }
        auto* action =
            new QAction(MenuCaption(settings.Read(QStringLiteral("Country"), code)), this);
        action->setObjectName(QStringLiteral("AtnCountry") + code);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action] { AtnCountryExecute(action); });
        MnCountry->addAction(action);
    }
    const QString country = settings.Read(kSystem, QStringLiteral("Country"));
    if (auto* action = findChild<QAction*>(QStringLiteral("AtnCountry") + country);
        action && !country.isEmpty())
        action->setChecked(true);

    MnLanguage->clear();
    const QStringList languages = settings.Keys(QStringLiteral("Language"));
    for (const QString& code : languages) {
        if (!IsActionCode(code)) {
            LogLine(QStringLiteral(
                        "Language code \"%1\" skipped: only letters, digits and _ are allowed")
                        .arg(code));
            continue;
        }
        auto* action =
            new QAction(MenuCaption(settings.Read(QStringLiteral("Language"), code)), this);
        action->setObjectName(QStringLiteral("AtnLang") + code);
        action->setCheckable(true);
        action->setChecked(code == currentLanguage_);
        connect(action, &QAction::triggered, this, [this, action] { AtnLanguageExecute(action); });
        MnLanguage->addAction(action);
    }
}

void TFmMain::CreateHost(std::unique_ptr<HostAccess> host, const IniFile& settings) {
    if (!host) {
        HostChoice choice;
        choice.kind = settings.Read(kSystem, QStringLiteral("Host"), QStringLiteral("training"));
        choice.scenarioPath =
            QDir(programFolder_ + QStringLiteral("scenarios"))
                .filePath(settings.Read(kSystem, QStringLiteral("TrainingScenario"),
                                        QStringLiteral("demo.json")));
        choice.transcriptPath = QDir(programFolder_)
                                    .filePath(settings.Read(kSystem, QStringLiteral("ReplayLog"),
                                                            QStringLiteral("replay.log")));
        QString failure;
        host = CreateHostAccess(choice, &failure);
        if (!failure.isEmpty())
            LogLine(HostConversation::kErrorPrefix + failure);
    }
    conversation_.SetHost(std::move(host));
    const QString label = TrainingLabel();
    lbTraining->setText(label);
    lbTraining->setVisible(!label.isEmpty());
}

QString TFmMain::TrainingLabel() const {
    return conversation_.HostLabel();
}

// --- host conversation -------------------------------------------------------------------

QString TFmMain::HostEntry(const QString& entry, bool followPages) {
    return conversation_.HostEntry(entry, followPages);
}

QString TFmMain::EndTransaction() {
    return conversation_.EndTransaction();
}

QString TFmMain::StructuredQuery(const QString& request) {
    return conversation_.StructuredQuery(request);
}

void TFmMain::ShowHostError(const QString& response) {
    QString text = response;
    text.remove(QStringLiteral("<SOM/>"));
    text.remove(QStringLiteral("<CARRIAGE_RETURN/>"));
    prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral(":\r\n") + text);
}

void TFmMain::ShowEntry(const QString& text) {
    LbMsg->setText(text);
}

void TFmMain::SetBusy(bool busy) {
    GIFAnimator->setVisible(busy);
    // The agent's clicks and keys are held back while the host works, so that no second flow
    // can start in the middle of an entry's pages.
    if (busy)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TFmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void TFmMain::ProcessEvents() {
    QCoreApplication::processEvents();
}

void TFmMain::ShowSignInError() {
    prompts_->Error(this, QStringLiteral("Please sign in Galileo Desktop!"));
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
    for (QAction* a : {AtnCountry, AtnLanguage, AtnLog, AtnUpdate})
        a->setText(language.Read(section, a->objectName(), current(a)) + kIdeographicSpace);
    AtnClose->setText(language.Read(section, QStringLiteral("AtnClose"), AtnClose->text()));
}

void TFmMain::LoadCountryProfile() {
    const IniFile settings(SettingsPath());
    const QString code = settings.Read(kSystem, QStringLiteral("Country"));
    if (!code.isEmpty()) {
        for (const QString& key : settings.Keys(QStringLiteral("Country"))) {
            if (auto* action = findChild<QAction*>(QStringLiteral("AtnCountry") + key))
                action->setChecked(action->objectName() == QStringLiteral("AtnCountry") + code);
        }
    }
    profile_ = ReadCountryProfile(settings, code);
}

void TFmMain::AtnCountryExecute(QAction* action) {
    const QString code = action->objectName().mid(10, 100);
    {
        IniFile settings(SettingsPath());
        settings.Write(kSystem, QStringLiteral("Country"), code);
        if (!settings.Update())
            LogLine(HostConversation::kErrorPrefix + QStringLiteral("Cannot write ") +
                    SettingsPath());
    }
    LoadCountryProfile();
    AppMenu->close();
}

void TFmMain::AtnLanguageExecute(QAction* action) {
    currentLanguage_ = action->objectName().mid(7, 10);
    {
        IniFile settings(SettingsPath());
        settings.Write(kSystem, QStringLiteral("Language"), currentLanguage_);
        if (!settings.Update())
            LogLine(HostConversation::kErrorPrefix + QStringLiteral("Cannot write ") +
                    SettingsPath());
    }
    ApplyFormCaptions(this);
    for (QAction* a : MnLanguage->actions())
        a->setChecked(false);
    action->setChecked(true);
    ApplyMenuCaptions();
    AppMenu->close();
}

// --- window events -----------------------------------------------------------------------

void TFmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    setWindowTitle(QStringLiteral("Farovia"));
    LoadCountryProfile();
    Timer1->start();
}

void TFmMain::Timer1Timer() {
    Timer1->stop();
    LoadPnrTickets();
}

void TFmMain::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        conversation_.ReleaseHost();
        fmLog_->SaveToFile(LogFilePath());
        fmLog_->hide();
    }
    event->accept();
    emit Closed();
}

// --- tickets -----------------------------------------------------------------------------

void TFmMain::AddTicket(const TicketEntry& entry) {
    cbTickets->addItem(entry.text, QStringList{entry.number, entry.name});
}

void TFmMain::LoadPnrTickets() {
    cbTickets->clear();
    RecordLocator.clear();
    const CurrentPnr pnr = ReadCurrentPnr(StructuredQuery(kCurrentPnrRequest));
    switch (pnr.outcome) {
    case CurrentPnr::Outcome::NoPnr:
        prompts_->Error(this, MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                  MessageText(QStringLiteral("NoPno")));
        return;
    case CurrentPnr::Outcome::Unreadable:
        prompts_->Error(this,
                        MessageText(QStringLiteral("Error")) + QStringLiteral(": ") + pnr.error);
        return;
    case CurrentPnr::Outcome::NoRecordLocator:
        return;
    case CurrentPnr::Outcome::Found:
        break;
    }
    RecordLocator = pnr.recordLocator;
    EstimateOnly = pnr.estimateOnly;

    if (!HostEntry(QStringLiteral("*R"), true).contains(QLatin1String("*HTE")))
        return;
    const QString list = HostEntry(QStringLiteral("*HTE"), true);
    if (list.startsWith(QLatin1String("TKT:"))) {
        // One ticket: the host shows its display at once.
        if (!ShowsVoidTicket(list))
            AddTicket(TicketEntryFromDisplay(list));
    } else {
        for (const QString& line : ResponseLines(list)) {
            const QString number = TicketNumberOfListLine(CleanScreenText(line));
            if (number.isEmpty())
                continue;
            const QString display = HostEntry(QStringLiteral("*TE/") + number, false);
            if (display.startsWith(QLatin1String("TKT:")) && !ShowsVoidTicket(display))
                AddTicket(TicketEntryFromDisplay(display));
        }
    }
    if (cbTickets->count() > 0) {
        cbTickets->setCurrentIndex(0);
        cbTicketsChange();
    }
}

void TFmMain::cbTicketsChange() {
    const int index = cbTickets->currentIndex();
    if (index < 0)
        return; // nothing listed: the view stays as it is
    const QStringList record = cbTickets->itemData(index).toStringList();
    SelectedTicketNo = record.value(0);
    SelectedPassenger = record.value(1);
    ShowInTicketView(HostEntry(QStringLiteral("*TE/") + SelectedTicketNo, true));
}

void TFmMain::ShowInTicketView(const QString& response) {
    MmLog->setPlainText(
        CleanScreenText(response).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// --- buttons -----------------------------------------------------------------------------

void TFmMain::BtnReLoadClick() {
    LoadPnrTickets();
}

void TFmMain::BtnTktClick() {
    // The dialog adds the ticket to the list and shows it; its result leads nowhere else. It
    // keeps the texts of its own layout.
    TFmExchangeTkNo dialog(*this, this);
    Ask().ExecDialog(dialog);
}

void TFmMain::BtnVoidClick() {
    // With a PNR the agent ticks its tickets; without one the ticket is typed in by number.
    std::unique_ptr<QDialog> dialog;
    if (!RecordLocator.isEmpty())
        dialog = std::make_unique<TFmVoid>(*this, this);
    else
        dialog = std::make_unique<TFmVoidNoPNR>(*this, this);
    ApplyFormCaptions(dialog.get());
    if (Ask().ExecDialog(*dialog) != QDialog::Accepted)
        return;
    // With nothing listed (a ticket voided by number), the voided ticket itself is shown.
    auto* byNumber = qobject_cast<TFmVoidNoPNR*>(dialog.get());
    if (byNumber && cbTickets->count() == 0)
        ShowInTicketView(HostEntry(QStringLiteral("*TE/") + byNumber->EdNo->text(), true));
    else
        cbTicketsChange();
}

void TFmMain::BtnRevalidateClick() {
    // Without a listed ticket the agent types the number in first; its dialog keeps the texts of
    // its own layout.
    if (cbTickets->count() == 0) {
        TFmRevalidateTkNo lookup(*this, this);
        if (Ask().ExecDialog(lookup) != QDialog::Accepted)
            return;
    }
    TFmReValidate dialog(*this, this);
    ApplyFormCaptions(&dialog);
    if (Ask().ExecDialog(dialog) == QDialog::Accepted)
        cbTicketsChange();
}

void TFmMain::BtnIniClick() {
    IniFile language(LanguagePath());
    WriteFormCaptions(this, language);
    WriteFormCaptions(fmLog_, language);
    // Each dialog once, as created and never shown: its section gets the texts of its design.
    // The exchange worksheet (before the exchange lookup) and the two exchange confirmations
    // (after it) join when they exist.
    const auto writeDesign = [&](auto dialog) { WriteFormCaptions(dialog.get(), language); };
    writeDesign(std::make_unique<TFmVoid>(*this));
    writeDesign(std::make_unique<TFmVoidNoPNR>(*this));
    writeDesign(std::make_unique<TFmReValidate>(*this));
    writeDesign(std::make_unique<TFmRevalidateTkNo>(*this));
    writeDesign(std::make_unique<TFmExchangeTkNo>(*this));
    if (!language.Update())
        prompts_->Error(this, QStringLiteral("Cannot write ") + LanguagePath());
}

void TFmMain::BtnRollBackClick() {
    for (const char* entry : {"FXALL", "FQCCA", "R.R+ER", "ER"})
        HostEntry(QLatin1String(entry), true);
}
