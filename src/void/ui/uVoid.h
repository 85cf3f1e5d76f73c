#pragma once

#include <QColor>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class CaptionTemplates;
class Desk;

// "ETicket Void": the tickets of the open PNR, as the main window listed them (each once), each
// with a check box, its status and its issue date; OK voids the ticked ones one after the other
// and reports them in one summary. A ticket the host showed void is listed with its status
// "VOID", disabled: it is not offered. A ticket not issued today (or whose issue date the display
// did not show) is marked: the row is tinted, its date carries a warning sign and the note
// `lbNotToday` beneath the list says why. Each row tried shows its outcome in "Status": "VOID"
// (the row is then unticked and disabled) or "FAILED" (it stays ticked for another try). The
// dialog closes by itself once every ticked ticket was voided.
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
    enum Column { ColCheck = 0, ColName = 1, ColTicketNumber = 2, ColStatus = 3, ColIssued = 4 };

    // The tint of a row whose ticket was not issued today.
    static constexpr QRgb kNotTodayTint = 0xFFE2A8;

    // Controls, named as the language file addresses them.
    QGroupBox* gbDetail;
    QLabel* lbSelect;
    QCheckBox* cbSelectAll;
    QTreeWidget* ListView;
    QLabel* lbDes;
    QLabel* lbNotToday; // the note on the marked rows, shown while one is listed
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FillList();

    Desk& desk_;
    QWidget* notTodayNote_ = nullptr; // the warning sign and lbNotToday
    bool filled_ = false;
    bool anyVoided_ = false;
};

// Both void dialogs (TFmVoid, TFmVoidNoPNR) for the caption template.
void AddVoidCaptionTemplates(CaptionTemplates& templates);
