#include "exchange/ui/uExchangeConfirmR.h"

#include "core/CardMask.h"
#include "core/ScreenText.h"
#include "exchange/ExchangeOutcome.h"
#include "exchange/ExchangeResultReading.h"
#include "gui/Captions.h"
#include "gui/Desk.h"
#include "gui/FormWidgets.h"
#include "gui/HostActivityBar.h"
#include "gui/JobDocuments.h"
#include "gui/Prompts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int kRowHeight = 21;

// The view's tint behind its borderless fields.
const QColor kTint(0xF4, 0xF1, 0xE6);

void Place(QWidget* w, int x, int y, int width) {
    w->setGeometry(x, y, width, kRowHeight);
}

QLineEdit* ViewEdit(QWidget* parent, const char* name) {
    QLineEdit* edit = Edit(parent, name);
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; }").arg(kTint.name()));
    return edit;
}

// A label that shows what the host's screen holds, never a caption.
QLabel* ViewLabel(QWidget* parent, const char* name) {
    QLabel* label = Label(parent, name, "");
    KeepOutOfCaptions(label);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kTint);
    label->setPalette(palette);
    return label;
}

} // namespace

TFmExchangeResultView::TFmExchangeResultView(Desk& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk) {
    setObjectName(QStringLiteral("FmExchageConfirmR"));
    setWindowTitle(QStringLiteral("Confirm Exchage View"));
    setFont(ScreenFont(12));
    setFixedSize(800, 430);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFmExchangeResultView::DeferredFirstLoad);

    Place(Label(this, "lbNewFare", "New Fare:"), 8, 8, 90);
    Place(edNewFare = ViewEdit(this, "edNewFare"), 100, 8, 140);
    Place(Label(this, "lbEquivFare", "Equiv:"), 260, 8, 56);
    Place(edEquivFare = ViewEdit(this, "edEquivFare"), 318, 8, 140);
    Place(Label(this, "lbPSGR", "PSGR:"), 490, 8, 50);
    Place(lbPSGRList = ViewLabel(this, "lbPSGRList"), 542, 8, 60);
    Place(Label(this, "lbOrigTax", "Tax:"), 8, 34, 90);
    Place(lbOrigTaxList = ViewLabel(this, "lbOrigTaxList"), 100, 34, 690);

    Place(Label(this, "lbTicketExchange", "*Ticket Exchange:"), 8, 76, 150);
    Place(Label(this, "lbTicketNo1", "Ticket Number"), 160, 58, 120);
    Place(Label(this, "lbThru", "THRU"), 292, 58, 40);
    Place(Label(this, "lbTicketNo2", "Ticket Number"), 340, 58, 120);
    Place(Label(this, "lbNoCpns", "NO.CPNS"), 472, 58, 70);
    Place(edTicketNo1 = ViewEdit(this, "edTicketNo1"), 160, 76, 120);
    Place(edThru = ViewEdit(this, "edThru"), 292, 76, 36);
    Place(edTicketNo2 = ViewEdit(this, "edTicketNo2"), 340, 76, 120);
    Place(edNoCpns = ViewEdit(this, "edNoCpns"), 472, 76, 40);

    Place(Label(this, "lbCoupons", "COUPONS  FOR:"), 8, 104, 150);
    const std::array<const char*, 4> tktLabels{"lbTkt1", "lbTkt2", "lbTkt3", "lbTkt4"};
    const std::array<const char*, 4> tktTexts{"TKT1", "TKT2", "TKT3", "TKT4"};
    const std::array<const char*, 4> tktEdits{"edTkt1", "edTkt2", "edTkt3", "edTkt4"};
    for (int k = 0; k < 4; ++k) {
        Place(Label(this, tktLabels[k], tktTexts[k]), 160 + 110 * k, 104, 40);
        Place(edTkt[k] = ViewEdit(this, tktEdits[k]), 202 + 110 * k, 104, 56);
    }

    Place(Label(this, "lbPaidTaxes", "PD TAXES:"), 8, 132, 150);
    for (int slot = 0; slot < kPaidTaxSlots; ++slot) {
        const int x = 160 + 158 * (slot % 4);
        const int y = 132 + 24 * (slot / 4);
        const QByteArray number = QByteArray::number(slot + 1);
        Place(edTax[slot] = ViewEdit(this, QByteArray("edTax" + number).constData()), x, y, 80);
        edTax[slot]->setAlignment(Qt::AlignRight);
        // The "/" between amount and code is the screen's own mark, not a caption.
        QLabel* slash = Label(this, QByteArray("lbTaxSlash" + number).constData(), "/");
        KeepOutOfCaptions(slash);
        Place(slash, x + 84, y, 8);
        Place(edTaxCode[slot] = ViewEdit(this, QByteArray("edTaxCode" + number).constData()),
              x + 94, y, 32);
    }

    Place(Label(this, "lbTTL", "TTL Value:"), 8, 258, 90);
    Place(edTTL = ViewEdit(this, "edTTL"), 100, 258, 110);
    Place(Label(this, "lbBSR", "BSR:"), 230, 258, 40);
    Place(edBSR = ViewEdit(this, "edBSR"), 272, 258, 64);
    Place(Label(this, "lbOrigFop", "ORIG FOP:"), 356, 258, 80);
    Place(edFop = ViewEdit(this, "edFop"), 438, 258, 140);

    Place(Label(this, "lbOrigIssue", "*ORIG ISSUE:"), 8, 302, 110);
    Place(Label(this, "lbTicketNo", "Ticket Number"), 120, 284, 120);
    Place(Label(this, "lbOrgDes", "ORG/DES"), 250, 284, 70);
    Place(Label(this, "lbCity", "CITY"), 330, 284, 44);
    Place(Label(this, "lbDate", "DATE"), 384, 284, 70);
    Place(Label(this, "lbIATA", "IATA CODE"), 464, 284, 80);
    Place(edTicketNo = ViewEdit(this, "edTicketNo"), 120, 302, 120);
    Place(edOrgDes = ViewEdit(this, "edOrgDes"), 250, 302, 70);
    Place(edCity = ViewEdit(this, "edCity"), 330, 302, 44);
    Place(edDate = ViewEdit(this, "edDate"), 384, 302, 70);
    Place(edIATA = ViewEdit(this, "edIATA"), 464, 302, 80);

    Place(Label(this, "lbFOP", "Form of Payment:"), 8, 332, 150);
    const std::array<const char*, 3> fopEdits{"edFOP1", "edFOP2", "edFOP3"};
    for (int i = 0; i < 3; ++i)
        Place(edFOP[i] = ViewEdit(this, fopEdits[i]), 160 + 210 * i, 332, 200);

    // What the exchange did, in one line: the first thing the agent tells the customer.
    lbOutcome = new QLabel(this);
    lbOutcome->setObjectName(QStringLiteral("lbOutcome"));
    lbOutcome->setGeometry(8, 362, 782, 24);
    QFont bold = lbOutcome->font();
    bold.setBold(true);
    lbOutcome->setFont(bold);

    PnHostActivity = new HostActivityBar(this);
    PnHostActivity->setGeometry(8, 396, 380, 26);
    BtnSummaryPdf = Button(this, "BtnSummaryPdf", "Customer &Summary (PDF)");
    BtnSummaryPdf->setGeometry(396, 396, 180, 26);
    BtnSummaryPdf->setAutoDefault(false);
    BtnSummaryPrint = Button(this, "BtnSummaryPrint", "&Print Summary");
    BtnSummaryPrint->setGeometry(582, 396, 110, 26);
    BtnSummaryPrint->setAutoDefault(false);
    connect(BtnSummaryPdf, &QPushButton::clicked, this, &TFmExchangeResultView::BtnSummaryPdfClick);
    connect(BtnSummaryPrint, &QPushButton::clicked, this,
            &TFmExchangeResultView::BtnSummaryPrintClick);
    desk_.AttachActivityBar(PnHostActivity);
    BtnOK = Button(this, "BtnOK", "&OK");
    BtnOK->setDefault(true);
    FocusFirst(BtnOK);
    BtnOK->setGeometry(700, 396, 90, 26);
    connect(BtnOK, &QPushButton::clicked, this, &TFmExchangeResultView::BtnOKClick);
}

TFmExchangeResultView::~TFmExchangeResultView() = default;

void TFmExchangeResultView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        Timer1->start();
    }
}

void TFmExchangeResultView::DeferredFirstLoad() {
    Timer1->stop();
    ReadExchangeScreen();
}

void TFmExchangeResultView::ReadExchangeScreen() {
    const ExchangeHandOver& handOver = desk_.HandOver();
    edFOP[0]->setText(MaskCardNumbers(handOver.OriginalFop));
    QStringList listed;
    for (const TicketEntry& ticket : desk_.Tickets())
        listed << ticket.number;
    const DeskSelection& selection = desk_.Selection();
    const ExchangeResult result =
        ReadExchangeResultFromHost(desk_.Conversation(), {.fareNo = handOver.ExchangeFareNo,
                                                          .passengerNo = handOver.SelectedFareValue,
                                                          .addCollectEntered = AddCollectEntered,
                                                          .oldTicket = selection.SelectedTicketNo,
                                                          .passenger = selection.SelectedPassenger,
                                                          .listedTickets = listed});
    if (result.outcome == ExchangeResult::Outcome::ScreenRefused) {
        desk_.ShowHostError(result.refusal);
        return;
    }
    const ExchangeScreenFields& f = result.fields;
    lbPSGRList->setText(f.psgr);
    // Currency "/" amount; "/" alone when the screen holds none.
    edNewFare->setText(f.newFareCode + u'/' + f.newFare);
    edEquivFare->setText(f.equivFareCode + u'/' + f.equivFare);
    lbOrigTaxList->setText(f.newTaxLine);
    edTicketNo1->setText(f.ticketNo1);
    edThru->setText(f.thru);
    edTicketNo2->setText(f.ticketNo2);
    edNoCpns->setText(f.noCpns);
    for (int k = 0; k < 4; ++k)
        edTkt[k]->setText(f.coupons[k]);
    edTTL->setText(f.ttl);
    edBSR->setText(f.bsr);
    edFop->setText(f.fop);
    edTicketNo->setText(f.ticketNo);
    edOrgDes->setText(f.orgDes);
    edCity->setText(f.city);
    edDate->setText(f.date);
    edIATA->setText(f.iata);

    if (result.outcome == ExchangeResult::Outcome::MoneyScreenRefused) {
        desk_.ShowHostError(result.refusal);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (result.payments[i].present)
            edFOP[i]->setText(MaskCardNumbers(result.payments[i].fop));
    }
    newTicket_ = result.newTicket;
    ticketLooked_ = result.ticketLooked;
    ShowOutcome();
}

void TFmExchangeResultView::SetOutcome(const QString& moneyLine) {
    moneyLine_ = moneyLine;
    ShowOutcome();
}

QString TFmExchangeResultView::OutcomeText() const {
    const QString ticket =
        newTicket_.isEmpty()
            ? desk_.MessageText(ticketLooked_ ? QStringLiteral("ExchangeNewTicketUnknown")
                                              : QStringLiteral("ExchangeNewTicketPending"))
            : newTicket_;
    const ExchangeMoney money = ReadExchangeMoney(moneyLine_);
    switch (money.kind) {
    case ExchangeMoney::Kind::Collected:
        return desk_.MessageText(QStringLiteral("ExchangeCollected"))
            .arg(money.currency, money.amount, ticket);
    case ExchangeMoney::Kind::Refunded:
        return desk_.MessageText(QStringLiteral("ExchangeRefunded"))
            .arg(money.currency, money.amount, ticket);
    case ExchangeMoney::Kind::Even:
        return desk_.MessageText(QStringLiteral("ExchangeEven")).arg(ticket);
    case ExchangeMoney::Kind::Unread:
        break;
    }
    // A line the program cannot read is shown as the host gave it.
    return MaskCardNumbers(moneyLine_) + QStringLiteral(" - ") + ticket;
}

QString TFmExchangeResultView::SummaryHtml() const {
    JobRow row = summaryRow_;
    if (row.newTicket.isEmpty())
        row.newTicket = newTicket_;
    return CustomerSummaryHtml(desk_, row, AgencyLine(desk_));
}

void TFmExchangeResultView::BtnSummaryPdfClick() {
    const QString path = desk_.Ask().SaveFileName(
        this, windowTitle(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
            QStringLiteral("/farovia-exchange-") + summaryRow_.ticket + QStringLiteral(".pdf"),
        QStringLiteral("PDF (*.pdf)"));
    QString error;
    if (!path.isEmpty() && !WritePdf(SummaryHtml(), path, false, &error))
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error);
}

void TFmExchangeResultView::BtnSummaryPrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (desk_.Ask().ExecDialog(dialog) == QDialog::Accepted)
        PrintHtml(SummaryHtml(), printer);
}

void TFmExchangeResultView::ShowOutcome() {
    lbOutcome->setText(OutcomeText());
}

void TFmExchangeResultView::keyPressEvent(QKeyEvent* event) {
    // The view has no Cancel: a dialog's Escape would end it as the title bar's close does, and
    // that ends the program. Escape is taken as the way out the view offers, its OK's question.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        BtnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmExchangeResultView::BtnOKClick() {
    // Yes closes the program as well: the view ends with No; No keeps it running with OK. No
    // is the default: the Enter that confirms the result must not close the program.
    const bool closeProgram = desk_.Ask().AskYesNo(
        this, desk_.MessageText(QStringLiteral("ExchangeOK")), Prompts::DefaultButton::No);
    done(closeProgram ? CloseProgramResult : QDialog::Accepted);
}
