#pragma once

#include "exchange/ExchangeScreen.h"

#include <QDialog>
#include <QStringList>

#include <array>

class Desk;
class QCheckBox;
class QLabel;
class QLineEdit;
class HostActivityBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

// "Confirm Exchage": the last step of a reissue. Once the new fare is filed, the dialog fetches
// the host's exchange screen of that fare against the old ticket, shows its fields arranged as
// the screen shows them, with the modifiers of the new ticket (forms of payment, endorsements,
// commission, codes…), and on OK writes them back into the screen, submits it, follows the
// host's prompts (paid taxes, additional collection, refund), sends the changed modifiers and
// ends the transaction.
//
// Before the agent sees the fields, a preview submits the screen once, so that the host's
// additional-collection or refund line is shown in "FOP Amount", and is dropped again with "IR";
// the exchange screen fetched afresh then stays open in the host while the agent works.
class TFmExchageConfirm : public QDialog {
    Q_OBJECT
  public:
    explicit TFmExchageConfirm(Desk& desk, QWidget* parent = nullptr);
    ~TFmExchageConfirm() override;

    // Settings-driven preparation (country switches, prefill from the filed fare's modifiers);
    // then the screen is fetched half a second later.
    void FormShow();
    void Timer1Timer();
    // Fetches and reads the exchange screen twice, with the preview and "IR" between.
    void LoadExchangeScreen();
    void Chk_FOPClick();
    // Without a sender: the preview; with the OK button: the submission.
    void BtnOkClick(QObject* sender);

    // The key filter of the payment, endorsement and modifier edits: the key, or the null
    // character when the named edit refuses it.
    static QChar edITKeyPress(const QString& editName, QChar key);

    // Set at every submission of the exchange screen: true once the host's additional
    // collection was answered with the forms of payment.
    bool AddCollectEntered = false;
    // The exchange screen's raw lines (later the host's follow-up screens) and the paid-tax
    // screen in plain-marker form.
    QStringList Memo1;
    QStringList Memo2;
    QTimer* Timer1;

    // True while the screen loads or a submission runs: OK, Cancel and closing wait for it.
    bool Busy() const { return busy_ > 0; }
    // The exchange screen has been fetched and previewed: from then on OK (the default button,
    // pressed by Enter) submits it.
    bool ScreenLoaded() const { return screenLoaded_; }

    // Controls, named as the language file addresses them.
    QLineEdit *edNewFare, *edNewFareCode, *edEquivFare, *edEquivFareCode;
    QLabel *lbOrigTaxList, *lbPSGRList;
    QLineEdit *edTicketNo1, *edThru, *edTicketNo2, *edNoCpns;
    std::array<QLineEdit*, 4> edTkt;
    std::array<QLineEdit*, kPaidTaxSlots> edTax;
    std::array<QLineEdit*, kPaidTaxSlots> edTaxCode;
    QLineEdit *edTTL, *edBSR, *edFop;
    QLineEdit *edTicketNo, *edOrgDes, *edCity, *edDate, *edIATA;
    QLineEdit *edFopAmt, *EdOFP;
    QLineEdit *edFOP1, *edFOP2, *edFOP3;
    QCheckBox* Chk_FOP;
    QLineEdit *edEDM1, *edEDM2, *edEDM3;
    QLineEdit *edCom, *edNET, *edIT, *edTC, *edCR, *edET, *edAI, *edVC, *edASF, *edIF;
    QCheckBox* Chk_NR;
    QRadioButton *rbDTD, *rbDTDAD, *rbNone;
    QWidget *PnF2, *PnF3, *PnE3;
    QLabel *lbIF, *lbNote;
    QPushButton *BtnOk, *BtnCancel;
    // The running entry, the busy animation and its Cancel while the host answers.
    HostActivityBar* PnHostActivity;

    // The 20 paid taxes as the slots hold them.
    PaidTaxes Taxes() const;
    // The host's collection or refund line of the last OK pass (of the preview before one);
    // empty for an even exchange.
    QString MoneyLine() const { return moneyLine_; }
    // The host's answer the dialog last showed as a refusal; empty when none.
    QString LastRefusal() const { return refusal_; }

  signals:
    // A step that commits something in the host is done: "exchange-submitted" once the host
    // took the exchange screen of an OK pass, "exchange-ended" once the transaction ended and
    // the new ticket is issued (JobStep).
    void StepDone(const QString& step);

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildForm();
    void FormCreate();
    // The fields written back into the screen.
    ExchangeScreenFields ScreenFields() const;
    void ShowScreenFields(const ExchangeScreenFields& fields);
    // Sends "TMU", the fare, "FEX" and the old ticket; false (after "IR") when the host does
    // not answer with the exchange screen.
    bool FetchExchangeScreen(QString& response);

    enum class Pass { Preview, Ok };
    // The submission; false where it stopped before the end.
    bool Submit(Pass pass);
    // The modifier entries, "R.P" and the end of the transaction.
    bool SendModifiers(const QString& list);
    bool SendModifierEntry(const QString& entry);
    QString Send(const QString& entry);
    // "Error: " and the message of the key.
    QString ErrorText(const QString& messageKey) const;
    void ShowFailedCheck(const QString& messageKey, const QString& field);
    // A screen of the host that the program cannot fill in, and so does not send; the detail
    // fills the message's "%1".
    void ShowUnsentScreen(const QString& messageKey, const QString& response,
                          const QString& detail = {});
    // "IR": the host's exchange work is dropped, and the next OK fetches the screen afresh.
    void DropExchange();
    // The OK pass's look at the host's answer to the submitted screen before it answers or
    // commits anything: an answer it does not know (or none) and money other than the preview
    // showed are put to the agent, No (the default) dropping the exchange. False when it stops.
    bool GoOnWithAnswer(const QString& response, const QString& firstLine);

    // While one lives, OK and Cancel are disabled and closing waits; OK stays disabled until the
    // screen is loaded.
    class BusyScope {
      public:
        explicit BusyScope(TFmExchageConfirm& dialog);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        TFmExchageConfirm& dialog_;
    };

    Desk& desk_;
    int busy_ = 0;
    bool shown_ = false;
    bool screenLoaded_ = false;
    // Set once an OK has submitted the screen and stopped short of the end: the host holds the
    // exchange at some later screen, so the next OK starts again from a fresh exchange screen.
    bool screenUsed_ = false;
    // Set once the OK pass dropped the host's exchange with "IR": the next OK fetches the
    // screen afresh.
    bool screenDropped_ = false;
    // The additional-collection or refund line the preview saw; empty for an even exchange.
    QString previewMoneyLine_;
    QString moneyLine_;
    QString refusal_;
    // The host's answer in an error box, kept as the last refusal.
    void ShowRefusal(const QString& response);
};
