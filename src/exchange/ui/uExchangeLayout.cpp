// The worksheet's layout: its controls under the names the language file gives captions to.
#include "exchange/ui/uExchange.h"

#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/WorksheetColumns.h"
#include "gui/Captions.h"
#include "gui/Desk.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "gui/FormWidgets.h"
#include "gui/HostActivityBar.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Read-only fields of the worksheet are grey.
const QColor kGrey(0xEA, 0xEA, 0xEA);

// Two overlapping pages of a ticket display, for the page-joining test of the debug button.
const char* const kDebugPage1 = "TKT: 160 2401 384756     NAME: CHEN/MEIHUA MS\n"
                                " \n"
                                "ISSUED: 13DEC26          FOP:CASH\n"
                                "PSEUDO: 3TQ4  PLATING CARRIER: CX  ISO: TW  IATA: 34312345\n"
                                "   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN\n"
                                "   OPEN CX  465  V  27DEC TPEHKG  1545 OK VLOWHK            1\n"
                                ")<SOM/>";
// Its first two lines repeat the last two text lines of page 1, which gives the join test an
// overlap to remove.
const char* const kDebugPage2 = "   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN\n"
                                "   OPEN CX  465  V  27DEC TPEHKG  1545 OK VLOWHK            1\n"
                                "   OPEN CX  402  V  03JAN HKGTPE  1605 OK VLOWHK            2\n"
                                " \n"
                                "FARE TWD     8900 TAX      500TW TAX     1000YR TAX     1080XT\n"
                                "TOTAL TWD    11480";

} // namespace

// Builds the worksheet top to bottom in one vertical layout: the ticket row, segment grid, copy
// boxes, taxes beside amounts, fare calculation, hidden tax panel, buttons and activity bar. The
// signals are wired last. Every control gets an object name, because captions and findChild
// lookups, such as those in ShowFigureProblem, go by these names.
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
    // Passenger and ticket number are shown but cannot be edited or focused.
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
    // Each pair is a field name and its size. The _O fields keep the original values beside the
    // ones the agent edits. Only isSel through NO get grid columns.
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
    // The fourth value is false for X and the columns built by editable, and true for isSel,
    // Segment and NO.
    TExGridColumn x{QStringLiteral("X"), {}, 18, false};
    x.Alignment = Qt::AlignCenter;
    x.UpperCase = true;
    const auto editable = [](const char* name, int width) {
        TExGridColumn column{QLatin1String(name), {}, width, false};
        column.UpperCase = true;
        return column;
    };
    // Column order here is display order; the NO column is last and stretches to the grid's edge.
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
    // The grid takes stretch 2 against the middle block's 3, so extra height is shared in that
    // ratio.
    outer->addWidget(gdSegment, 2);

    auto* copies = new QHBoxLayout;
    cbSelect = Check(this, "cbSelect", "Select All");
    // Select All starts checked and disabled, so the agent cannot change it until code enables it.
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
    // Each label goes in row 0 and its grid in row 1, in column i; the PFC and ZP flags span all
    // three columns in row 2.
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
    // The four tax boxes start disabled.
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
    // These fields are filled by the program; SetEditable greys them and takes them out of the Tab
    // order.
    for (QLineEdit* e : {edOldFareCur, edFarePaid, edOldEqvCur, edOldEqvFare, edColl, edRefund,
                         edTotalRefoundTax, edFOP, edAddColl, edAddTax, edTotal})
        SetEditable(e, false);
    // Amounts are right-aligned so their digits line up.
    for (QLineEdit* e : {edFarePaid, edOldEqvFare, edColl, edRefund, edNewFare, edEqvFare,
                         edTotalRefoundTax, edFee, edAddColl, edAddTax, edTotal})
        e->setAlignment(Qt::AlignRight);
    int row = 0;
    // The label goes in column 0. With two fields, the currency takes column 1 and the amount
    // column 2; a single field goes straight to column 2, so every amount lines up in one column.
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
    // The customer line spans all three columns under Total, and the FOP field spans columns 1 and
    // 2 below it.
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
    // A hidden plain-text copy of the fare calculation.
    edFC_BAK = new QPlainTextEdit(this);
    edFC_BAK->setObjectName(QStringLiteral("edFC_BAK"));
    edFC_BAK->setVisible(false);
    // Starts at "0" before any fare calculation is typed.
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
    // After the title row, pairs are laid five to a row: pair i goes to row 1 + (i - 1) / 5, and
    // its value and code take columns 2 × ((i - 1) % 5) and the one after. Pair 7 therefore lands
    // in row 2, columns 2 and 3.
    for (int i = 1; i <= kTaxPanelPairs; ++i) {
        QLineEdit* value = Edit(PnTaxs, "", 64, false, 6);
        value->setObjectName(QStringLiteral("edTax%1").arg(i));
        QLineEdit* code = Edit(PnTaxs, "", 30, false, 2);
        code->setObjectName(QStringLiteral("edTaxCode%1").arg(i));
        SetEditable(value, false);
        SetEditable(code, false);
        value->setAlignment(Qt::AlignRight);
        // edTax and edTaxCode hold pair i at index i - 1.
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
    // The estimation remark starts hidden.
    lbHSRemark->setVisible(false);
    BtnExpand = Button(this, "BtnExpand", "P&D Taxes");
    BtnDebug = Button(this, "BtnDebug", "Debug");
    BtnOk1 = Button(this, "BtnOk1", "&Issue(One)");
    BtnOk2 = Button(this, "BtnOk2", "Issue(&ALL)");
    BtnCancel = Button(this, "BtnCancel", "&Cancel");
    // The two debug pages are held in hidden text boxes for the Debug button.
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
    // The worksheet's own bar is registered with the desk, in the same way as in the confirmation
    // view.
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
    // edFee is in both lists, so a fee change runs edNewFareChange first and then
    // ShowCustomerBalance, in connection order.
    for (QLineEdit* e : {edColl, edRefund, edAddTax, edTotalRefoundTax, edFee, edTotal})
        connect(e, &QLineEdit::textChanged, this, &TFmExchange::ShowCustomerBalance);
    connect(gdNewTax, &TaxGrid::CellEdited, this, &TFmExchange::gdNewTaxCellChange);
    connect(gdRefoundTax, &TaxGrid::CellEdited, this, &TFmExchange::gdRefoundTaxCellChange);
    connect(edFC, &QPlainTextEdit::textChanged, this, &TFmExchange::edFCKeyUp);
    connect(BtnExpand, &QPushButton::clicked, this, &TFmExchange::BtnExpandClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFmExchange::BtnCloseClick);
    connect(BtnDebug, &QPushButton::clicked, this, &TFmExchange::BtnDebugClick);
    // Both issue buttons call the same handler, and the button passed tells one passenger from
    // all.
    connect(BtnOk1, &QPushButton::clicked, this, [this] { BtnOk1Click(BtnOk1); });
    connect(BtnOk2, &QPushButton::clicked, this, [this] { BtnOk1Click(BtnOk2); });
    // Cancel ends the worksheet as rejected, with no question asked.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A read-only field also gets no focus, so Tab skips it, and its grey background marks it as not
// editable.
void TFmExchange::SetEditable(QLineEdit* edit, bool editable) {
    edit->setReadOnly(!editable);
    edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : kGrey);
    edit->setPalette(palette);
}
