// The main window's layout: the band, the ticket view, the flows' buttons, the status panel,
// under the names the language file gives captions to.
#include "app/uMain.h"

#include "core/VersionInfo.h"
#include "gui/BusyIndicator.h"
#include "gui/Captions.h"
#include "gui/FormWidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton* PanelButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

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

    FirstLoadTimer = new QTimer(this);
    FirstLoadTimer->setObjectName(QStringLiteral("Timer1"));
    FirstLoadTimer->setSingleShot(true);
    FirstLoadTimer->setInterval(1000);

    connect(AtnLog, &QAction::triggered, this, &TFmMain::AtnLogExecute);
    connect(AtnWork, &QAction::triggered, this, &TFmMain::AtnWorkExecute);
    connect(AtnUpdate, &QAction::triggered, this, &TFmMain::AtnUpdateExecute);
    connect(AtnClose, &QAction::triggered, this, &QWidget::close);
    connect(FirstLoadTimer, &QTimer::timeout, this, &TFmMain::DeferredFirstLoad);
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
