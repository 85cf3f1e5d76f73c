#pragma once

#include "revalidate/CouponReader.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TExDBGrid;
class TExMemTable;
class CaptionTemplates;
class Desk;

// "ETicket Revalidate": the coupons of the selected ticket, each matched with its PNR segment,
// in a grid where the agent ticks coupons and types new NVB/NVA dates; OK sends one "TKRETS"
// entry per ticked coupon and reports them all in one summary. Each coupon sent shows its outcome
// in its "Status" cell: "DONE" (then unticked, greyed and read-only) or "FAILED" (still ticked,
// for another try). The dialog closes by itself once every ticked coupon was revalidated.
class TFmReValidate : public QDialog {
    Q_OBJECT
  public:
    explicit TFmReValidate(Desk& desk, QWidget* parent = nullptr);

    // On show: fetches the ticket display and the PNR, and fills the coupon table.
    void FormShow();
    // Marker rows and revalidated coupons refuse every edit.
    bool tbSegmentBeforeEdit();
    // Rows whose coupon cannot be revalidated, or was revalidated, are painted light grey.
    QColor gdSegmentCellColour(int row, const QString& fieldName) const;
    void cbSelectClick();
    // The copy handler of both "NVB" and "NVA": the first row's date to every other row, or,
    // when the box is unticked, every other row's date emptied.
    void cbNVBClick(QCheckBox* box);
    void BtnOkClick();
    // At least one coupon was revalidated, whether the dialog closed with OK or Cancel: the
    // ticket view no longer shows the host's state.
    bool AnyRevalidated() const { return anyRevalidated_; }

    static constexpr QRgb kGreyRow = 0xEFEFEF;

    // Controls, named as the language file addresses them.
    QGroupBox* gbDetail;
    QLabel* lbSelect;
    QCheckBox* cbSelect;
    QCheckBox* cbNVB;
    QCheckBox* cbNVA;
    TExDBGrid* gdSegment;
    TExMemTable* tbSegment;
    QLabel* LbPNR;
    QPlainTextEdit* MmPNR;
    QLabel* lbDes;
    QCheckBox* cbConfirm;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void AppendRow(const CouponRow& row);
    QList<CouponRow> TableRows();
    void ShowTableError(const QString& message);
    // Writes a sent coupon's outcome into its row.
    void MarkOutcome(int row, bool revalidated);

    Desk& desk_;
    bool anyRevalidated_ = false;
};

// The revalidation dialog for the caption template.
void AddRevalidateCaptionTemplates(CaptionTemplates& templates);
