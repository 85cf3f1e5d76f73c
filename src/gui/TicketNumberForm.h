#pragma once

#include <QString>
#include <QValidator>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// The number field's rule: digits only, at most `maxDigits` of them. Blanks are dropped as they
// are typed or pasted, so a number copied as the ticket view prints it ("297 2401 733001") is
// taken as "2972401733001"; any other character is refused.
class TicketNumberValidator : public QValidator {
    Q_OBJECT
  public:
    TicketNumberValidator(int maxDigits, QObject* parent);
    State validate(QString& input, int& pos) const override;
    int MaxDigits() const { return maxDigits_; }

  private:
    int maxDigits_;
};

// The controls of the dialogs that take one ticket number (the two lookups and the void by
// number): a bold prompt `lbInput`, the number field `EdNo` (digits only, see above), the note
// `lbDes` on which tickets may be voided, and `BtnOk` (the default button) and `BtnCancel` (closes
// the dialog, nothing sent). Laid out top to bottom in the dialog, which opens on the number
// field; the caller connects OK.
struct TicketNumberForm {
    QLabel* lbInput;
    QLineEdit* EdNo;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
};

// `maxDigits`: the most digits the number field takes.
TicketNumberForm BuildTicketNumberForm(QDialog& dialog, const QString& prompt, int maxDigits);

// Whether a dialog takes the number typed before it sends anything: 13 digits (a ticket number),
// or exactly the dialog's `maxDigits`. The dialogs differ by design: the lookups take 13 or 17,
// the void by number 13 or 14 (each passes the most digits its field takes).
bool IsTicketNumberLength(const QString& number, int maxDigits);
