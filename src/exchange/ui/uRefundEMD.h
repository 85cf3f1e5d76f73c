#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Refund EMD": the endorsement of an EMD the host creates for a refund, three lines as the
// host's refund screen takes them (48, 60 and 39 characters), typed as they are to appear. The
// confirmation captions it from the language file's section "FmRefundEMD" before showing it.
class TFmRefundEMD : public QDialog {
    Q_OBJECT
  public:
    explicit TFmRefundEMD(QWidget* owner);

    QLineEdit* edEDM1;
    QLineEdit* edEDM2;
    QLineEdit* edEDM3;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
};
