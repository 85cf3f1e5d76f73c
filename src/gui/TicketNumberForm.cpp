#include "gui/TicketNumberForm.h"

#include "gui/FormWidgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TicketNumberValidator::TicketNumberValidator(int maxDigits, QObject* parent)
    : QValidator(parent), maxDigits_(maxDigits) {}

QValidator::State TicketNumberValidator::validate(QString& input, int& pos) const {
    QString digits;
    digits.reserve(input.size());
    int blanksBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c.isSpace()) {
            if (i < pos)
                ++blanksBeforeCursor;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
        digits += c;
    }
    if (digits.size() > maxDigits_)
        return Invalid;
    input = digits;
    pos -= blanksBeforeCursor;
    return Acceptable;
}

TicketNumberForm BuildTicketNumberForm(QDialog& dialog, const QString& prompt, int maxDigits) {
    TicketNumberForm form{};
    form.lbInput = new QLabel(prompt, &dialog);
    form.lbInput->setObjectName(QStringLiteral("lbInput"));
    QFont bold = form.lbInput->font();
    bold.setBold(true);
    form.lbInput->setFont(bold);

    // Ticket numbers are digits only, so the field's upper-case setting never has a letter to
    // change; the validator keeps anything else out while the agent types or pastes. The field
    // keeps Qt's own (large) maximum length: a pasted number still holds its blanks when that
    // limit cuts it, so only the validator counts, and it counts digits.
    form.EdNo = new QLineEdit(&dialog);
    form.EdNo->setObjectName(QStringLiteral("EdNo"));
    form.EdNo->setValidator(new TicketNumberValidator(maxDigits, form.EdNo));

    form.lbDes = new QLabel(
        QStringLiteral(
            "*E Tickets may only be voided on date of issue and must be at OPEN status."),
        &dialog);
    form.lbDes->setObjectName(QStringLiteral("lbDes"));
    form.lbDes->setWordWrap(true);

    form.BtnOk = new QPushButton(QStringLiteral("&OK"), &dialog);
    form.BtnOk->setObjectName(QStringLiteral("BtnOk"));
    form.BtnOk->setDefault(true);
    form.BtnCancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    form.BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    QObject::connect(form.BtnCancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(form.BtnOk);
    buttons->addWidget(form.BtnCancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(form.lbInput);
    layout->addWidget(form.EdNo);
    layout->addWidget(form.lbDes);
    layout->addStretch(1);
    layout->addLayout(buttons);
    FocusFirst(form.EdNo);
    return form;
}

bool IsTicketNumberLength(const QString& number, int maxDigits) {
    return number.size() == 13 || number.size() == maxDigits;
}
