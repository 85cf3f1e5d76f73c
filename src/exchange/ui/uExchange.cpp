#include "exchange/ui/uExchange.h"

#include "core/Amount.h"
#include "core/ScreenText.h"
#include "exchange/FiledFareReader.h"
#include "exchange/TaxComparison.h"
#include "exchange/TicketDisplayReader.h"
#include "exchange/WorksheetFiling.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "exchange/ui/uRefundEMD.h"
#include "gui/CaptionTemplates.h"
#include "gui/Captions.h"
#include "gui/ColumnCopyDown.h"
#include "gui/Desk.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "gui/FormWidgets.h"
#include "gui/HostActivityBar.h"
#include "gui/Prompts.h"
#include "host/HostConversation.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Read-only fields of the worksheet are grey.
const QColor kGrey(0xEA, 0xEA, 0xEA);

const QString kIsSel = QStringLiteral("isSel");
const QString kSegment = QStringLiteral("Segment");
const QString kNotSelectable = QStringLiteral("-");

QList<TaxItem> Rows(const TaxGrid* grid) {
    QList<TaxItem> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.append({grid->Code(row), grid->Amount(row)});
    return rows;
}

// Two overlapping pages of a ticket display, for the page-joining test of the debug button.
const char* const kDebugPage1 = "TKT: 160 2401 384756     NAME: CHEN/MEIHUA MS\n"
                                " \n"
                                "ISSUED: 13DEC26          FOP:CASH\n"
                                "PSEUDO: 3TQ4  PLATING CARRIER: CX  ISO: TW  IATA: 34312345\n"
                                "   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN\n"
                                "   OPEN CX  465  V  27DEC TPEHKG  1545 OK VLOWHK            1\n"
                                ")<SOM/>";
const char* const kDebugPage2 = "   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN\n"
                                "   OPEN CX  465  V  27DEC TPEHKG  1545 OK VLOWHK            1\n"
                                "   OPEN CX  402  V  03JAN HKGTPE  1605 OK VLOWHK            2\n"
                                " \n"
                                "FARE TWD     8900 TAX      500TW TAX     1000YR TAX     1080XT\n"
                                "TOTAL TWD    11480";

} // namespace

TFmExchange::TFmExchange(Desk& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk) {
    setObjectName(QStringLiteral("FmExchange"));
    setWindowTitle(QStringLiteral("ETicket Exchange"));
    BuildLayout();
    // The debug button comes with the "-d" switch.
    BtnDebug->setVisible(desk_.DebugSwitch());
}

TFmExchange::~TFmExchange() = default;

void TFmExchange::BuildLayout() {
    resize(980, 700);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);

    // The ticket and the filed fare.
    auto* top = new QHBoxLayout;
    lbPassenger = Label(this, "lbPassenger", "Passenger:");
    edPassenger = Edit(this, "edPassenger", 260);
    lbTickerNo = Label(this, "lbTickerNo", "Ticket No:");
    edTickerNo = Edit(this, "edTickerNo", 130);
    lbFare = Label(this, "lbFare", "Filed Fare:");
    cbFare = new TExComboBox(this);
    cbFare->setObjectName(QStringLiteral("cbFare"));
    cbFare->setMinimumWidth(60);
    BtnName = Button(this, "BtnName", "Other &Passenger");
    MenuPassenger = new QMenu(this);
    MenuPassenger->setObjectName(QStringLiteral("MenuPassenger"));
    for (QLineEdit* e : {edPassenger, edTickerNo})
        SetEditable(e, false);
    top->addWidget(lbPassenger);
    top->addWidget(edPassenger);
    top->addSpacing(8);
    top->addWidget(lbTickerNo);
    top->addWidget(edTickerNo);
    top->addSpacing(8);
    top->addWidget(lbFare);
    top->addWidget(cbFare);
    top->addWidget(BtnName);
    top->addStretch(1);
    outer->addLayout(top);

    // The segments of the chosen fare.
    tbSegment = new TExMemTable(this);
    tbSegment->setObjectName(QStringLiteral("tbSegment"));
    const QList<std::pair<const char*, int>> fields = {
        // A ticket designator is up to 10 characters on the manual-fare screen.
        {"isSel", 1}, {"X", 1},     {"Segment", 100}, {"FB", 15},   {"TD", 10},
        {"NVB", 7},   {"NVA", 7},   {"BG", 3},        {"NO", 2},    {"X_O", 1},
        {"FB_O", 15}, {"TD_O", 10}, {"NVB_O", 7},     {"NVA_O", 7}, {"BG_O", 3}};
    for (const auto& [name, size] : fields)
        tbSegment->AddStringField(QLatin1String(name), size);
    gdSegment = new TExDBGrid(this);
    gdSegment->setObjectName(QStringLiteral("gdSegment"));
    gdSegment->SetDataSet(tbSegment);
    TExGridColumn x{QStringLiteral("X"), {}, 18, false};
    x.Alignment = Qt::AlignCenter;
    x.UpperCase = true;
    const auto editable = [](const char* name, int width) {
        TExGridColumn column{QLatin1String(name), {}, width, false};
        column.UpperCase = true;
        return column;
    };
    gdSegment->SetColumns({
        {kIsSel, QStringLiteral(" "), 22, true},
        x,
        {kSegment, QStringLiteral("CTY CX FLT CL DATE  TIME ST"), 250, true},
        editable("FB", 120),
        editable("TD", 70),
        editable("NVB", 62),
        editable("NVA", 62),
        editable("BG", 44),
        {QStringLiteral("NO"), {}, 36, true},
    });
    gdSegment->setFont(ScreenFont(12));
    gdSegment->horizontalHeader()->setStretchLastSection(true);
    gdSegment->setMinimumHeight(150);
    outer->addWidget(gdSegment, 2);

    auto* copies = new QHBoxLayout;
    cbSelect = Check(this, "cbSelect", "Select All");
    cbSelect->setChecked(true);
    cbSelect->setEnabled(false);
    cbFB = Check(this, "cbFB", "FB");
    cbTD = Check(this, "cbTD", "TD");
    cbNVB = Check(this, "cbNVB", "NVB");
    cbNVA = Check(this, "cbNVA", "NVA");
    cbBG = Check(this, "cbBG", "BG");
    copies->addWidget(cbSelect);
    copies->addSpacing(16);
    for (QCheckBox* box : {cbFB, cbTD, cbNVB, cbNVA, cbBG})
        copies->addWidget(box);
    copies->addStretch(1);
    outer->addLayout(copies);

    // Taxes on the left, amounts on the right.
    auto* middle = new QHBoxLayout;
    auto* taxes = new QGridLayout;
    lbOriTax = Label(this, "lbOriTax", "Original Tax:");
    lbNewTax = Label(this, "lbNewTax", "New Tax:");
    lbRefoundTax = Label(this, "lbRefoundTax", "Refundable Tax:");
    gdOriTax = new TaxGrid(this);
    gdOriTax->setObjectName(QStringLiteral("gdOriTax"));
    gdOriTax->SetGrowsAtEnd(true);
    gdNewTax = new TaxGrid(this);
    gdNewTax->setObjectName(QStringLiteral("gdNewTax"));
    gdRefoundTax = new TaxGrid(this);
    gdRefoundTax->setObjectName(QStringLiteral("gdRefoundTax"));
    const QList<std::pair<QLabel*, TaxGrid*>> grids = {
        {lbOriTax, gdOriTax}, {lbNewTax, gdNewTax}, {lbRefoundTax, gdRefoundTax}};
    for (int i = 0; i < grids.size(); ++i) {
        grids[i].second->setFixedWidth(176);
        grids[i].second->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grids[i].second->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grids[i].second->setMinimumHeight(150);
        taxes->addWidget(grids[i].first, 0, i);
        taxes->addWidget(grids[i].second, 1, i);
    }
    cbDelPFC = Check(this, "cbDelPFC", "Remove PFC/XF Tax.");
    cbDelZP = Check(this, "cbDelZP", "Remove ZP Tax.");
    cbAddPFC = Check(this, "cbAddPFC", "Add PFC Tax");
    cbAddZP = Check(this, "cbAddZP", "Add ZP Tax");
    for (QCheckBox* box : {cbDelPFC, cbDelZP, cbAddPFC, cbAddZP})
        box->setEnabled(false);
    lbPFC = Label(this, "lbPFC", "PFC:");
    edPFC = Edit(this, "edPFC", 0, true);
    lbZP = Label(this, "lbZP", "ZP:");
    edZP = Edit(this, "edZP", 0, true);
    auto* flags = new QGridLayout;
    flags->addWidget(cbDelPFC, 0, 0);
    flags->addWidget(cbAddPFC, 0, 1);
    flags->addWidget(lbPFC, 0, 2);
    flags->addWidget(edPFC, 0, 3);
    flags->addWidget(cbDelZP, 1, 0);
    flags->addWidget(cbAddZP, 1, 1);
    flags->addWidget(lbZP, 1, 2);
    flags->addWidget(edZP, 1, 3);
    taxes->addLayout(flags, 2, 0, 1, 3);
    middle->addLayout(taxes);

    auto* amounts = new QGridLayout;
    amounts->setHorizontalSpacing(4);
    const auto currency = [this](const char* name) { return Edit(this, name, 44, true, 3); };
    const auto amount = [this](const char* name) { return Edit(this, name, 110); };
    lbFarePaid = Label(this, "lbFarePaid", "Original Fare Paid:");
    edOldFareCur = currency("edOldFareCur");
    edFarePaid = amount("edFarePaid");
    lbOldEqvFare = Label(this, "lbOldEqvFare", "Original Eqv Fare Paid:");
    edOldEqvCur = currency("edOldEqvCur");
    edOldEqvFare = amount("edOldEqvFare");
    lbColl = Label(this, "lbColl", "Add Coll:");
    edColl = amount("edColl");
    lbRefund = Label(this, "lbRefund", "Refund:");
    edRefund = amount("edRefund");
    lbNewFare = Label(this, "lbNewFare", "New Fare:");
    edNewFareCur = currency("edNewFareCur");
    edNewFare = amount("edNewFare");
    lbEqvFare = Label(this, "lbEqvFare", "Eqv Fare:");
    edEqvFareCur = currency("edEqvFareCur");
    edEqvFare = amount("edEqvFare");
    lbTotalRefoundTax = Label(this, "lbTotalRefoundTax", "Total Refundable Tax:");
    edTotalRefoundTax = amount("edTotalRefoundTax");
    lbFee = Label(this, "lbFee", "Reissue Admin fee:");
    edFee = amount("edFee");
    lbFOP = Label(this, "lbFOP", "FOP:");
    edFOP = Edit(this, "edFOP");
    lbROE = Label(this, "lbROE", "ROE:");
    edROE = Edit(this, "edROE", 110, true);
    lbAddColl = Label(this, "lbAddColl", "Total Additional Collection:");
    edAddColl = amount("edAddColl");
    lbAddTax = Label(this, "lbAddTax", "Total Additional Tax:");
    edAddTax = amount("edAddTax");
    lbTotal = Label(this, "lbTotal", "Total:");
    edTotal = amount("edTotal");
    for (QLineEdit* e : {edOldFareCur, edFarePaid, edOldEqvCur, edOldEqvFare, edColl, edRefund,
                         edTotalRefoundTax, edFOP, edAddColl, edAddTax, edTotal})
        SetEditable(e, false);
    for (QLineEdit* e : {edFarePaid, edOldEqvFare, edColl, edRefund, edNewFare, edEqvFare,
                         edTotalRefoundTax, edFee, edAddColl, edAddTax, edTotal})
        e->setAlignment(Qt::AlignRight);
    int row = 0;
    const auto addRow = [&](QLabel* label, QLineEdit* first, QLineEdit* second) {
        amounts->addWidget(label, row, 0, Qt::AlignRight);
        if (second) {
            amounts->addWidget(first, row, 1);
            amounts->addWidget(second, row, 2);
        } else {
            amounts->addWidget(first, row, 2);
        }
        ++row;
    };
    addRow(lbFarePaid, edOldFareCur, edFarePaid);
    addRow(lbOldEqvFare, edOldEqvCur, edOldEqvFare);
    addRow(lbNewFare, edNewFareCur, edNewFare);
    addRow(lbEqvFare, edEqvFareCur, edEqvFare);
    addRow(lbColl, edColl, nullptr);
    addRow(lbRefund, edRefund, nullptr);
    addRow(lbTotalRefoundTax, edTotalRefoundTax, nullptr);
    addRow(lbFee, edFee, nullptr);
    addRow(lbROE, edROE, nullptr);
    addRow(lbAddColl, edAddColl, nullptr);
    addRow(lbAddTax, edAddTax, nullptr);
    addRow(lbTotal, edTotal, nullptr);
    lbCustomer = new QLabel(this);
    lbCustomer->setObjectName(QStringLiteral("lbCustomer"));
    lbCustomer->setAlignment(Qt::AlignRight);
    QFont bold = lbCustomer->font();
    bold.setBold(true);
    lbCustomer->setFont(bold);
    amounts->addWidget(lbCustomer, row++, 0, 1, 3);
    amounts->addWidget(lbFOP, row, 0, Qt::AlignRight);
    amounts->addWidget(edFOP, row, 1, 1, 2);
    middle->addStretch(1);
    middle->addLayout(amounts);
    outer->addLayout(middle, 3);

    // The fare calculation.
    auto* fc = new QHBoxLayout;
    lbFC = Label(this, "lbFC", "Fare Calculation:");
    edFC = new LineMemo(this, "edFC", true);
    edFC->setFont(ScreenFont(12));
    edFC->setFixedHeight(54);
    edFC_BAK = new QPlainTextEdit(this);
    edFC_BAK->setObjectName(QStringLiteral("edFC_BAK"));
    edFC_BAK->setVisible(false);
    lbFCStatus = new QLabel(QStringLiteral("0"), this);
    lbFCStatus->setObjectName(QStringLiteral("lbFCStatus"));
    lbFCStatus->setMinimumWidth(30);
    KeepOutOfCaptions(lbFCStatus); // a count of characters, not a caption
    fc->addWidget(lbFC, 0, Qt::AlignTop);
    fc->addWidget(edFC, 1);
    fc->addWidget(lbFCStatus, 0, Qt::AlignBottom);
    outer->addLayout(fc);

    // The original taxes in a panel of their own, shown on request.
    PnTaxs = new QFrame(this);
    PnTaxs->setObjectName(QStringLiteral("PnTaxs"));
    PnTaxs->setFrameShape(QFrame::StyledPanel);
    PnTaxs->setVisible(false);
    auto* panel = new QGridLayout(PnTaxs);
    lbTaxs = Label(PnTaxs, "lbTaxs", "PD TAXES:");
    BtnClose = Button(PnTaxs, "BtnClose", "Ｘ");
    BtnClose->setFixedWidth(28);
    panel->addWidget(lbTaxs, 0, 0, 1, 8);
    panel->addWidget(BtnClose, 0, 9, Qt::AlignRight);
    for (int i = 1; i <= kTaxPanelPairs; ++i) {
        QLineEdit* value = Edit(PnTaxs, "", 64, false, 6);
        value->setObjectName(QStringLiteral("edTax%1").arg(i));
        QLineEdit* code = Edit(PnTaxs, "", 30, false, 2);
        code->setObjectName(QStringLiteral("edTaxCode%1").arg(i));
        SetEditable(value, false);
        SetEditable(code, false);
        value->setAlignment(Qt::AlignRight);
        edTax << value;
        edTaxCode << code;
        const int r = 1 + (i - 1) / 5;
        const int c = ((i - 1) % 5) * 2;
        panel->addWidget(value, r, c);
        panel->addWidget(code, r, c + 1);
    }
    outer->addWidget(PnTaxs);

    // The bottom row.
    auto* bottom = new QHBoxLayout;
    cbAgree = Check(this, "cbAgree", "I agree with the suggested values in the Tax and PFC field.");
    lbHSRemark = Label(this, "lbHSRemark", "For Estimation only, not for ticket reissue .");
    lbHSRemark->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    lbHSRemark->setVisible(false);
    BtnExpand = Button(this, "BtnExpand", "P&D Taxes");
    BtnDebug = Button(this, "BtnDebug", "Debug");
    BtnOk1 = Button(this, "BtnOk1", "&Issue(One)");
    BtnOk2 = Button(this, "BtnOk2", "Issue(&ALL)");
    BtnCancel = Button(this, "BtnCancel", "&Cancel");
    MmDebug = new QPlainTextEdit(QString::fromUtf8(kDebugPage1), this);
    MmDebug->setObjectName(QStringLiteral("MmDebug"));
    MmDebug->setVisible(false);
    MmDebug1 = new QPlainTextEdit(QString::fromUtf8(kDebugPage2), this);
    MmDebug1->setObjectName(QStringLiteral("MmDebug1"));
    MmDebug1->setVisible(false);
    bottom->addWidget(cbAgree);
    bottom->addWidget(lbHSRemark);
    bottom->addStretch(1);
    bottom->addWidget(BtnExpand);
    bottom->addWidget(BtnDebug);
    bottom->addWidget(BtnOk1);
    bottom->addWidget(BtnOk2);
    bottom->addWidget(BtnCancel);
    outer->addLayout(bottom);
    PnHostActivity = new HostActivityBar(this);
    outer->addWidget(PnHostActivity);
    desk_.AttachActivityBar(PnHostActivity);

    // Wiring.
    connect(cbFare, &QComboBox::activated, this, &TFmExchange::cbFareChange);
    connect(BtnName, &QPushButton::clicked, this, &TFmExchange::BtnNameClick);
    connect(cbSelect, &QCheckBox::clicked, this, &TFmExchange::cbSelectClick);
    for (QCheckBox* box : {cbFB, cbTD, cbNVB, cbNVA, cbBG})
        connect(box, &QCheckBox::clicked, this, [this, box] { cbFBClick(box); });
    connect(tbSegment, &TExMemTable::AfterScroll, this, &TFmExchange::tbSegmentAfterScroll);
    // The fare difference follows every change of these texts, the program's own included.
    for (QLineEdit* e : {edFarePaid, edNewFare, edEqvFare, edFee, edROE, edOldEqvFare})
        connect(e, &QLineEdit::textChanged, this, &TFmExchange::edNewFareChange);
    connect(edColl, &QLineEdit::textChanged, this, &TFmExchange::edCollChange);
    for (QLineEdit* e : {edColl, edRefund, edAddTax, edTotalRefoundTax, edFee, edTotal})
        connect(e, &QLineEdit::textChanged, this, &TFmExchange::ShowCustomerBalance);
    connect(gdNewTax, &TaxGrid::CellEdited, this, &TFmExchange::gdNewTaxCellChange);
    connect(gdRefoundTax, &TaxGrid::CellEdited, this, &TFmExchange::gdRefoundTaxCellChange);
    connect(edFC, &QPlainTextEdit::textChanged, this, &TFmExchange::edFCKeyUp);
    connect(BtnExpand, &QPushButton::clicked, this, &TFmExchange::BtnExpandClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFmExchange::BtnCloseClick);
    connect(BtnDebug, &QPushButton::clicked, this, &TFmExchange::BtnDebugClick);
    connect(BtnOk1, &QPushButton::clicked, this, [this] { BtnOk1Click(BtnOk1); });
    connect(BtnOk2, &QPushButton::clicked, this, [this] { BtnOk1Click(BtnOk2); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmExchange::SetEditable(QLineEdit* edit, bool editable) {
    edit->setReadOnly(!editable);
    edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : kGrey);
    edit->setPalette(palette);
}

QString TFmExchange::Format() const {
    return desk_.Profile().AmountFormat;
}

void TFmExchange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    FormShow();
    // The agent starts by choosing the filed fare; with none to choose, another passenger's, or
    // else the way out.
    if (cbFare->count() > 0)
        FocusFirst(cbFare);
    else if (BtnName->isVisibleTo(this))
        FocusFirst(BtnName);
    else
        FocusFirst(BtnCancel);
}

// --- opening --------------------------------------------------------------------------------

void TFmExchange::FormShow() {
    const CountryProfile& profile = desk_.Profile();
    lbROE->setVisible(profile.IsROE);
    edROE->setVisible(profile.IsROE);
    if (!desk_.Selection().EstimateOnly)
        BtnOk2->setVisible(profile.IsIssueAll);
    BtnName->setVisible(false);
    if (desk_.Tickets().isEmpty())
        return;
    edPassenger->setText(desk_.Selection().SelectedPassenger);
    edTickerNo->setText(desk_.Selection().SelectedTicketNo);
    gdSegment->SetColumnVisible(0, false);
    // The ticket view must hold the chosen ticket's current display.
    desk_.cbTicketsChange();
    ReadOriginalTicket();
    RoeAtOpen = edROE->text();
}

void TFmExchange::TicketUnread(const QString& display) {
    desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("MsgTicketUnread"))
                                    .arg(desk_.Selection().SelectedTicketNo) +
                                QStringLiteral("\r\n") + display);
}

void TFmExchange::ReadOriginalTicket() {
    const OpenedWorksheet opened =
        OpenWorksheet(desk_.Conversation(), desk_.TicketView(), desk_.Selection().SelectedTicketNo,
                      edPassenger->text(), *this);
    const OriginalTicket& ticket = opened.ticket;
    ticketRead_ = opened.ticketRead;
    OriginalCurrency = ticket.originalCurrency;
    edFOP->setText(ticket.fop);
    desk_.HandOver().OriginalFop = edFOP->text();
    edOldFareCur->setText(ticket.fareCurrency);
    edFarePaid->setText(ticket.farePaid);
    edOldEqvCur->setText(ticket.equivCurrency);
    edOldEqvFare->setText(ticket.equivFare);
    edNewFareCur->setText(ticket.newFareCurrency);
    edNewFare->setText(ticket.newFare);
    for (const TaxItem& tax : ticket.taxes)
        gdOriTax->AddRow(tax.code, tax.amount);
    // The panel shows the first twenty; the grid keeps them all.
    for (int row = 0; row < gdOriTax->rowCount() && row < kTaxPanelPairs; ++row) {
        edTax[row]->setText(gdOriTax->Amount(row));
        edTaxCode[row]->setText(gdOriTax->Code(row));
    }
    if (!gdOriTax->ReadOnly())
        gdOriTax->PadTo(kTaxGridRows);
    UpdateTaxFlags();

    MenuPassenger->clear();
    const FiledFareList& fares = opened.fares;
    for (const QString& line : fares.logLines)
        desk_.LogLine(line);
    cbFare->clear();
    cbFare->ItemValues().clear();
    for (const FiledFareChoice& fare : fares.fares) {
        cbFare->addItem(fare.fareNo);
        cbFare->ItemValues().append(fare.passengerNo);
    }
    // No fare is chosen until the agent picks one.
    cbFare->setCurrentIndex(-1);
    for (const PassengerMenuItem& item : fares.menu) {
        QAction* action = MenuPassenger->addAction(item.caption);
        action->setData(item.tag);
        connect(action, &QAction::triggered, this, [this, action] { ChoosePassenger(action); });
    }

    // An IT or BT fare hides its amounts: the agent types them.
    ExchangeHandOver& handOver = desk_.HandOver();
    handOver.FarePaidIsText = FarePaidIsText(edFarePaid->text());
    handOver.FarePaidText = handOver.FarePaidIsText ? edFarePaid->text() : QString();
    if (handOver.FarePaidIsText) {
        for (QLineEdit* e : {edOldFareCur, edFarePaid, edOldEqvCur, edOldEqvFare})
            SetEditable(e, true);
        if (desk_.Profile().IsIT) {
            SetEditable(edColl, true);
            SetEditable(edRefund, true);
        }
    }

    if (cbFare->count() == 0) {
        desk_.Ask().Warning(this, desk_.MessageText(QStringLiteral("MsgNoFare")));
        if (desk_.Profile().IsChgName) {
            BtnName->setVisible(true);
            BtnNameClick();
        }
    }
}

// --- the fare and the passenger ---------------------------------------------------------------

void TFmExchange::cbFareChange() {
    desk_.HandOver().SelectedFareValue = cbFare->Value();
    ReadFiledFare();
}

void TFmExchange::BtnNameClick() {
    // The chosen item's action is triggered by the menu, and its handler reads that passenger's
    // fare; reading it again here would send every entry of the fare twice.
    desk_.Ask().ExecMenu(*MenuPassenger, BtnName->mapToGlobal(BtnName->rect().bottomLeft()));
}

void TFmExchange::ChoosePassenger(QAction* item) {
    const QString caption = item->text();
    edPassenger->setText(::MenuPassenger(caption));
    cbFare->clear();
    cbFare->ItemValues().clear();
    cbFare->addItem(MenuFareNo(caption));
    cbFare->ItemValues().append(QString::number(item->data().toInt()));
    cbFare->setCurrentIndex(0);
    cbFareChange();
}

void TFmExchange::AppendSegment(const ManualFareSegment& s) {
    tbSegment->Append();
    const auto set = [this](const char* field, const QString& value) {
        tbSegment->FieldByName(QLatin1String(field)).SetAsString(value);
    };
    set("isSel", s.isSel);
    set("X", s.x);
    set("Segment", s.segment);
    if (!s.finalDestination) {
        set("X_O", s.x);
        set("FB", s.fb);
        set("FB_O", s.fb);
        set("TD", s.td);
        set("TD_O", s.td);
        set("NVB", s.nvb);
        set("NVB_O", s.nvb);
        set("NVA", s.nva);
        set("NVA_O", s.nva);
        set("BG", s.bg);
        set("BG_O", s.bg);
        set("NO", s.no);
    }
    tbSegment->Post();
}

void TFmExchange::ClearFiledFare() {
    try {
        tbSegment->Close();
        tbSegment->Open();
    } catch (const DataSetError& error) {
        desk_.Ask().Error(this, error.Message());
    }
    edFC->clear();
    edFC_BAK->clear();
    gdNewTax->Clear();
    gdRefoundTax->Clear();
    // Nothing of an earlier fare stays beside the next: not its rate (it would be filed as a
    // change), not its amounts (the difference shown would be the earlier fare's).
    edROE->setText(RoeAtOpen);
    for (QLineEdit* e : {edNewFareCur, edNewFare, edEqvFareCur, edEqvFare})
        e->clear();
    FiledNewFare.clear();
    FiledEquivFare.clear();
    // No difference against a fare not read (clearing it worked one out against nothing).
    for (QLineEdit* e : {edColl, edRefund, edAddColl})
        e->clear();
}

void TFmExchange::ReadFiledFare() {
    const QString fareNo = cbFare->currentText();
    ExchangeHandOver& handOver = desk_.HandOver();
    const ChosenFare chosen = ReadChosenFare(
        desk_.Conversation(), fareNo, handOver.SelectedFareValue, desk_.Profile().CountryCurrency);
    handOver.ExchangeModifiers = ModifierLinesText(chosen.modifiers);
    fareRead_ = false;
    ClearFiledFare();
    switch (chosen.outcome) {
    case ChosenFare::Outcome::NoManualFare:
        desk_.Ask().Error(this, NoManualFareMessage(desk_.MessageText(QStringLiteral("Error")),
                                                    desk_.MessageText(QStringLiteral("MsgNoFare")),
                                                    chosen.response));
        return;
    case ChosenFare::Outcome::TaxPageUnread:
        // Nothing of this fare is shown or filed.
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("MsgFareUnread")).arg(fareNo) +
                                    QStringLiteral("\r\n") + CleanScreenText(chosen.response));
        return;
    case ChosenFare::Outcome::Read:
        break;
    }
    try {
        const ManualFareScreen& fare = chosen.manualFare;
        for (const ManualFareSegment& segment : fare.segments)
            AppendSegment(segment);
        tbSegment->First();
        edFC->setPlainText(fare.fareCalculation);
        edFC_BAK->setPlainText(fare.fareCalculation);
        if (fare.rateOfExchange)
            edROE->setText(*fare.rateOfExchange);
    } catch (const DataSetError& error) {
        desk_.Ask().Error(this, error.Message());
    }

    const TaxScreen& taxes = chosen.taxes;
    fareRead_ = true;
    edNewFareCur->setText(taxes.fare->currency);
    edNewFare->setText(taxes.fare->amount);
    if (taxes.equivalent) {
        SetEditable(edEqvFareCur, true);
        SetEditable(edEqvFare, true);
        edEqvFareCur->setEnabled(true);
        edEqvFare->setEnabled(true);
        edEqvFareCur->setText(taxes.equivalent->currency);
        edEqvFare->setText(taxes.equivalent->amount);
    } else {
        edEqvFareCur->clear();
        edEqvFare->clear();
    }
    FiledNewFare = edNewFare->text();
    FiledEquivFare = edEqvFare->text();

    // What the new fare's taxes leave to collect, and what of the old ones is to be refunded.
    const TaxComparison compared = CompareTaxes(Rows(gdOriTax), taxes.newTaxes, Format());
    for (const TaxItem& tax : compared.toCollect)
        gdNewTax->AddRow(tax.code, tax.amount);
    for (const TaxItem& tax : compared.refunds)
        gdRefoundTax->AddRow(tax.code, tax.amount);
    if (!compared.error.isEmpty())
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    compared.error);
    if (gdNewTax->rowCount() <= kTaxPanelPairs)
        gdNewTax->PadTo(kTaxGridRows);
    if (desk_.Profile().IsRefund)
        gdRefoundTax->PadTo(kTaxGridRows);
    else
        gdRefoundTax->Clear();

    edNewFareChange();
    UpdateTaxTotals();
    UpdateTaxFlags();
}

// --- calculations ----------------------------------------------------------------------------

FareFields TFmExchange::Fares() const {
    return {edOldFareCur->text(), edFarePaid->text(), edOldEqvCur->text(),  edOldEqvFare->text(),
            edNewFareCur->text(), edNewFare->text(),  edEqvFareCur->text(), edEqvFare->text()};
}

QString TFmExchange::CustomerBalance() const {
    try {
        return ::CustomerBalance(edColl->text(), edAddTax->text(), edRefund->text(),
                                 edTotalRefoundTax->text(), edFee->text(), Format());
    } catch (const AmountError&) {
        return {};
    }
}

void TFmExchange::ShowCustomerBalance() {
    const QString balance = CustomerBalance();
    // Nothing to say before a fare is chosen.
    if (balance.isEmpty() || cbFare->currentIndex() < 0) {
        lbCustomer->clear();
        return;
    }
    const QString currency =
        edOldEqvCur->text().isEmpty() ? edOldFareCur->text() : edOldEqvCur->text();
    const Amount amount = ReadAmount(balance);
    if (amount.IsZero())
        lbCustomer->setText(desk_.MessageText(QStringLiteral("CustomerEven")));
    else if (amount > Amount())
        lbCustomer->setText(
            desk_.MessageText(QStringLiteral("CustomerPays")).arg(currency, balance));
    else
        lbCustomer->setText(
            desk_.MessageText(QStringLiteral("CustomerReceives")).arg(currency, balance.mid(1)));
}

void TFmExchange::edNewFareChange() {
    try {
        const FareDifference difference = CompareFares(Fares(), Format());
        edRefund->setText(difference.refund);
        edColl->setText(difference.coll);
        edAddColl->setText(edColl->text());
    } catch (const AmountError& error) {
        desk_.LogLine(desk_.Conversation().kErrorPrefix + error.message());
    }
}

void TFmExchange::edCollChange() {
    edAddColl->setText(edColl->text());
    UpdateTaxTotals();
}

void TFmExchange::UpdateTaxTotals() {
    try {
        edTotalRefoundTax->setText(SumAmounts(gdRefoundTax->Amounts(), Format()));
        edAddTax->setText(SumAmounts(gdNewTax->Amounts(), Format()));
        edTotal->setText(TotalWithCollection(gdNewTax->Amounts(), edAddColl->text(), Format()));
    } catch (const AmountError& error) {
        desk_.LogLine(desk_.Conversation().kErrorPrefix + error.message());
    }
}

void TFmExchange::UpdateTaxFlags() {
    Flags = ReadTaxFlags(gdOriTax->Codes(), gdNewTax->Codes());
    cbDelPFC->setChecked(Flags.DelPFC());
    cbDelZP->setChecked(Flags.DelZP());
    cbAddPFC->setChecked(Flags.AddPFC());
    cbAddZP->setChecked(Flags.AddZP());
}

void TFmExchange::gdNewTaxCellChange() {
    UpdateTaxTotals();
    UpdateTaxFlags();
}

void TFmExchange::gdRefoundTaxCellChange() {
    UpdateTaxTotals();
    edNewFareChange();
}

// --- the segment table -------------------------------------------------------------------------

void TFmExchange::cbSelectClick() {
    if (!tbSegment->Active())
        return;
    try {
        tbSegment->First();
        while (!tbSegment->Eof()) {
            if (tbSegment->FieldByName(kIsSel).AsString() != kNotSelectable && tbSegment->Edit()) {
                tbSegment->FieldByName(kIsSel).SetAsString(
                    cbSelect->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
                tbSegment->Post();
            }
            tbSegment->Next();
        }
        tbSegment->First();
    } catch (const DataSetError& error) {
        desk_.Ask().Error(this, error.Message());
    }
}

void TFmExchange::cbFBClick(QCheckBox* box) {
    if (!tbSegment->Active() || tbSegment->IsEmpty())
        return;
    try {
        CopyColumnDown(*tbSegment, box->objectName().mid(2), box->isChecked(), [this] {
            return tbSegment->FieldByName(kIsSel).AsString() == kNotSelectable;
        });
    } catch (const DataSetError& error) {
        desk_.Ask().Error(this, error.Message());
    }
}

void TFmExchange::tbSegmentAfterScroll() {
    const int row = tbSegment->CurrentRow();
    const bool surface =
        row >= 0 && tbSegment->TextAt(row, kSegment).contains(QLatin1String("ARNK"));
    gdSegment->SetReadOnly(surface);
}

void TFmExchange::edFCKeyUp() {
    lbFCStatus->setText(QString::number(FareCalcLength(edFC->toPlainText())));
}

void TFmExchange::BtnExpandClick() {
    PnTaxs->setVisible(true);
}

void TFmExchange::BtnCloseClick() {
    PnTaxs->setVisible(false);
}

void TFmExchange::BtnDebugClick() {
    const QStringList joined = JoinPages(MmDebug->toPlainText().split(QLatin1Char('\n')),
                                         MmDebug1->toPlainText().split(QLatin1Char('\n')));
    desk_.Ask().Information(this, joined.join(QStringLiteral("\r\n")));
}

// --- issuing ---------------------------------------------------------------------------------

FilingInput TFmExchange::FilingState(bool allPassengers) const {
    FilingInput in;
    for (int row = 0; row < tbSegment->RecordCount(); ++row) {
        const auto text = [&](const char* field) {
            return tbSegment->TextAt(row, QLatin1String(field));
        };
        in.segments.append({text("isSel"), text("X"), text("Segment"), text("FB"), text("TD"),
                            text("NVB"), text("NVA"), text("BG"), text("NO"), text("X_O"),
                            text("FB_O"), text("TD_O"), text("NVB_O"), text("NVA_O"),
                            text("BG_O")});
    }
    for (int row = 0; row < gdNewTax->rowCount(); ++row)
        in.newTaxes.append({gdNewTax->Code(row), gdNewTax->Amount(row)});
    in.agree = cbAgree->isChecked();
    in.delPFC = cbDelPFC->isChecked();
    in.delZP = cbDelZP->isChecked();
    in.addPFC = cbAddPFC->isChecked();
    in.addZP = cbAddZP->isChecked();
    in.pfc = edPFC->text();
    in.zp = edZP->text();
    in.fareCalc = edFC->toPlainText();
    in.newFareCurrency = edNewFareCur->text();
    in.newFare = edNewFare->text();
    in.eqvFareCurrency = edEqvFareCur->text();
    in.eqvFare = edEqvFare->text();
    in.oldFareCurrency = edOldFareCur->text();
    in.farePaid = edFarePaid->text();
    in.farePaidIsText = desk_.HandOver().FarePaidIsText;
    in.oldEqvCurrency = edOldEqvCur->text();
    in.oldEqvFare = edOldEqvFare->text();
    in.fee = edFee->isVisibleTo(this) ? edFee->text() : QString();
    in.originalTaxes = Rows(gdOriTax);
    in.refundTaxes = Rows(gdRefoundTax);
    in.roe = edROE->text();
    in.roeVisible = edROE->isVisibleTo(this);
    in.filedNewFare = FiledNewFare;
    in.filedEquivFare = FiledEquivFare;
    in.roeAtOpen = RoeAtOpen;
    in.amountFormat = Format();
    in.countryCurrency = desk_.Profile().CountryCurrency;
    in.allPassengers = allPassengers;
    return in;
}

void TFmExchange::ShowFilingCheck(FilingCheck check) {
    Prompts& ask = desk_.Ask();
    switch (check) {
    case FilingCheck::Ready:
        return;
    case FilingCheck::SelectSegment:
        ask.Information(this, desk_.MessageText(QStringLiteral("SelectSegment")));
        return;
    case FilingCheck::ExchangeIssue:
        ask.Information(this, desk_.MessageText(QStringLiteral("ExchangeIssue")));
        return;
    case FilingCheck::MsgPFC:
        ask.Error(this, desk_.MessageText(QStringLiteral("MsgPFC")));
        edPFC->setFocus();
        return;
    case FilingCheck::MsgZP:
        ask.Error(this, desk_.MessageText(QStringLiteral("MsgZP")));
        edZP->setFocus();
        return;
    case FilingCheck::MsgFCWords:
        ask.Error(this, desk_.MessageText(QStringLiteral("MsgFCWords")));
        edFC->setFocus();
        return;
    }
}

void TFmExchange::ShowFigureProblem(const FigureProblem& problem) {
    // The field is named by its label as the agent sees it; a tax by its grid and its code.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("edFarePaid"), QStringLiteral("lbFarePaid")},
        {QStringLiteral("edOldEqvFare"), QStringLiteral("lbOldEqvFare")},
        {QStringLiteral("edNewFare"), QStringLiteral("lbNewFare")},
        {QStringLiteral("edNewFareCur"), QStringLiteral("lbNewFare")},
        {QStringLiteral("edEqvFare"), QStringLiteral("lbEqvFare")},
        {QStringLiteral("edFee"), QStringLiteral("lbFee")},
        {QStringLiteral("gdOriTax"), QStringLiteral("lbOriTax")},
        {QStringLiteral("gdNewTax"), QStringLiteral("lbNewTax")},
        {QStringLiteral("gdRefoundTax"), QStringLiteral("lbRefoundTax")}};
    QString text = desk_.MessageText(problem.key);
    if (problem.key == QLatin1String("MsgAmount")) {
        const auto* label = findChild<QLabel*>(labels.value(problem.field));
        QString what = label ? label->text().trimmed() : problem.field;
        if (what.endsWith(u':'))
            what.chop(1);
        if (!problem.args.value(0).isEmpty())
            what += u' ' + problem.args.value(0);
        text = text.arg(what, problem.args.value(1));
    } else if (problem.args.size() == 1) {
        text = text.arg(problem.args[0]);
    } else if (problem.args.size() == 2) {
        text = text.arg(problem.args[0], problem.args[1]);
    }
    desk_.Ask().Error(this,
                      desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") + text);
    if (auto* field = findChild<QWidget*>(problem.field))
        field->setFocus();
}

bool TFmExchange::ScreensRead() {
    if (!ticketRead_) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("MsgTicketUnread"))
                                    .arg(desk_.Selection().SelectedTicketNo));
        return false;
    }
    // With no fare chosen the checks ask for a segment; a fare chosen must have been read.
    if (cbFare->currentIndex() >= 0 && !fareRead_) {
        desk_.Ask().Error(
            this, desk_.MessageText(QStringLiteral("MsgFareUnread")).arg(cbFare->currentText()));
        return false;
    }
    return true;
}

void TFmExchange::BtnOk1Click(QPushButton* sender) {
    // The filing is a series of host entries that must never run twice at once.
    if (issuing_)
        return;
    issuing_ = true;
    const auto done = qScopeGuard([this] { issuing_ = false; });

    // Nothing is filed from a screen that was not read whole.
    if (!ScreensRead())
        return;
    const FilingInput in = FilingState(sender == BtnOk2);
    const FilingCheck check = CheckFiling(in);
    if (check != FilingCheck::Ready) {
        ShowFilingCheck(check);
        return;
    }
    if (!fareRead_)
        return;
    // Nor from figures the host would take for something else.
    if (const FigureProblem problem = CheckFigures(in); !problem.key.isEmpty()) {
        ShowFigureProblem(problem);
        return;
    }
    QList<FilingEntry> plan;
    try {
        plan = PlanFiling(in);
    } catch (const AmountError& error) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error.message());
        return;
    }

    ExchangeHandOver& handOver = desk_.HandOver();
    const FilingOutcome filed = FileWorksheet(desk_.Conversation(), plan, [&](FilingMilestone m) {
        switch (m) {
        case FilingMilestone::NewFareEntered:
            // The new equivalent goes to the confirmation once the new fare is in the host.
            handOver.NewEquivFare = edEqvFare->text();
            handOver.NewEquivCurrency = edEqvFareCur->text();
            break;
        case FilingMilestone::FareFiled:
            emit StepDone(JobStep::kFareFiled);
            break;
        }
    });
    switch (filed.kind) {
    case FilingOutcome::Kind::Saved:
        break;
    case FilingOutcome::Kind::Refused:
        // The agent picks the fare again (which opens its screen afresh) before issuing once
        // more.
        refusal_ = filed.hostAnswer;
        desk_.ShowHostError(filed.hostAnswer);
        return;
    case FilingOutcome::Kind::RateNotANumber:
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) +
                                    QStringLiteral(": the rate after USD in the host's "
                                                   "answer is not a valid number."));
        return;
    case FilingOutcome::Kind::NotEnded:
        refusal_ = filed.hostAnswer;
        // The fare is filed but the booking is not saved: the exchange cannot go on from here.
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("MsgNotEnded")) +
                                    QStringLiteral("\r\n") + CleanScreenText(filed.hostAnswer));
        reject();
        return;
    }
    handOver.ExchangeFareNo = cbFare->currentText();
    handOver.OriginalFop = edFOP->text();
    emit StepDone(JobStep::kFareSaved);
    try {
        handOver.TotalValue =
            TotalValue(Fares(), edTotalRefoundTax->text(), edFee->text(), Format());
    } catch (const AmountError& error) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error.message());
    }
    accept();
}

void AddExchangeCaptionTemplates(CaptionTemplates& templates) {
    templates.Add(QStringLiteral("FmExchange"),
                  [](Desk& desk) { return std::make_unique<TFmExchange>(desk); });
    templates.Add(QStringLiteral("FmExchageConfirm"),
                  [](Desk& desk) { return std::make_unique<TFmExchangeConfirm>(desk); });
    templates.Add(QStringLiteral("FmExchageConfirmR"),
                  [](Desk& desk) { return std::make_unique<TFmExchangeResultView>(desk); });
    templates.Add(QStringLiteral("FmRefundEMD"),
                  [](Desk& desk) { return std::make_unique<TFmRefundEMD>(desk.DialogParent()); });
}
