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

    // Controls, named as the language file addresses them.
    QLabel* lbInput;
    QLineEdit* EdNo;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  private:
    Desk& desk_;
};
