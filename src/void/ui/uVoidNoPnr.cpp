#include "void/ui/uVoidNoPnr.h"

#include "core/TicketEntry.h"
#include "gui/Desk.h"
#include "gui/Prompts.h"
#include "gui/TicketNumberForm.h"
#include "void/VoidTicket.h"
#include "void/ui/VoidJob.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The void by number takes a ticket number of 13 digits or of 14.
constexpr int kMaxDigits = 14;

} // namespace

TFmVoidNoPNR::TFmVoidNoPNR(Desk& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk) {
    setObjectName(QStringLiteral("FmVoidNoPNR"));
    setWindowTitle(QStringLiteral("ETicket Void"));
    setFixedSize(420, 170);

    const TicketNumberForm form =
        BuildTicketNumberForm(*this, QStringLiteral("Input E-Ticket Number to void."), kMaxDigits);
    lbInput = form.lbInput;
    EdNo = form.EdNo;
    lbDes = form.lbDes;
    BtnOk = form.BtnOk;
    BtnCancel = form.BtnCancel;

    connect(BtnOk, &QPushButton::clicked, this, &TFmVoidNoPNR::BtnOkClick);
}

void TFmVoidNoPNR::BtnOkClick() {
    // The number goes to the host as the field holds it (digits only); 13 or 14 are taken.
    const QString number = EdNo->text();
    if (!IsTicketNumberLength(number, kMaxDigits)) {
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                    desk_.MessageText(QStringLiteral("TkNoLengthError")));
        return;
    }
    // A void cannot be taken back: the question names the ticket and defaults to No.
    if (!desk_.Ask().AskYesNo(this,
                              desk_.MessageText(QStringLiteral("ConfirmDeleteTicket")) + kCrLf +
                                  QStringLiteral("Ticket Number: ") + number,
                              Prompts::DefaultButton::No))
        return;

    // The passenger is known when the ticket was looked up before.
    QString passenger;
    for (const TicketEntry& ticket : desk_.Tickets()) {
        if (ticket.number == number)
            passenger = ticket.name;
    }
    const QString response = VoidRecorded(desk_, JobKind::VoidByNumber, number, passenger);
    if (IsVoidConfirmed(response)) {
        anyVoided_ = true;
        // A ticket listed by a look-up is offered for a void no more.
        desk_.SetTicketStatus(number, kVoidStatus);
        desk_.Ask().Information(this, QStringLiteral("Ticket Number: ") + number + kCrLf +
                                          desk_.MessageText(QStringLiteral("VoidOK")));
        accept();
        return;
    }
    // Stays open: the agent may correct the number and try again.
    desk_.ShowHostError(QStringLiteral("Ticket Number: ") + number + kCrLf +
                        desk_.MessageText(QStringLiteral("VoidFail")) + kCrLf + kCrLf + response);
}
