#include "app/TicketNoDialog.h"

#include "gui/Captions.h"
#include "gui/Desk.h"
#include "gui/Prompts.h"
#include "gui/TicketNumberForm.h"
#include "host/TicketLoad.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The lookups take a ticket number of 13 digits or of 17.
constexpr int kMaxDigits = 17;

} // namespace

TicketNoDialog::TicketNoDialog(Desk& desk, QWidget* parent, const QString& formName,
                               const QString& prompt, NameRule nameRule)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk), nameRule_(nameRule) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("ETicket Number"));
    KeepDesignTitle(this);

    const TicketNumberForm form = BuildTicketNumberForm(*this, prompt, kMaxDigits);
    lbInput = form.lbInput;
    EdNo = form.EdNo;
    lbDes = form.lbDes;
    BtnOk = form.BtnOk;
    BtnCancel = form.BtnCancel;
    setFixedWidth(360);

    connect(BtnOk, &QPushButton::clicked, this, &TicketNoDialog::BtnOkClick);
    // Captioned in the agent's language each time it opens.
    desk.ApplyFormCaptions(this);
}

void TicketNoDialog::BtnOkClick() {
    const QString number = EdNo->text();
    if (!IsTicketNumberLength(number, kMaxDigits)) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                    desk_.MessageText(QStringLiteral("TkNoLengthError")));
        return;
    }
    const QString response = TicketDisplay(desk_.Conversation(), number);
    // The agent sees what the host answered, a ticket or not.
    desk_.ShowInTicketView(response);
    if (!response.startsWith(QLatin1String("TKT:"))) {
        // The view holds the host's answer now, no ticket: none stays chosen, so that the list
        // does not name a passenger whose ticket the view no longer shows.
        desk_.SelectTicket(-1);
        desk_.Selection().SelectedTicketNo.clear();
        desk_.Selection().SelectedPassenger.clear();
        desk_.ShowHostError(response);
        return;
    }
    // A ticket listed already is chosen where it stands, not listed a second time.
    desk_.SelectTicket(desk_.AddTicket(TicketEntryFromDisplay(response, nameRule_)));
    desk_.cbTicketsChange();
    accept();
}
