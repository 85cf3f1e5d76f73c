#pragma once

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// The controls of the dialogs that take one ticket number (the two lookups and the void by
// number): a bold prompt `lbInput`, the number field `EdNo` (digits only), the note `lbDes` on
// which tickets may be voided, and `BtnOk` (the default button) and `BtnCancel` (closes the
// dialog, nothing sent). Laid out top to bottom in the dialog; the caller connects OK.
struct TicketNumberForm {
    QLabel* lbInput;
    QLineEdit* EdNo;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
};

TicketNumberForm BuildTicketNumberForm(QDialog& dialog, const QString& prompt, int maxLength);
