#include "app/FlowLaunch.h"

#include "app/DeskSession.h"
#include "app/uExchangeTkNo.h"
#include "app/uRevalidateTkNo.h"
#include "exchange/ui/ExchangeChain.h"
#include "gui/Desk.h"
#include "gui/Prompts.h"
#include "revalidate/ui/uRevalidate.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QLineEdit>

#include <memory>

FlowLauncher::FlowLauncher(Desk& desk, DeskSession& session, QWidget* parent)
    : desk_(desk), session_(session), parent_(parent) {}

void FlowLauncher::LookUpTicket() {
    // The dialog adds the ticket to the list (or chooses it there) and shows it; its result
    // leads nowhere else. It reads as a look-up, not as the exchange's question.
    TFmTicketByNumber dialog(desk_, parent_, TFmTicketByNumber::Use::LookUp);
    desk_.Ask().ExecDialog(dialog);
}

void FlowLauncher::Void() {
    std::unique_ptr<QDialog> dialog;
    if (!session_.Selection().RecordLocator.isEmpty())
        dialog = std::make_unique<TFmVoid>(desk_, parent_);
    else
        dialog = std::make_unique<TFmVoidNoPNR>(desk_, parent_);
    desk_.ApplyFormCaptions(dialog.get());
    const bool accepted = desk_.Ask().ExecDialog(*dialog) == QDialog::Accepted;
    // Left with Cancel after some tickets were voided, the view is refreshed all the same: it
    // must never show a voided ticket as OPEN.
    auto* list = qobject_cast<TFmVoid*>(dialog.get());
    auto* byNumber = qobject_cast<TFmVoidNoPNR*>(dialog.get());
    const bool anyVoided = list ? list->AnyVoided() : byNumber && byNumber->AnyVoided();
    if (!accepted && !anyVoided)
        return;
    // With nothing listed (a ticket voided by number), the voided ticket itself is shown.
    if (byNumber && desk_.Tickets().isEmpty())
        desk_.ShowInTicketView(session_.TicketDisplay(byNumber->EdNo->text()));
    else
        desk_.cbTicketsChange();
}

void FlowLauncher::Revalidate(bool ticketChosen) {
    // A lookup the host refused leaves none chosen, as does an empty list.
    if (!ticketChosen) {
        TFmRevalidateTkNo lookup(desk_, parent_);
        if (desk_.Ask().ExecDialog(lookup) != QDialog::Accepted)
            return;
    }
    TFmReValidate dialog(desk_, parent_);
    desk_.ApplyFormCaptions(&dialog);
    // Left with Cancel after some coupons were revalidated, the view is refreshed all the same.
    if (desk_.Ask().ExecDialog(dialog) == QDialog::Accepted || dialog.AnyRevalidated())
        desk_.cbTicketsChange();
}

FlowLauncher::AfterExchange FlowLauncher::Exchange(bool ticketChosen) {
    if (!ticketChosen) {
        TFmTicketByNumber lookup(desk_, parent_);
        if (desk_.Ask().ExecDialog(lookup) != QDialog::Accepted)
            return AfterExchange::Stay;
    }
    ExchangeChain chain(desk_);
    switch (chain.Run()) {
    case ExchangeChain::Ending::Stopped:
        break;
    case ExchangeChain::Ending::Reload:
        return AfterExchange::Reload;
    case ExchangeChain::Ending::CloseProgram:
        return AfterExchange::CloseProgram;
    }
    return AfterExchange::Stay;
}
