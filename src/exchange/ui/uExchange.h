#pragma once

#include "exchange/ExchangeHandOver.h"
#include "exchange/FareFiling.h"
#include "exchange/WorksheetLogic.h"
#include "exchange/WorksheetReading.h"

#include <QDialog>

class CaptionTemplates;
class Desk;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class HostActivityBar;
class QPushButton;
class TaxGrid;
class TExComboBox;
class TExDBGrid;
class TExMemTable;

// "ETicket Exchange": the worksheet of a reissue. The old ticket, read off its display, is set
// against a fare filed in the booking: the agent picks the filed fare, the worksheet reads it
// from the host (segments, fare, taxes, ticketing modifiers), compares the taxes and works out
// the refund or additional collection and the totals. Issuing writes the agent's changes into
// the host's manual-fare screen and files it; the main window then goes on to the confirmation.
class TFmExchange : public QDialog, private WorksheetAnswers {
    Q_OBJECT
  public:
    // `handOver` is the exchange's: what the worksheet hands on to the dialogs after it.
    TFmExchange(Desk& desk, ExchangeHandOver& handOver, QWidget* parent = nullptr);
    ExchangeHandOver& HandOver() { return handOver_; }
    ~TFmExchange() override;

    // --- opening
    void FormShow();
    void ReadOriginalTicket();

    // --- the fare and the passenger
    void cbFareChange();
    void ReadFiledFare();
    void BtnNameClick();
    void ChoosePassenger(QAction* item);

    // --- calculations
    void edNewFareChange();
    void edCollChange();
    void UpdateTaxTotals();
    void UpdateTaxFlags();
    void gdNewTaxCellChange();
    void gdRefoundTaxCellChange();

    // --- the segment table
    void cbSelectClick();
    void cbFBClick(QCheckBox* box);
    void tbSegmentAfterScroll();

    void edFCKeyUp();
    void BtnExpandClick();
    void BtnCloseClick();
    void BtnDebugClick();

    // Issue(One) and Issue(ALL): file the new fare for this passenger or for all.
    void BtnOk1Click(QPushButton* sender);

    // The worksheet as the filing needs it.
    FilingInput FilingState(bool allPassengers) const;
    FareFields Fares() const;
    // What the customer pays (positive) or receives (negative) with the fee included, in the
    // old ticket's currency; empty until the figures read as amounts.
    QString CustomerBalance() const;
    // Shows in lbCustomer what the customer pays or receives with the fee.
    void ShowCustomerBalance();
    // The host's answer the worksheet last showed as a refusal; empty when none.
    QString LastRefusal() const { return refusal_; }

    // State beyond the controls.
    QString OriginalCurrency;
    QString FiledNewFare;
    QString FiledEquivFare;
    QString RoeAtOpen;
    TaxFlags Flags;

    // Controls, named as the language file addresses them.
    QLabel* lbPassenger;
    QLineEdit* edPassenger;
    QLabel* lbTickerNo;
    QLineEdit* edTickerNo;
    QLabel* lbFare;
    TExComboBox* cbFare;
    QPushButton* BtnName;
    QMenu* MenuPassenger;
    TExMemTable* tbSegment;
    TExDBGrid* gdSegment;
    QCheckBox* cbSelect;
    QCheckBox* cbFB;
    QCheckBox* cbTD;
    QCheckBox* cbNVB;
    QCheckBox* cbNVA;
    QCheckBox* cbBG;
    QLabel* lbOriTax;
    TaxGrid* gdOriTax;
    QLabel* lbNewTax;
    TaxGrid* gdNewTax;
    QLabel* lbRefoundTax;
    TaxGrid* gdRefoundTax;
    QCheckBox* cbDelPFC;
    QCheckBox* cbDelZP;
    QCheckBox* cbAddPFC;
    QCheckBox* cbAddZP;
    QLabel* lbPFC;
    QLineEdit* edPFC;
    QLabel* lbZP;
    QLineEdit* edZP;
    QLabel* lbFarePaid;
    QLineEdit* edOldFareCur;
    QLineEdit* edFarePaid;
    QLabel* lbOldEqvFare;
    QLineEdit* edOldEqvCur;
    QLineEdit* edOldEqvFare;
    QLabel* lbColl;
    QLineEdit* edColl;
    QLabel* lbRefund;
    QLineEdit* edRefund;
    QLabel* lbNewFare;
    QLineEdit* edNewFareCur;
    QLineEdit* edNewFare;
    QLabel* lbEqvFare;
    QLineEdit* edEqvFareCur;
    QLineEdit* edEqvFare;
    QLabel* lbTotalRefoundTax;
    QLineEdit* edTotalRefoundTax;
    QLabel* lbFee;
    QLineEdit* edFee;
    QLabel* lbFOP;
    QLineEdit* edFOP;
    QLabel* lbROE;
    QLineEdit* edROE;
    QLabel* lbAddColl;
    QLineEdit* edAddColl;
    QLabel* lbAddTax;
    QLineEdit* edAddTax;
    QLabel* lbTotal;
    QLineEdit* edTotal;
    // Beside the totals: what the customer pays or receives, the fee included.
    QLabel* lbCustomer;
    QLabel* lbFC;
    QPlainTextEdit* edFC;
    QPlainTextEdit* edFC_BAK;
    QLabel* lbFCStatus;
    QCheckBox* cbAgree;
    QPushButton* BtnOk1;
    QPushButton* BtnOk2;
    QPushButton* BtnCancel;
    // The running entry, the busy animation and its Cancel while the host answers.
    HostActivityBar* PnHostActivity;
    QPushButton* BtnExpand;
    QFrame* PnTaxs;
    QLabel* lbTaxs;
    QPushButton* BtnClose;
    QList<QLineEdit*> edTax;     // edTax1 .. edTax20
    QList<QLineEdit*> edTaxCode; // edTaxCode1 .. edTaxCode20
    QLabel* lbHSRemark;
    QPushButton* BtnDebug;
    QPlainTextEdit* MmDebug;
    QPlainTextEdit* MmDebug1;

    static constexpr int kTaxPanelPairs = 20;
    static constexpr int kTaxGridRows = 21;

  signals:
    // A step that commits something in the host is done: "fare-filed" once the host filed the
    // manual fare, "fare-saved" once its transaction ended (JobStep).
    void StepDone(const QString& step);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The box that the old ticket's display is not the selected ticket's.
    void TicketUnread(const QString& display) override;
    void BuildLayout();
    void SetEditable(QLineEdit* edit, bool editable);
    void ShowFilingCheck(FilingCheck check);
    void AppendSegment(const struct ManualFareSegment& segment);
    // The segments, the calculation and the tax grids of a filed fare, emptied: nothing of an
    // earlier fare may stand beside another fare's number.
    void ClearFiledFare();
    // A box naming a figure nothing may be filed from; focus to the field to correct.
    void ShowFigureProblem(const FigureProblem& problem);
    // The old ticket and the filed fare were read whole; otherwise says why, and false.
    bool ScreensRead();
    QString Format() const;

    Desk& desk_;
    ExchangeHandOver& handOver_;
    QString refusal_;
    bool shown_ = false;
    bool issuing_ = false;
    // The old ticket's display had its header with the ticket's number and its fare row.
    bool ticketRead_ = false;
    // The chosen filed fare's manual-fare screen and its tax page (with the FARE row) came.
    bool fareRead_ = false;
};

// The worksheet for the caption template.
void AddExchangeCaptionTemplates(CaptionTemplates& templates);
