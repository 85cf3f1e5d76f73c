#include "app/TicketNoDialog.h"

#include "app/Prompts.h"
#include "app/TicketNumberForm.h"
#include "app/uMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TicketNoDialog::TicketNoDialog(TFmMain& main, QWidget* parent, const QString& formName,
                               const QString& prompt, NameRule nameRule, Select select)
    : QDialog(parent), main_(main), nameRule_(nameRule), select_(select) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("ETicket Number"));

    const TicketNumberForm form = BuildTicketNumberForm(*this, prompt, 17);
    lbInput = form.lbInput;
    EdNo = form.EdNo;
    lbDes = form.lbDes;
    BtnOk = form.BtnOk;
    BtnCancel = form.BtnCancel;
    setFixedWidth(360);

    connect(BtnOk, &QPushButton::clicked, this, &TicketNoDialog::BtnOkClick);
}

void TicketNoDialog::BtnOkClick() {
    const QString number = EdNo->text();
    if (number.size() != 13 && number.size() != 17) {
        main_.Ask().Error(this, main_.MessageText(QStringLiteral("Error")) + QStringLiteral("->") +
                                    main_.MessageText(QStringLiteral("TkNoLengthError")));
        return;
    }
    const QString response = main_.HostEntry(QStringLiteral("*TE/") + number, true);
    // The agent sees what the host answered, a ticket or not.
    main_.ShowInTicketView(response);
    if (!response.startsWith(QLatin1String("TKT:"))) {
        main_.ShowHostError(response);
        return;
    }
    main_.AddTicket(TicketEntryFromDisplay(response, nameRule_));
    main_.cbTickets->setCurrentIndex(select_ == Select::First ? 0 : main_.cbTickets->count() - 1);
    main_.cbTicketsChange();
    accept();
}
