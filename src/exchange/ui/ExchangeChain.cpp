/*
 * Runs one exchange as three modal dialogs in a row (the worksheet, the confirmation, the result
 * view), each built, prepared and executed inside its own scope so it is gone before the next one
 * opens. A RecordedJob row is begun before the worksheet shows and refreshed at each StepDone a
 * dialog emits, with the figures read off that dialog at that moment. Whichever dialog stops the
 * chain sets the row's outcome: done, refused with the host's first answer line, or cancelled. The
 * worksheet's tax grids end up in taxes_, which fill the confirmation's slots, and the
 * confirmation's flag, paid taxes and money line go on to the result view.
 */
#include "exchange/ui/ExchangeChain.h"

#include "core/CardMask.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/uExchange.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "gui/Desk.h"
#include "gui/ExStdCtrls.h"
#include "gui/FormWidgets.h"
#include "gui/Prompts.h"
#include "workrecord/WorkRecorder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ExchangeChain::ExchangeChain(Desk& desk) : desk_(desk) {}

// In estimate-only mode the agreement box and both OK buttons are hidden and the remark is shown;
// then the country profile switches the refund-tax controls and the fee on or off, and decides the
// original-tax grid's read-only state.
void ExchangeChain::PrepareWorksheet(TFmExchange& w) const {
    // A booking with a segment the host holds only for an estimate cannot be reissued: the
    // worksheet can be looked at, not issued.
    if (desk_.Selection().EstimateOnly) {
        w.cbAgree->setVisible(false);
        w.BtnOk1->setVisible(false);
        w.BtnOk2->setVisible(false);
        w.lbHSRemark->setVisible(true);
    }
    desk_.ApplyFormCaptions(&w);
    const CountryProfile& profile = desk_.Profile();
    for (QWidget* refund : std::initializer_list<QWidget*>{
             w.lbRefoundTax, w.gdRefoundTax, w.lbTotalRefoundTax, w.edTotalRefoundTax})
        refund->setVisible(profile.IsRefund);
    w.lbFee->setVisible(profile.IsAdminFee);
    w.edFee->setVisible(profile.IsAdminFee);
    w.gdOriTax->SetReadOnly(profile.IsModOriTax);
}

// Every row of both grids is passed as it stands, empty rows included, in row order; BuildTaxList
// alone decides how they combine and fills the error that Run reports.
TaxList ExchangeChain::TaxesOf(const TFmExchange& w, const QString& amountFormat) {
    QList<TaxItem> original;
    for (int row = 0; row < w.gdOriTax->rowCount(); ++row)
        original.append({w.gdOriTax->Code(row), w.gdOriTax->Amount(row)});
    QList<TaxItem> refunds;
    for (int row = 0; row < w.gdRefoundTax->rowCount(); ++row)
        refunds.append({w.gdRefoundTax->Code(row), w.gdRefoundTax->Amount(row)});
    return BuildTaxList(original, refunds, amountFormat);
}

void ExchangeChain::PrepareConfirmation(TFmExchangeConfirm& c) const {
    desk_.ApplyFormCaptions(&c);
    SetEditable(c.edTTL, desk_.Profile().IsModTTL);
    int slot = 0;
    // Entries fill the slots in list order, and a skipped entry takes no slot: A "10", B "0", C
    // "5" gives slot 1 A and slot 2 C. The test is a string comparison, so "0.00" still takes a
    // slot. Slots past the last entry are not touched.
    for (const TaxEntry& tax : taxes_.entries) {
        if (slot == kPaidTaxSlots)
            break;
        if (tax.value == QLatin1String("0"))
            continue;
        c.edTax[slot]->setText(tax.value);
        c.edTaxCode[slot]->setText(tax.code);
        ++slot;
    }
}

void ExchangeChain::PrepareResultView(TFmExchangeResultView& view, bool addCollectEntered,
                                      const PaidTaxes& taxes) const {
    desk_.ApplyFormCaptions(&view);
    view.AddCollectEntered = addCollectEntered;
    view.ShowTaxes(taxes);
}

namespace {

// "CODE amount" of each filled row, joined by "; ".
QString CodesOf(const TaxGrid* grid) {
    // A row counts when either cell is filled; trimming drops the space of a half row, so an
    // amount-only row gives "12.00" and a code-only row "YQ".
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (!grid->Code(row).isEmpty() || !grid->Amount(row).isEmpty())
            rows << QString(grid->Code(row) + QLatin1Char(' ') + grid->Amount(row)).trimmed();
    }
    return rows.join(QStringLiteral("; "));
}

} // namespace

ExchangeFigures ExchangeChain::FiguresOf(const TFmExchange& w) {
    ExchangeFigures f;
    // The old side uses the equivalent fare when its currency is filled. The new fare is the one
    // of the two new edits whose currency matches: old "USD", new fare "EUR" and equivalent "USD"
    // takes edEqvFare. When neither matches, newFare is left unset.
    const bool equivalent = !w.edOldEqvCur->text().isEmpty();
    f.currency = equivalent ? w.edOldEqvCur->text() : w.edOldFareCur->text();
    f.oldFare = equivalent ? w.edOldEqvFare->text() : w.edFarePaid->text();
    if (f.currency == w.edNewFareCur->text())
        f.newFare = w.edNewFare->text();
    else if (f.currency == w.edEqvFareCur->text())
        f.newFare = w.edEqvFare->text();
    f.collected = w.edColl->text();
    f.refunded = w.edRefund->text();
    f.taxesCollected = w.edAddTax->text();
    f.taxesRefunded = w.edTotalRefoundTax->text();
    f.taxCodesCollected = CodesOf(w.gdNewTax);
    f.taxCodesRefunded = CodesOf(w.gdRefoundTax);
    f.fee = w.edFee->text();
    f.total = w.CustomerBalance();
    f.formsOfPayment = MaskCardNumbers(w.edFOP->text());
    f.filedFare = w.cbFare->currentText();
    return f;
}

QString ExchangeChain::PaymentsOf(const TFmExchangeConfirm& c) {
    QStringList payments;
    // Empty payment edits are skipped, so three edits with only the second filled give just that
    // one, masked.
    for (const QLineEdit* fop : {c.edFOP1, c.edFOP2, c.edFOP3}) {
        if (!fop->text().isEmpty())
            payments << MaskCardNumbers(fop->text());
    }
    return payments.join(QStringLiteral("; "));
}

ExchangeChain::Ending ExchangeChain::Run() {
    // Reset so that a run does not carry the previous run's taxes or error.
    taxes_ = {};
    int result = QDialog::Rejected;
    const bool estimate = desk_.Selection().EstimateOnly;
    RecordedJob job(desk_.Work(), estimate ? JobKind::ExchangeEstimate : JobKind::Exchange);
    JobRow& row = job.Row();
    row.recordLocator = desk_.Selection().RecordLocator;
    row.passenger = desk_.Selection().SelectedPassenger;
    row.ticket = desk_.Selection().SelectedTicketNo;
    // The row is written before any dialog shows, so even a worksheet closed at once leaves a
    // started row.
    job.Begin();
    const QString amountFormat = desk_.Profile().AmountFormat;
    bool fareRead = false;
    {
        TFmExchange worksheet(desk_, handOver_);
        PrepareWorksheet(worksheet);
        // The connection's context is the worksheet itself, so the lambda's references to
        // worksheet, row and job are only used while the block lives.
        QObject::connect(&worksheet, &TFmExchange::StepDone, &worksheet, [&](const QString& step) {
            row.figures = FiguresOf(worksheet);
            job.Step(step);
        });
        result = desk_.Ask().ExecDialog(worksheet);
        // Read after the dialog closed but before it is destroyed at the end of the block.
        taxes_ = TaxesOf(worksheet, amountFormat);
        // A fare counts as read only when a filed fare is picked and the new-fare edit holds
        // something.
        fareRead = worksheet.cbFare->currentIndex() >= 0 && !worksheet.edNewFare->text().isEmpty();
        // What the agent saw last, also of a worksheet that filed nothing.
        if (fareRead || row.step != JobStep::kStarted)
            row.figures = FiguresOf(worksheet);
        // An estimate that read a fare counts as done even without OK. Otherwise a refusal the
        // worksheet last showed wins over a plain cancel.
        if (result != QDialog::Accepted) {
            if (estimate && fareRead)
                job.End(JobOutcome::Done);
            else if (!worksheet.LastRefusal().isEmpty())
                job.End(JobOutcome::Refused, FirstHostLine(worksheet.LastRefusal()));
            else
                job.End(JobOutcome::Cancelled);
        }
    }
    // Checked before the result, so the tax error box appears even after a cancelled worksheet.
    if (!taxes_.error.isEmpty())
        desk_.Ask().Error(desk_.DialogParent(), QStringLiteral("Error(Original Taxes): ") +
                                                    taxes_.error + QLatin1Char('\r') +
                                                    TaxListText(taxes_.entries));
    if (result != QDialog::Accepted)
        return Ending::Stopped;

    bool addCollectEntered = false;
    PaidTaxes taxes;
    QString moneyLine;
    {
        TFmExchangeConfirm confirmation(desk_, handOver_);
        PrepareConfirmation(confirmation);
        // The worksheet's forms of payment stay in the row unless the confirmation gave some; the
        // money line is always overwritten, masked.
        const auto takeConfirmation = [&] {
            const QString payments = PaymentsOf(confirmation);
            if (!payments.isEmpty())
                row.figures.formsOfPayment = payments;
            row.figures.hostMoneyLine = MaskCardNumbers(confirmation.MoneyLine());
        };
        QObject::connect(&confirmation, &TFmExchangeConfirm::StepDone, &confirmation,
                         [&](const QString& step) {
                             takeConfirmation();
                             job.Step(step);
                             // The row is ended here at once, so the Ended checks below skip it.
                             if (step == JobStep::kExchangeEnded)
                                 job.End(JobOutcome::Done);
                         });
        result = desk_.Ask().ExecDialog(confirmation);
        addCollectEntered = confirmation.AddCollectEntered;
        taxes = confirmation.Taxes();
        moneyLine = confirmation.MoneyLine();
        // Only a confirmation that closed without OK and before the transaction ended records
        // refused or cancelled.
        if (result != QDialog::Accepted && !job.Ended()) {
            takeConfirmation();
            if (!confirmation.LastRefusal().isEmpty())
                job.End(JobOutcome::Refused, FirstHostLine(confirmation.LastRefusal()));
            else
                job.End(JobOutcome::Cancelled);
        }
    }
    if (result != QDialog::Accepted) {
        // The worksheet filed its manual fare and ended the transaction: that stays in the
        // booking, and the next exchange would start from it.
        desk_.Ask().Warning(
            desk_.DialogParent(),
            desk_.MessageText(QStringLiteral("MsgFareLeftFiled"))
                .arg(handOver_.ExchangeFareNo, desk_.Selection().SelectedPassenger));
        return Ending::Stopped;
    }

    // Accepted only after the exchange's transaction ended; the row is done already.
    if (!job.Ended())
        job.End(JobOutcome::Done);
    // The new ticket is saved into the row only when the view reports one; Accepted reloads the
    // booking, any other close closes the program.
    TFmExchangeResultView view(desk_, handOver_);
    PrepareResultView(view, addCollectEntered, taxes);
    view.SetOutcome(moneyLine);
    view.SetSummaryRow(row);
    result = desk_.Ask().ExecDialog(view);
    if (!view.NewTicket().isEmpty()) {
        row.newTicket = view.NewTicket();
        job.Save();
    }
    return result == QDialog::Accepted ? Ending::Reload : Ending::CloseProgram;
}
