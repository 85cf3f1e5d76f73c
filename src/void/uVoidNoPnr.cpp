/*
 * Voids one ticket whose number the agent types in, without a PNR. The form comes from
 * BuildTicketNumberForm, and OK checks the number's length, asks for confirmation, sends the
 * number through VoidTicket and reports the outcome.
 */
#include "void/uVoidNoPnr.h"

#include "app/Prompts.h"
#include "app/TicketNumberForm.h"
#include "app/uMain.h"
#include "void/VoidTicket.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TFmVoidNoPNR::TFmVoidNoPNR(TFmMain& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("FmVoidNoPNR"));
    setWindowTitle(QStringLiteral("ETicket Void"));
    setFixedSize(420, 170);

    const TicketNumberForm form =
        BuildTicketNumberForm(*this, QStringLiteral("Input E-Ticket Number to void."), 14);
    lbInput = form.lbInput;
    EdNo = form.EdNo;
    lbDes = form.lbDes;
    BtnOk = form.BtnOk;
    BtnCancel = form.BtnCancel;

    // Only OK is connected here; the form's other controls are used as BuildTicketNumberForm built
    // them.
    connect(BtnOk, &QPushButton::clicked, this, &TFmVoidNoPNR::BtnOkClick);
}

void TFmVoidNoPNR::BtnOkClick() {
    // The number goes to the host exactly as typed; 13 or 14 characters are taken.
    const QString number = EdNo->text();
    // Any other length, empty included, shows an error and sends nothing to the host.
    if (number.size() != 13 && number.size() != 14) {
        main_.Ask().Error(this, main_.MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                    main_.MessageText(QStringLiteral("TkNoLengthError")));
        return;
    }
    if (!main_.Ask().AskYesNo(this, main_.MessageText(QStringLiteral("ConfirmDeleteTicket"))))
        return;

    const QString response = VoidTicket(main_, number);
    if (IsVoidConfirmed(response)) {
        main_.Ask().Information(this, QStringLiteral("Ticket Number: ") + number + kCrLf +
                                          main_.MessageText(QStringLiteral("VoidOK")));
        accept();
        return;
    }
    // Stays open: the agent may correct the number and try again.
    main_.ShowHostError(QStringLiteral("Ticket Number: ") + number + kCrLf +
                        main_.MessageText(QStringLiteral("VoidFail")) + kCrLf + kCrLf + response);
}
