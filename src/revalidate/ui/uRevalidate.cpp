/*
 * Runs the revalidation dialog. On each show it reads the ticket view, asks the host for the
 * booking and loads one in-memory table row per coupon or conjunction marker, which the grid
 * edits. The table holds all of the dialog's row state: ticks, typed dates, the display's status
 * and the revalidated flag. TableRows turns it back into CouponRows for the check and the plan. OK
 * sends the planned entries one by one, writes each outcome into its row with MarkOutcome and
 * shows one summary. The hidden CouponStatus keeps the display's status, so greying, Select All
 * and the plan never see the outcome text.
 */
#include "revalidate/ui/uRevalidate.h"

#include "core/ScreenText.h"
#include "gui/CaptionTemplates.h"
#include "gui/Captions.h"
#include "gui/ColumnCopyDown.h"
#include "gui/Desk.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "gui/FormWidgets.h"
#include "gui/Prompts.h"
#include "revalidate/Revalidation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// These are field names of the coupon table. The grid's columns and the NVB/NVA boxes address the
// same fields: cbNVB's object name without its first two letters is "NVB".
const QString kIsSel = QStringLiteral("isSel");
const QString kSegmentNumber = QStringLiteral("SegmentNumber");
const QString kStatus = QStringLiteral("Status");
const QString kFlight = QStringLiteral("Flight");
const QString kCoupon = QStringLiteral("Coupon");
const QString kNvb = QStringLiteral("NVB");
const QString kNva = QStringLiteral("NVA");
const QString kSt = QStringLiteral("ST");
// Hidden: the coupon's status as the display printed it (the "Status" cell shows the outcome
// once the coupon was sent), and whether the host revalidated the coupon.
const QString kCouponStatus = QStringLiteral("CouponStatus");
const QString kRevalidated = QStringLiteral("Revalidated");

// A sent coupon's outcome in its "Status" cell (60 pixels wide), a text of the language file
// under these keys.
const QString kStatusRevalidated = QStringLiteral("StatusDone");
const QString kStatusFailed = QStringLiteral("StatusFailed");

// Screen text with its line ends as a text control keeps them.
QString MemoText(const QString& screenText) {
    // Only CR LF pairs change: "A\r\nB" becomes "A\nB", and a lone CR is left as it is.
    QString text = screenText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

TFmReValidate::TFmReValidate(Desk& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk) {
    setObjectName(QStringLiteral("FmReValidate"));
    setWindowTitle(QStringLiteral("ETicket Revalidate"));
    setFixedSize(690, 600);
    // These are the default outcome texts under the keys MarkOutcome reads back with FormText.
    AddFormText(this, kStatusRevalidated, QStringLiteral("DONE"));
    AddFormText(this, kStatusFailed, QStringLiteral("FAILED"));

    gbDetail = new QGroupBox(QStringLiteral("Ticket Details"), this);
    gbDetail->setObjectName(QStringLiteral("gbDetail"));

    lbSelect = new QLabel(QStringLiteral("Select Coupon(s) to revalidate."), gbDetail);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    QFont bold = lbSelect->font();
    bold.setBold(true);
    lbSelect->setFont(bold);
    cbSelect = new QCheckBox(QStringLiteral("Select All"), gbDetail);
    cbSelect->setObjectName(QStringLiteral("cbSelect"));
    cbNVB = new QCheckBox(QStringLiteral("NVB"), gbDetail);
    cbNVB->setObjectName(QStringLiteral("cbNVB"));
    cbNVA = new QCheckBox(QStringLiteral("NVA"), gbDetail);
    cbNVA->setObjectName(QStringLiteral("cbNVA"));

    // The coupon table: one row per coupon of the display and one per conjunction marker.
    tbSegment = new TExMemTable(this);
    tbSegment->setObjectName(QStringLiteral("tbSegment"));
    // Only the first seven fields become grid columns. NVB_O, NVA_O, ST, CouponStatus and
    // Revalidated stay in the table unseen.
    tbSegment->AddBooleanField(kIsSel);
    tbSegment->AddStringField(kSegmentNumber, 10);
    tbSegment->AddStringField(kStatus, 20);
    tbSegment->AddStringField(kFlight, 100);
    tbSegment->AddStringField(kCoupon, 10);
    tbSegment->AddStringField(kNvb, 7);
    tbSegment->AddStringField(kNva, 7);
    tbSegment->AddStringField(QStringLiteral("NVB_O"), 7, true);
    tbSegment->AddStringField(QStringLiteral("NVA_O"), 7);
    tbSegment->AddStringField(kSt, 2);
    tbSegment->AddStringField(kCouponStatus, 20);
    tbSegment->AddBooleanField(kRevalidated);
    // Edits of the current row go through tbSegmentBeforeEdit first. This keeps marker rows and
    // revalidated coupons read-only for the grid, Select All and MarkOutcome alike.
    tbSegment->SetBeforeEdit([this] { return tbSegmentBeforeEdit(); });

    gdSegment = new TExDBGrid(gbDetail);
    gdSegment->setObjectName(QStringLiteral("gdSegment"));
    gdSegment->SetDataSet(tbSegment);
    gdSegment->SetColumns({
        {kIsSel, QStringLiteral(" "), 25, false},
        {kSegmentNumber, QStringLiteral("Segment No"), 90, false},
        {kStatus, {}, 60, true},
        {kFlight, {}, 240, true},
        {kCoupon, {}, 60, true},
        // Dates go to the host in capitals ("12JAN"), whatever the agent types.
        {.FieldName = kNvb, .Title = {}, .Width = 62, .UpperCase = true},
        {.FieldName = kNva, .Title = {}, .Width = 62, .UpperCase = true},
    });
    gdSegment->SetCellColour(
        [this](int row, const QString& fieldName) { return gdSegmentCellColour(row, fieldName); });
    gdSegment->verticalHeader()->setDefaultSectionSize(22);
    gdSegment->SetRowNumberDigits(2); // a conjunction ticket reaches row 10
    gdSegment->horizontalHeader()->setStretchLastSection(false);

    LbPNR = new QLabel(QStringLiteral("PNR:"), this);
    LbPNR->setObjectName(QStringLiteral("LbPNR"));
    MmPNR = new QPlainTextEdit(this);
    MmPNR->setObjectName(QStringLiteral("MmPNR"));
    MmPNR->setReadOnly(true);
    MmPNR->setLineWrapMode(QPlainTextEdit::NoWrap);
    MmPNR->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmPNR->setFont(ScreenFont(13));

    lbDes = new QLabel(QStringLiteral("*OPEN or ARPT status  codes can be revalidated, any other "
                                      "status must be  changed by airline permit validation."),
                       this);
    lbDes->setObjectName(QStringLiteral("lbDes"));
    lbDes->setWordWrap(true);
    cbConfirm = new QCheckBox(
        QStringLiteral("I confirm that the plating carrier is allowed to revalidate."), this);
    cbConfirm->setObjectName(QStringLiteral("cbConfirm"));

    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter belongs to the grid (next cell); it must never send entries by itself.
    BtnOk->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    auto* choose = new QHBoxLayout;
    choose->addWidget(lbSelect, 1);
    choose->addWidget(cbSelect);
    choose->addSpacing(12);
    choose->addWidget(cbNVB);
    choose->addWidget(cbNVA);
    auto* detail = new QVBoxLayout(gbDetail);
    detail->addLayout(choose);
    detail->addWidget(gdSegment, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbConfirm, 1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(gbDetail, 3);
    outer->addWidget(LbPNR);
    outer->addWidget(MmPNR, 2);
    outer->addWidget(lbDes);
    outer->addLayout(buttons);

    connect(cbSelect, &QCheckBox::clicked, this, &TFmReValidate::cbSelectClick);
    connect(cbNVB, &QCheckBox::clicked, this, [this] { cbNVBClick(cbNVB); });
    connect(cbNVA, &QCheckBox::clicked, this, [this] { cbNVBClick(cbNVA); });
    connect(BtnOk, &QPushButton::clicked, this, &TFmReValidate::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmReValidate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (event->spontaneous())
        return;
    FormShow();
    // The agent starts at the first coupon's tick; with no coupon to revalidate, on Cancel.
    FocusFirst(tbSegment->RecordCount() > 0 ? static_cast<QWidget*>(gdSegment)
                                            : static_cast<QWidget*>(BtnCancel));
}

void TFmReValidate::ShowTableError(const QString& message) {
    desk_.Ask().Error(this, message);
}

void TFmReValidate::FormShow() {
    try {
        // Closing first drops the rows of an earlier showing, so each show reloads from the ticket
        // view and the host.
        tbSegment->Close();
        desk_.cbTicketsChange();
        const QString display = desk_.TicketView();
        if (!IsTicketDisplay(display))
            return; // the table stays closed: nothing to revalidate
        const QStringList displayLines = ResponseLines(display);
        // Reading the sheet costs a host entry ("*R"). Its answer fills the PNR memo and supplies
        // the segment number matched to each coupon.
        const RevalidationSheet sheet = ReadRevalidationSheet(desk_.Conversation(), displayLines);
        MmPNR->setPlainText(MemoText(CleanScreenText(sheet.booking)));
        // The title gains the ticket number as printed and the passenger name, both taken from the
        // display's first line.
        gbDetail->setTitle(DetailTitle(gbDetail->title(), displayLines.value(0)));
        tbSegment->Open();
        for (const CouponRow& row : sheet.rows)
            AppendRow(row);
        // The last coupon is written too, so that the grid's edits of it go through BeforeEdit
        // like those of every other row.
        tbSegment->Post();
        // The agent starts at the first coupon: the grid follows the table there, and shows the
        // top of the list.
        tbSegment->First();
        gdSegment->scrollToTop();
    } catch (const DataSetError& error) {
        ShowTableError(error.Message());
    }
}

void TFmReValidate::AppendRow(const CouponRow& row) {
    // Both flags start false, so a new row is unticked and editable unless it is a marker.
    tbSegment->Append();
    tbSegment->FieldByName(kIsSel).SetAsBoolean(false);
    tbSegment->FieldByName(kRevalidated).SetAsBoolean(false);
    tbSegment->FieldByName(kSegmentNumber).SetAsString(row.segmentNumber);
    // A marker row is posted at once and gets no status, flight or coupon. Its CouponStatus stays
    // empty, so it is greyed and Select All passes over it.
    if (IsConjunctionMarker(row.segmentNumber)) {
        tbSegment->Post();
        return;
    }
    // A coupon row is left in append state. The following Append, or the Post after the loop in
    // FormShow, writes it.
    tbSegment->FieldByName(kStatus).SetAsString(row.status);
    // Status and CouponStatus start equal. Only Status later takes the outcome text, while
    // CouponStatus keeps what the display printed.
    tbSegment->FieldByName(kCouponStatus).SetAsString(row.status);
    tbSegment->FieldByName(kFlight).SetAsString(row.flight);
    tbSegment->FieldByName(kCoupon).SetAsString(row.coupon);
    tbSegment->FieldByName(kSt).SetAsString(row.st);
}

// Returning false refuses the edit. This happens for a marker row (segment number starting with
// "__") and for a coupon already revalidated.
bool TFmReValidate::tbSegmentBeforeEdit() {
    return !IsConjunctionMarker(tbSegment->FieldByName(kSegmentNumber).AsString()) &&
           !tbSegment->FieldByName(kRevalidated).AsBoolean();
}

QColor TFmReValidate::gdSegmentCellColour(int row, const QString& fieldName) const {
    Q_UNUSED(fieldName); // the whole row takes one colour
    // A row keeps the default, invalid colour only while its display status is OPEN or ARPT and it
    // is not yet revalidated. TextAt gives the boolean as text, hence the compare with "True". A
    // marker, with its empty CouponStatus, is always grey.
    if (IsRevalidatableStatus(tbSegment->TextAt(row, kCouponStatus)) &&
        tbSegment->TextAt(row, kRevalidated) != QLatin1String("True"))
        return {};
    return QColor(kGreyRow);
}

void TFmReValidate::cbSelectClick() {
    try {
        // Rows follow the box as it now stands. Only rows with OPEN or ARPT display status whose
        // Edit succeeds are changed; all others keep their tick as it was. The walk leaves the
        // cursor past the last row.
        const bool ticked = cbSelect->isChecked();
        tbSegment->First();
        while (!tbSegment->Eof()) {
            if (IsRevalidatableStatus(tbSegment->FieldByName(kCouponStatus).AsString()) &&
                tbSegment->Edit()) {
                tbSegment->FieldByName(kIsSel).SetAsBoolean(ticked);
                tbSegment->Post();
            }
            tbSegment->Next();
        }
    } catch (const DataSetError& error) {
        ShowTableError(error.Message());
    }
}

void TFmReValidate::cbNVBClick(QCheckBox* box) {
    // With no ticket display the table was never opened, and the NVB/NVA boxes then do nothing.
    if (!tbSegment->Active())
        return;
    try {
        // Conjunction markers hold no dates.
        CopyColumnDown(*tbSegment, box->objectName().mid(2), box->isChecked(), [this] {
            return IsConjunctionMarker(tbSegment->FieldByName(kSegmentNumber).AsString());
        });
    } catch (const DataSetError& error) {
        ShowTableError(error.Message());
    }
}

// Walks from the first row to the end, so list index i is table row i. PlanRevalidation's row
// numbers and MarkOutcome's MoveTo rely on this. Status is read from CouponStatus, so a coupon
// shown as FAILED is still judged by its display status.
QList<CouponRow> TFmReValidate::TableRows() {
    QList<CouponRow> rows;
    tbSegment->First();
    while (!tbSegment->Eof()) {
        CouponRow row;
        row.isSel = tbSegment->FieldByName(kIsSel).AsBoolean();
        row.segmentNumber = tbSegment->FieldByName(kSegmentNumber).AsString();
        row.status = tbSegment->FieldByName(kCouponStatus).AsString();
        row.flight = tbSegment->FieldByName(kFlight).AsString();
        row.coupon = tbSegment->FieldByName(kCoupon).AsString();
        row.st = tbSegment->FieldByName(kSt).AsString();
        row.nvb = tbSegment->FieldByName(kNvb).AsString();
        row.nva = tbSegment->FieldByName(kNva).AsString();
        rows.append(row);
        tbSegment->Next();
    }
    return rows;
}

void TFmReValidate::BtnOkClick() {
    // Nothing is read or sent until the agent confirms the plating carrier's permission.
    if (!cbConfirm->isChecked()) {
        desk_.Ask().Information(this, desk_.MessageText(QStringLiteral("RevalidateIssue")));
        return;
    }
    try {
        const QList<CouponRow> rows = TableRows();
        // The check runs on all rows before any entry goes out. One ticked row without a segment
        // number stops every entry.
        switch (CheckRevalidation(rows)) {
        case RevalidationCheck::SegmentMissing:
            desk_.Ask().Error(
                this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                          desk_.MessageText(QStringLiteral("InputSegmentNo")) + QLatin1Char('\r'));
            return;
        case RevalidationCheck::NothingTicked:
            desk_.Ask().Information(this,
                                    desk_.MessageText(QStringLiteral("ConfirmSelectTickets")));
            return;
        case RevalidationCheck::Ready:
            break;
        }
        // One entry per ticked coupon; a refused coupon does not stop the others.
        const RevalidationJob job{desk_.Selection().RecordLocator,
                                  desk_.Selection().SelectedPassenger,
                                  desk_.Selection().SelectedTicketNo};
        QString summary;
        bool allRevalidated = true;
        for (const PlannedEntry& planned : PlanRevalidation(rows, job.selectedTicket)) {
            // Each entry is its own host round trip and its own work record job. The summary
            // collects every answer before one message shows them.
            const QString response = RevalidateCoupon(desk_.Conversation(), desk_.Work(), job,
                                                      rows[planned.row], planned.entry);
            summary += SummaryBlock(rows[planned.row], desk_.Profile().IsFlightInfo, response,
                                    desk_.MessageText(QStringLiteral("RevalidateOK")));
            const bool revalidated = IsRevalidated(response);
            if (!revalidated)
                allRevalidated = false;
            // MarkOutcome moves the table's cursor. The loop reads only the copied rows, never the
            // table.
            MarkOutcome(planned.row, revalidated);
        }
        desk_.Ask().Information(this, summary);
        // Example: three coupons ticked and one refused. The dialog stays open with that row
        // showing FAILED and still ticked, and the other two show DONE.
        if (allRevalidated)
            accept();
    } catch (const DataSetError& error) {
        ShowTableError(error.Message());
    }
}

void TFmReValidate::MarkOutcome(int row, bool revalidated) {
    // If Edit is refused for the row, the outcome is not written.
    tbSegment->MoveTo(row);
    if (!tbSegment->Edit())
        return;
    if (revalidated) {
        // Sent once and done: unticked, and read-only from now on (BeforeEdit refuses it), so
        // that OK once more sends only the coupons still ticked.
        tbSegment->FieldByName(kIsSel).SetAsBoolean(false);
        tbSegment->FieldByName(kStatus).SetAsString(FormText(this, kStatusRevalidated));
        tbSegment->FieldByName(kRevalidated).SetAsBoolean(true);
        anyRevalidated_ = true;
    } else {
        // A failed coupon keeps its tick and its typed dates, so the next OK sends it again.
        tbSegment->FieldByName(kStatus).SetAsString(FormText(this, kStatusFailed));
    }
    tbSegment->Post();
}

void AddRevalidateCaptionTemplates(CaptionTemplates& templates) {
    // Each call of the template makes a new dialog bound to that desk, parented under the desk's
    // dialog parent.
    templates.Add(QStringLiteral("FmReValidate"),
                  [](Desk& desk) { return std::make_unique<TFmReValidate>(desk); });
}
