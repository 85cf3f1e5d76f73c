#pragma once

#include "exchange/ExchangeConfirmation.h"
#include "exchange/ExchangeHandOver.h"
#include "exchange/ui/ExchangeScreenPanel.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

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
class TFmExchangeConfirm : public QDialog, public ExchangeScreenPanel, private ConfirmationAnswers {
    Q_OBJECT
  public:
    // `handOver` is the exchange's: what the worksheet hands on to the dialogs after it.
    TFmExchangeConfirm(Desk& desk, ExchangeHandOver& handOver, QWidget* parent = nullptr);
    ExchangeHandOver& HandOver() { return handOver_; }
    ~TFmExchangeConfirm() override;

    // Settings-driven preparation (country switches, prefill from the filed fare's modifiers);
    // then the screen is fetched half a second later.
    void FormShow();
    // The first load, half a second after the dialog is shown (FirstLoadTimer).
    void DeferredFirstLoad();
    // Fetches and reads the exchange screen twice, with the preview and "IR" between.
    void LoadExchangeScreen();
    void Chk_FOPClick();
    // OK: the submission, once the screen is loaded and no pass is running.
    void BtnOkClick();

    // The key filter of the payment, endorsement and modifier edits: the key, or the null
    // character when the named edit refuses it.
    static QChar edITKeyPress(const QString& editName, QChar key);

    // Set at every submission of the exchange screen: true once the host's additional
    // collection was answered with the forms of payment.
    bool AddCollectEntered = false;
    QTimer* FirstLoadTimer;

    // True while the screen loads or a submission runs: OK, Cancel and closing wait for it.
    bool Busy() const { return busy_ > 0; }
    // The exchange screen has been fetched and previewed: from then on OK (the default button,
    // pressed by Enter) submits it.
    bool ScreenLoaded() const { return screenLoaded_; }

    // Controls, named as the language file addresses them; the exchange screen's are the
    // panel's.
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

    // The host's collection or refund line of the last OK pass (of the preview before one);
    // empty for an even exchange.
    QString MoneyLine() const;
    // The host's answer the dialog last showed as a refusal; empty when none.
    QString LastRefusal() const;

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
    // "Error: " and the message of the key.
    QString ErrorText(const QString& messageKey) const;

    // --- ConfirmationAnswers: the boxes, the questions and the refund dialog
    void ShowScreen(const ExchangeScreenFields& read) override;
    // Every field the exchange with the host takes, as the agent sees it now.
    ConfirmationFields CurrentFields() const override;
    void Refused(const QString& response) override;
    void CheckFailed(const QString& messageKey, const QString& field) override;
    void ScreenUnsent(const QString& messageKey, const QString& response,
                      const QString& detail) override;
    void PreviewFailed(const QString& message) override;
    void NoAnswer() override;
    bool GoOnWithUnknownAnswer(const QString& answerText) override;
    bool GoOnWithChangedMoney(const QString& previewed, const QString& now) override;
    void ShowPreviewMoney(const QString& line) override;
    void ShowCollectionAnswer(const QString& maskedEntry) override;
    std::optional<bool> AnswerRefundQuestion(RefundQuestion question) override;
    std::optional<std::array<QString, 3>> EmdEndorsement() override;
    void MultiFopUnsent() override;
    void KeepTicketingOption(const QString& option) override;
    void NotEnded(const QString& answerText) override;
    void ScreenSubmitted() override;
    void ExchangeEnded() override;

    // While one lives, OK and Cancel are disabled and closing waits; OK stays disabled until the
    // screen is loaded.
    class BusyScope {
      public:
        explicit BusyScope(TFmExchangeConfirm& dialog);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        TFmExchangeConfirm& dialog_;
    };

    Desk& desk_;
    ExchangeHandOver& handOver_;
    // The exchange with the host, from the first load on.
    std::unique_ptr<ExchangeConfirmation> exchange_;
    int busy_ = 0;
    bool shown_ = false;
    bool screenLoaded_ = false;
};
