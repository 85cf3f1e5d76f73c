#include "void/uVoidNoPnr.h"

#include "app/Prompts.h"
#include "app/uMain.h"
#include "void/VoidTicket.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The number field takes digits only, in upper case like every field that feeds a host entry.
class TicketNumberValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

TFmVoidNoPNR::TFmVoidNoPNR(TFmMain& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("FmVoidNoPNR"));
    setWindowTitle(QStringLiteral("ETicket Void"));
    setFixedSize(420, 170);

    lbInput = new QLabel(QStringLiteral("Input E-Ticket Number to void."), this);
    lbInput->setObjectName(QStringLiteral("lbInput"));
    QFont bold = lbInput->font();
    bold.setBold(true);
    lbInput->setFont(bold);

    EdNo = new QLineEdit(this);
    EdNo->setObjectName(QStringLiteral("EdNo"));
    EdNo->setMaxLength(14);
    EdNo->setValidator(new TicketNumberValidator(EdNo));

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
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lbInput);
    outer->addWidget(EdNo);
    outer->addWidget(lbDes);
    outer->addStretch(1);
    outer->addLayout(buttons);

    connect(BtnOk, &QPushButton::clicked, this, &TFmVoidNoPNR::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmVoidNoPNR::BtnOkClick() {
    // The number goes to the host exactly as typed; 13 or 14 characters are taken.
    const QString number = EdNo->text();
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
