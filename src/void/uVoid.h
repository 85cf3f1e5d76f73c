#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class CaptionTemplates;
class Desk;

// "ETicket Void": the tickets of the open PNR, as the main window listed them, each with a
// check box; OK voids the ticked ones one after the other and reports them in one summary.
class TFmVoid : public QDialog {
    Q_OBJECT
  public:
    explicit TFmVoid(Desk& desk, QWidget* parent = nullptr);

    void cbSelectAllClick();
    void BtnOkClick();

    // List columns.
    enum Column { ColCheck = 0, ColName = 1, ColTicketNumber = 2, ColStatus = 3 };

    // Controls, named as the language file addresses them.
    QGroupBox* gbDetail;
    QLabel* lbSelect;
    QCheckBox* cbSelectAll;
    QTreeWidget* ListView;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FillList();

    Desk& desk_;
    bool filled_ = false;
};

// Both void dialogs (TFmVoid, TFmVoidNoPNR) for the caption template.
void AddVoidCaptionTemplates(CaptionTemplates& templates);
