#pragma once

#include "exchange/ExchangeHandOver.h"
#include "exchange/ui/ExchangeScreenPanel.h"
#include "workrecord/WorkRecord.h"

#include <QDialog>
#include <QStringList>

#include <array>

class Desk;
class QLabel;
class QLineEdit;
class HostActivityBar;
class QPushButton;
class QTimer;

// "Confirm Exchage View": the end of a reissue. It shows the exchange as the host now holds it
// ("*EX…"), the paid taxes the confirmation submitted and, when an amount was collected, the
// forms of payment of the host's money screen ("*MR…"), all read-only. OK asks whether the
// program is to close: No keeps it running (the booking is reloaded), Yes ends it. Escape asks
// the same; only the title bar's close ends the view (and so the program) unasked.
class TFmExchangeResultView : public QDialog, public ExchangeScreenPanel {
    Q_OBJECT
  public:
    // The view's result when the agent answered Yes to closing the program.
    static constexpr int CloseProgramResult = 2;

    // `handOver` is the exchange's: what the worksheet hands on to the dialogs after it.
    TFmExchangeResultView(Desk& desk, ExchangeHandOver& handOver, QWidget* parent = nullptr);
    ExchangeHandOver& HandOver() { return handOver_; }
    ~TFmExchangeResultView() override;

    void DeferredFirstLoad();
    void ReadExchangeScreen();
    void BtnOKClick();

    // The host's collection or refund line of the confirmation, read for the outcome line.
    void SetOutcome(const QString& moneyLine);
    // The new ticket found in the booking's ticket list after the exchange; empty when none.
    QString NewTicket() const { return newTicket_; }
    // The outcome in one line: collected, refunded or even, the amount and currency, the new
    // ticket.
    QString OutcomeText() const;

    // The exchange as the work record holds it, for the customer's summary.
    void SetSummaryRow(const JobRow& row) { summaryRow_ = row; }
    // The customer's summary: the record's row with the new ticket this view found.
    QString SummaryHtml() const;
    // Asks where, and writes the customer's summary as a PDF; printed, through the print dialog.
    void BtnSummaryPdfClick();
    void BtnSummaryPrintClick();

    // Set by the main window: the confirmation answered an additional collection.
    bool AddCollectEntered = false;
    QTimer* FirstLoadTimer;

    // The exchange screen's fields are the panel's.
    std::array<QLineEdit*, 3> edFOP;
    QLabel* lbOutcome;
    QPushButton* BtnSummaryPdf;
    QPushButton* BtnSummaryPrint;
    QPushButton* BtnOK;
    // The running entry, the busy animation and its Cancel while the host answers.
    HostActivityBar* PnHostActivity;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowOutcome();

    Desk& desk_;
    ExchangeHandOver& handOver_;
    bool shown_ = false;
    QString moneyLine_;
    QString newTicket_;
    JobRow summaryRow_;
    bool ticketLooked_ = false;
};
