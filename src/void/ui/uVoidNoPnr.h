#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Desk;

// "ETicket Void" without a PNR: voids one ticket whose number the agent types in.
class TFmVoidNoPNR : public QDialog {
    Q_OBJECT
  public:
    explicit TFmVoidNoPNR(Desk& desk, QWidget* parent = nullptr);

    void BtnOkClick();
    // A ticket was voided. The dialog closes with OK as soon as one is, so this is true exactly
    // when it ended with OK.
    bool AnyVoided() const { return anyVoided_; }

    // Controls, named as the language file addresses them.
    QLabel* lbInput;
    QLineEdit* EdNo;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  private:
    Desk& desk_;
    bool anyVoided_ = false;
};
