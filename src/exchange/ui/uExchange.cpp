// The worksheet: the old ticket and the chosen fare read into it, the figures following the
// agent's changes, the segment table. Its layout and its filing are in uExchangeLayout.cpp and
// uExchangeFiling.cpp.
#include "exchange/ui/uExchange.h"

#include "core/Amount.h"
#include "core/ScreenText.h"
#include "exchange/FiledFareReader.h"
#include "exchange/TaxComparison.h"
#include "exchange/TicketDisplayReader.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/WorksheetColumns.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

// Builds the layout only; the ticket and its fares are read when the dialog is first shown, in
// showEvent.
TFmExchange::TFmExchange(Desk& desk, ExchangeHandOver& handOver, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk), handOver_(handOver) {
    setObjectName(QStringLiteral("FmExchange"));
    setWindowTitle(QStringLiteral("ETicket Exchange"));
    BuildLayout();
    // The debug button comes with the "-d" switch.
    BtnDebug->setVisible(desk_.DebugSwitch());
}

TFmExchange::~TFmExchange() = default;

QString TFmExchange::Format() const {
    return desk_.Profile().AmountFormat;
}

void TFmExchange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show that the program asks for reads the ticket. A hide and show again would
    // otherwise append the original taxes to gdOriTax a second time. A spontaneous show, one the
    // window system sends on its own, is skipped.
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
    // The rate of exchange shows only for IsROE countries. BtnOk2 follows IsIssueAll unless this
    // is an estimate, when it keeps its state from the layout. With no tickets nothing is read and
    // the fields stay empty.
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
    // Taken after the ticket is read. ClearFiledFare puts this rate back each time a fare is
    // chosen.
    RoeAtOpen = edROE->text();
}

void TFmExchange::TicketUnread(const QString& display) {
    desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("MsgTicketUnread"))
                                    .arg(desk_.Selection().SelectedTicketNo) +
                                QStringLiteral("\r\n") + display);
}

void TFmExchange::ReadOriginalTicket() {
    // OpenWorksheet reads the ticket display and the filed fares together. The fields here are
    // filled from its result, and ticketRead_ records whether the display could be read.
    const OpenedWorksheet opened =
        OpenWorksheet(desk_.Conversation(), desk_.TicketView(), desk_.Selection().SelectedTicketNo,
                      edPassenger->text(), *this);
    const OriginalTicket& ticket = opened.ticket;
    ticketRead_ = opened.ticketRead;
    OriginalCurrency = ticket.originalCurrency;
    edFOP->setText(ticket.fop);
    handOver_.OriginalFop = edFOP->text();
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
    // Only an editable grid of original taxes is padded with empty rows, up to kTaxGridRows for
    // typing; padding never removes rows.
    if (!gdOriTax->ReadOnly())
        gdOriTax->PadTo(kTaxGridRows);
    // No fare has been read yet, so the flags compare the old taxes with whatever gdNewTax holds
    // now.
    UpdateTaxFlags();

    // clear() deletes the earlier actions the menu owns, and their connections go with them, so a
    // new read leaves no stale passenger choices.
    MenuPassenger->clear();
    const FiledFareList& fares = opened.fares;
    for (const QString& line : fares.logLines)
        desk_.LogLine(line);
    cbFare->clear();
    // The items and ItemValues stay in step: entry i holds fare i's number as its text and its
    // passenger number as its value, which cbFare->Value() reads back.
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
        // Each action is captured so that ChoosePassenger can read its caption and its tag.
        connect(action, &QAction::triggered, this, [this, action] { ChoosePassenger(action); });
    }

    // An IT or BT fare hides its amounts: the agent types them.
    ExchangeHandOver& handOver = handOver_;
    handOver.FarePaidIsText = FarePaidIsText(edFarePaid->text());
    // FarePaidText stays empty for a numeric fare. A text fare keeps its text for the hand-over
    // and opens the four old-fare edits; IsIT countries also open collection and refund.
    handOver.FarePaidText = handOver.FarePaidIsText ? edFarePaid->text() : QString();
    if (handOver.FarePaidIsText) {
        for (QLineEdit* e : {edOldFareCur, edFarePaid, edOldEqvCur, edOldEqvFare})
            SetEditable(e, true);
        if (desk_.Profile().IsIT) {
            SetEditable(edColl, true);
            SetEditable(edRefund, true);
        }
    }

    // With no filed fare the agent is warned. Where IsChgName allows it, the passenger menu opens
    // at once so that another passenger's fare can be chosen.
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
    // Stored first, because ReadFiledFare passes SelectedFareValue on to ReadChosenFare.
    handOver_.SelectedFareValue = cbFare->Value();
    ReadFiledFare();
}

void TFmExchange::BtnNameClick() {
    // The chosen item's action is triggered by the menu, and its handler reads that passenger's
    // fare; reading it again here would send every entry of the fare twice.
    desk_.Ask().ExecMenu(*MenuPassenger, BtnName->mapToGlobal(BtnName->rect().bottomLeft()));
}

void TFmExchange::ChoosePassenger(QAction* item) {
    const QString caption = item->text();
    // The combo is rebuilt to hold only this passenger's fare, with the action's tag as its value
    // in number form, and it is read at once.
    edPassenger->setText(::MenuPassenger(caption));
    cbFare->clear();
    cbFare->ItemValues().clear();
    cbFare->addItem(MenuFareNo(caption));
    cbFare->ItemValues().append(QString::number(item->data().toInt()));
    cbFare->setCurrentIndex(0);
    cbFareChange();
}

// Appends one row and posts it. Each column except isSel, Segment and NO is also written to its
// "_O" twin with the same value. A final-destination row gets only isSel, X and Segment.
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
    // Closing and reopening restarts the segment table before the next fare's rows are appended. A
    // failure is reported, and the fields below are cleared anyway.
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
    ExchangeHandOver& handOver = handOver_;
    const ChosenFare chosen = ReadChosenFare(
        desk_.Conversation(), fareNo, handOver.SelectedFareValue, desk_.Profile().CountryCurrency);
    // The modifiers are handed over whatever the outcome. fareRead_ drops to false and
    // ClearFiledFare runs before the outcome is checked, so a failed read leaves nothing of the
    // previous fare on screen.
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
    // A segment-table error is reported without stopping the read: the fare amounts and taxes
    // below are still filled in, and fareRead_ still becomes true.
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
    // With an equivalent fare, its two edits are opened, enabled and filled. Without one they are
    // only cleared, and their editable state is left as it was.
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
    // The amounts as read are kept apart from the edits, which the agent may retype.
    FiledNewFare = edNewFare->text();
    FiledEquivFare = edEqvFare->text();

    // What the new fare's taxes leave to collect, and what of the old ones is to be refunded.
    const TaxComparison compared = CompareTaxes(gdOriTax->Rows(), taxes.newTaxes, Format());
    for (const TaxItem& tax : compared.toCollect)
        gdNewTax->AddRow(tax.code, tax.amount);
    for (const TaxItem& tax : compared.refunds)
        gdRefoundTax->AddRow(tax.code, tax.amount);
    if (!compared.error.isEmpty())
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    compared.error);
    // A new-tax grid that fits the panel is padded to kTaxGridRows; a longer one is left as it is.
    // The refund grid is padded only where IsRefund holds; elsewhere it is emptied, so no tax is
    // refunded.
    if (gdNewTax->rowCount() <= kTaxPanelPairs)
        gdNewTax->PadTo(kTaxGridRows);
    if (desk_.Profile().IsRefund)
        gdRefoundTax->PadTo(kTaxGridRows);
    else
        gdRefoundTax->Clear();

    // The fare difference comes first: it writes edColl and edAddColl, and UpdateTaxTotals reads
    // edAddColl for the total.
    edNewFareChange();
    UpdateTaxTotals();
    UpdateTaxFlags();
}

// --- calculations ----------------------------------------------------------------------------

FareFields TFmExchange::Fares() const {
    // Brace order follows FareFields: old fare, old equivalent, new fare, new equivalent, each
    // with its currency before its amount.
    return {edOldFareCur->text(), edFarePaid->text(), edOldEqvCur->text(),  edOldEqvFare->text(),
            edNewFareCur->text(), edNewFare->text(),  edEqvFareCur->text(), edEqvFare->text()};
}

QString TFmExchange::CustomerBalance() const {
    try {
        return ::CustomerBalance(edColl->text(), edAddTax->text(), edRefund->text(),
                                 edTotalRefoundTax->text(), edFee->text(), Format());
    } catch (const AmountError&) {
        // An amount that cannot be read gives an empty balance, which ShowCustomerBalance treats
        // as nothing to show.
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
    // On an amount error the failure is only logged, and edRefund and edColl keep their earlier
    // values.
    try {
        const FareDifference difference = CompareFares(Fares(), Format());
        edRefund->setText(difference.refund);
        edColl->setText(difference.coll);
        // Every recomputation copies edColl into edAddColl, which replaces anything typed there.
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
    // The sums run in order, and an error stops the rest: a bad refunded-tax amount leaves all
    // three totals as they were.
    try {
        edTotalRefoundTax->setText(SumAmounts(gdRefoundTax->Amounts(), Format()));
        edAddTax->setText(SumAmounts(gdNewTax->Amounts(), Format()));
        edTotal->setText(TotalWithCollection(gdNewTax->Amounts(), edAddColl->text(), Format()));
    } catch (const AmountError& error) {
        desk_.LogLine(desk_.Conversation().kErrorPrefix + error.message());
    }
}

void TFmExchange::UpdateTaxFlags() {
    // Flags is kept for later use, and the four check boxes only mirror it.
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
    // A change to a refunded tax also reworks the fare difference. A change to a new tax updates
    // the flags instead.
    edNewFareChange();
}

// --- the segment table -------------------------------------------------------------------------

void TFmExchange::cbSelectClick() {
    if (!tbSegment->Active())
        return;
    try {
        tbSegment->First();
        while (!tbSegment->Eof()) {
            // Rows marked kNotSelectable are never touched, and neither are rows that Edit
            // refuses. The cursor ends on the first row.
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
        // The column is the box's object name without its first two characters: "cbFB" gives "FB".
        // The lambda reports whether the current row is unselectable.
        CopyColumnDown(*tbSegment, box->objectName().mid(2), box->isChecked(), [this] {
            return tbSegment->FieldByName(kIsSel).AsString() == kNotSelectable;
        });
    } catch (const DataSetError& error) {
        desk_.Ask().Error(this, error.Message());
    }
}

void TFmExchange::tbSegmentAfterScroll() {
    const int row = tbSegment->CurrentRow();
    // A segment containing "ARNK" makes the grid read-only while that row is current. With no
    // current row, row -1, the grid stays editable.
    const bool surface =
        row >= 0 && tbSegment->TextAt(row, kSegment).contains(QLatin1String("ARNK"));
    gdSegment->SetReadOnly(surface);
}

void TFmExchange::edFCKeyUp() {
    // Shows the fare calculation's length as FareCalcLength counts it, after each key.
    lbFCStatus->setText(QString::number(FareCalcLength(edFC->toPlainText())));
}

void TFmExchange::BtnExpandClick() {
    PnTaxs->setVisible(true);
}

void TFmExchange::BtnCloseClick() {
    PnTaxs->setVisible(false);
}

void TFmExchange::BtnDebugClick() {
    // The two debug memos are split into lines, joined by JoinPages, and shown as one message with
    // CRLF line breaks.
    const QStringList joined = JoinPages(MmDebug->toPlainText().split(QLatin1Char('\n')),
                                         MmDebug1->toPlainText().split(QLatin1Char('\n')));
    desk_.Ask().Information(this, joined.join(QStringLiteral("\r\n")));
}

namespace {

// A dialog built only for the texts of its design, never shown: no exchange runs, so it holds a
// hand-over of its own (a base, so that it is there before the dialog is built).
struct OwnHandOver {
    ExchangeHandOver handOver;
};
// OwnHandOver is listed as the first base, and bases are built in declaration order. So its
// hand-over exists before the Dialog constructor receives a reference to it.
template <class Dialog> class CaptionsOnly final : private OwnHandOver, public Dialog {
  public:
    explicit CaptionsOnly(Desk& desk) : Dialog(desk, OwnHandOver::handOver) {}
};

} // namespace

// Each template builds a dialog under its object name only for its texts. FmRefundEMD needs no
// hand-over, so it is made directly on the desk's dialog parent.
void AddExchangeCaptionTemplates(CaptionTemplates& templates) {
    templates.Add(QStringLiteral("FmExchange"),
                  [](Desk& desk) { return std::make_unique<CaptionsOnly<TFmExchange>>(desk); });
    templates.Add(QStringLiteral("FmExchageConfirm"), [](Desk& desk) {
        return std::make_unique<CaptionsOnly<TFmExchangeConfirm>>(desk);
    });
    templates.Add(QStringLiteral("FmExchageConfirmR"), [](Desk& desk) {
        return std::make_unique<CaptionsOnly<TFmExchangeResultView>>(desk);
    });
    templates.Add(QStringLiteral("FmRefundEMD"),
                  [](Desk& desk) { return std::make_unique<TFmRefundEMD>(desk.DialogParent()); });
}
