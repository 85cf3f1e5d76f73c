#include "app/TicketNoDialog.h"

#include "app/Prompts.h"
#include "app/uMain.h"
#include "host/ScreenText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TicketNoDialog::TicketNoDialog(TFmMain& main, QWidget* parent, const QString& formName,
                               const QString& prompt, NameRule nameRule, Select select)
    : QDialog(parent), main_(main), nameRule_(nameRule), select_(select) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("ETicket Number"));

    lbInput = new QLabel(prompt, this);
    lbInput->setObjectName(QStringLiteral("lbInput"));
    QFont bold = lbInput->font();
    bold.setBold(true);
    lbInput->setFont(bold);

    // Ticket numbers are digits only, so the field's upper-case setting never has a letter to
    // change; the validator keeps anything else out while the agent types.
    EdNo = new QLineEdit(this);
    EdNo->setObjectName(QStringLiteral("EdNo"));
    EdNo->setMaxLength(17);
    EdNo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdNo));

    lbDes = new QLabel(
        QStringLiteral(
            "*E Tickets may only be voided on date of issue and must be at OPEN status."),
        this);
    lbDes->setObjectName(QStringLiteral("lbDes"));
    lbDes->setWordWrap(true);

    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbInput);
    layout->addWidget(EdNo);
    layout->addWidget(lbDes);
    layout->addLayout(buttons);
    setFixedWidth(360);

    connect(BtnOk, &QPushButton::clicked, this, &TicketNoDialog::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    main_.MmLog->setPlainText(
        CleanScreenText(response).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!response.startsWith(QLatin1String("TKT:"))) {
        main_.ShowHostError(response);
        return;
    }
    main_.AddTicket(TicketEntryFromDisplay(response, nameRule_));
    main_.cbTickets->setCurrentIndex(select_ == Select::First ? 0 : main_.cbTickets->count() - 1);
    main_.cbTicketsChange();
    accept();
}
