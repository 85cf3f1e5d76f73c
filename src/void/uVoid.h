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
// Each row tried shows its outcome in "Status": "VOID" (the row is then unticked and disabled)
// or "FAILED" (it stays ticked for another try). The dialog closes by itself once every ticked
// ticket was voided.
class TFmVoid : public QDialog {
    Q_OBJECT
  public:
    explicit TFmVoid(Desk& desk, QWidget* parent = nullptr);

    void cbSelectAllClick();
    void BtnOkClick();
    // At least one ticket was voided, whether the dialog closed with OK or Cancel: the ticket
    // view no longer shows the host's state.
    bool AnyVoided() const { return anyVoided_; }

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
    bool anyVoided_ = false;
};

// Both void dialogs (TFmVoid, TFmVoidNoPNR) for the caption template.
void AddVoidCaptionTemplates(CaptionTemplates& templates);
