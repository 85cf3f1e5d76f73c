// The worksheet's filing: the checks before anything is sent, then the filing service, and what
// the confirmation is handed.
#include "exchange/ui/uExchange.h"

#include "core/Amount.h"
#include "core/ScreenText.h"
#include "exchange/WorksheetFiling.h"
#include "exchange/ui/TaxGrid.h"
#include "gui/Desk.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "gui/Prompts.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

// --- issuing ---------------------------------------------------------------------------------

FilingInput TFmExchange::FilingState(bool allPassengers) const {
    // Copies every value the filing needs into one FilingInput, so the checks and the plan run
    // without the widgets. Each segment row is read field by field.
    FilingInput in;
    for (int row = 0; row < tbSegment->RecordCount(); ++row) {
        const auto text = [&](const char* field) {
            return tbSegment->TextAt(row, QLatin1String(field));
        };
        // Aggregate initialisation fills the segment's members in declaration order, so this list
        // must keep their order: the current values first, then the _O originals.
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
    in.farePaidIsText = handOver_.FarePaidIsText;
    in.oldEqvCurrency = edOldEqvCur->text();
    in.oldEqvFare = edOldEqvFare->text();
    // A hidden fee field files no fee, whatever text it holds.
    in.fee = edFee->isVisibleTo(this) ? edFee->text() : QString();
    in.originalTaxes = gdOriTax->Rows();
    in.refundTaxes = gdRefoundTax->Rows();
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

// Ready shows nothing. The three message cases also move focus to the field the agent must
// correct.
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
        // The field is looked up through its label by object name. With no label found, the object
        // name itself is shown. For example, field gdNewTax with a first argument YQ is named "New
        // Tax YQ", and the second argument fills the second placeholder.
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
    // Focus goes to the widget whose object name the problem gives, if there is one.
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
    // The guard clears issuing_ on every way out, returns and exceptions alike, so a failed
    // attempt does not block the next click.
    issuing_ = true;
    const auto done = qScopeGuard([this] { issuing_ = false; });

    // Nothing is filed from a screen that was not read whole.
    if (!ScreensRead())
        return;
    // BtnOk2 files for all passengers, and BtnOk1 for one.
    const FilingInput in = FilingState(sender == BtnOk2);
    const FilingCheck check = CheckFiling(in);
    if (check != FilingCheck::Ready) {
        ShowFilingCheck(check);
        return;
    }
    // Reached with no fare chosen, since ScreensRead lets that through; nothing is filed and
    // nothing more is shown.
    if (!fareRead_)
        return;
    // Nor from figures the host would take for something else.
    if (const FigureProblem problem = CheckFigures(in); !problem.key.isEmpty()) {
        ShowFigureProblem(problem);
        return;
    }
    QList<FilingEntry> plan;
    // PlanFiling throws AmountError on an unreadable amount. The error is shown and no host entry
    // is sent.
    try {
        plan = PlanFiling(in);
    } catch (const AmountError& error) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error.message());
        return;
    }

    ExchangeHandOver& handOver = handOver_;
    // The callback runs during the filing at each milestone, so the hand-over and the step signal
    // follow the host's progress.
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
    // Only Saved goes on to fill the hand-over and accept the dialog.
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
    // The fare number and original form of payment are handed on only after the booking is saved.
    handOver.ExchangeFareNo = cbFare->currentText();
    handOver.OriginalFop = edFOP->text();
    emit StepDone(JobStep::kFareSaved);
    try {
        // If the total cannot be computed, the error is shown and the dialog is still accepted,
        // with TotalValue left as it was.
        handOver.TotalValue =
            TotalValue(Fares(), edTotalRefoundTax->text(), edFee->text(), Format());
    } catch (const AmountError& error) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error.message());
    }
    accept();
}
