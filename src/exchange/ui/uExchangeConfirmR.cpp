/*
 * Shows the end of an exchange in a fixed-size dialog. On the first show, a half-second
 * single-shot timer runs the read of the host's exchange result. That read fills the panel's
 * screen fields and up to three forms of payment, with card numbers masked, and then the bold
 * outcome line. The outcome line joins the money line given through SetOutcome with the new ticket
 * found by the read, and either call redraws it. The summary buttons build HTML from the row given
 * through SetSummaryRow. OK and Escape both ask whether to close the program, and the dialog's
 * result carries the answer.
 */
#include "exchange/ui/uExchangeConfirmR.h"

#include "core/CardMask.h"
#include "core/ScreenText.h"
#include "exchange/ExchangeOutcome.h"
#include "exchange/ExchangeResultReading.h"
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

TFmExchangeResultView::TFmExchangeResultView(Desk& desk, ExchangeHandOver& handOver,
                                             QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), ExchangeScreenPanel(Use::ResultView),
      desk_(desk), handOver_(handOver) {
    setObjectName(QStringLiteral("FmExchageConfirmR"));
    setWindowTitle(QStringLiteral("Confirm Exchage View"));
    setFont(ScreenFont(12));
    setFixedSize(800, 430);
    // Started only from showEvent, so the first read runs 500 ms after the dialog first appears,
    // not while the constructor runs.
    FirstLoadTimer = new QTimer(this);
    FirstLoadTimer->setObjectName(QStringLiteral("Timer1"));
    FirstLoadTimer->setInterval(500);
    FirstLoadTimer->setSingleShot(true);
    connect(FirstLoadTimer, &QTimer::timeout, this, &TFmExchangeResultView::DeferredFirstLoad);

    BuildScreenPanel(this);

    Place(Label(this, "lbFOP", "Form of Payment:"), 8, 332, 150);
    const std::array<const char*, 3> fopEdits{"edFOP1", "edFOP2", "edFOP3"};
    for (int i = 0; i < 3; ++i)
        Place(edFOP[i] = Field(this, fopEdits[i]), 160 + 210 * i, 332, 200);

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
    // Neither summary button is auto-default, so giving one focus does not take Enter away from
    // OK.
    BtnSummaryPdf->setAutoDefault(false);
    BtnSummaryPrint = Button(this, "BtnSummaryPrint", "&Print Summary");
    BtnSummaryPrint->setGeometry(582, 396, 110, 26);
    BtnSummaryPrint->setAutoDefault(false);
    connect(BtnSummaryPdf, &QPushButton::clicked, this, &TFmExchangeResultView::BtnSummaryPdfClick);
    connect(BtnSummaryPrint, &QPushButton::clicked, this,
            &TFmExchangeResultView::BtnSummaryPrintClick);
    // Registers the bar with the desk so this dialog has its own activity bar while it talks to
    // the host.
    desk_.AttachActivityBar(PnHostActivity);
    BtnOK = Button(this, "BtnOK", "&OK");
    // OK is the default button and has first focus, so Enter leads to its question.
    BtnOK->setDefault(true);
    FocusFirst(BtnOK);
    BtnOK->setGeometry(700, 396, 90, 26);
    connect(BtnOK, &QPushButton::clicked, this, &TFmExchangeResultView::BtnOKClick);
}

TFmExchangeResultView::~TFmExchangeResultView() = default;

void TFmExchangeResultView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // shown_ keeps later show events, such as a restore after minimising, from starting the read
    // again.
    if (!shown_) {
        shown_ = true;
        FirstLoadTimer->start();
    }
}

void TFmExchangeResultView::DeferredFirstLoad() {
    // Stopping covers a direct call made while the timer is still pending, so the read cannot run
    // a second time from the timeout.
    FirstLoadTimer->stop();
    ReadExchangeScreen();
}

void TFmExchangeResultView::ReadExchangeScreen() {
    const ExchangeHandOver& handOver = handOver_;
    // The first field starts with the original form of payment. It keeps it when the money screen
    // is refused or gives no first payment.
    edFOP[0]->setText(MaskCardNumbers(handOver.OriginalFop));
    QStringList listed;
    // The desk's ticket numbers go to the reader together with the selected old ticket and
    // passenger.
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
    // When the exchange screen is refused, every field stays as it was. When only the money screen
    // is refused, the exchange fields are shown, but the payments and the outcome line are left
    // alone.
    if (result.outcome == ExchangeResult::Outcome::ScreenRefused) {
        desk_.ShowHostError(result.refusal);
        return;
    }
    ShowScreenFields(result.fields);

    if (result.outcome == ExchangeResult::Outcome::MoneyScreenRefused) {
        desk_.ShowHostError(result.refusal);
        return;
    }
    // Only payments the host gave overwrite a field. With two payments, the third field keeps what
    // it held.
    for (int i = 0; i < 3; ++i) {
        if (result.payments[i].present)
            edFOP[i]->setText(MaskCardNumbers(result.payments[i].fop));
    }
    // The new ticket and whether the ticket list was looked through both feed OutcomeText.
    newTicket_ = result.newTicket;
    ticketLooked_ = result.ticketLooked;
    ShowOutcome();
}

void TFmExchangeResultView::SetOutcome(const QString& moneyLine) {
    moneyLine_ = moneyLine;
    ShowOutcome();
}

QString TFmExchangeResultView::OutcomeText() const {
    // With no new ticket, the "unknown" message is used when the list was looked through and the
    // "pending" message when it was not.
    const QString ticket =
        newTicket_.isEmpty()
            ? desk_.MessageText(ticketLooked_ ? QStringLiteral("ExchangeNewTicketUnknown")
                                              : QStringLiteral("ExchangeNewTicketPending"))
            : newTicket_;
    // Collected and refunded fill currency, amount and ticket into three placeholders; even fills
    // only the ticket.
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
    // A copy is used, so the stored row keeps its own new ticket; the view's ticket fills in only
    // when the row has none.
    JobRow row = summaryRow_;
    if (row.newTicket.isEmpty())
        row.newTicket = newTicket_;
    return CustomerSummaryHtml(desk_, row, AgencyLine(desk_));
}

void TFmExchangeResultView::BtnSummaryPdfClick() {
    // Offers a file in the user's documents folder, named from the old ticket of the summary row.
    // An empty path means the agent cancelled, and nothing is written.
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
    // Prints only when the print dialog is accepted; the printer carries the choices made there.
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
