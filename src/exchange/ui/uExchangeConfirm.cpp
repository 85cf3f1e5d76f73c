/*
 * Implements the confirmation dialog in a fixed order. BuildForm lays out the host's exchange
 * screen above and the modifier rows below, and FormCreate presets the ticketing option. The first
 * show hides fields by country switch and prefills the modifiers from the hand-over. It then
 * starts a timer whose LoadExchangeScreen creates the ExchangeConfirmation and loads the screen.
 * OK hands the dialog's fields to that object's Submit, and the ConfirmationAnswers overrides turn
 * its callbacks into boxes, questions and StepDone signals. BusyScope's counter and screenLoaded_
 * together decide when OK, Cancel and closing are allowed.
 */
#include "exchange/ui/uExchangeConfirm.h"

#include "core/Amount.h"
#include "core/CardMask.h"
#include "core/IniFile.h"
#include "core/ScreenText.h"
#include "core/Settings.h"
#include "exchange/ExchangeConfirmation.h"
#include "exchange/ExchangeSubmission.h"
#include "exchange/ui/uRefundEMD.h"
#include "gui/Desk.h"
#include "gui/FormWidgets.h"
#include "gui/HostActivityBar.h"
#include "gui/Prompts.h"
#include "host/HostConversation.h"
#include "workrecord/WorkRecord.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Refused by the payment, endorsement and modifier edits: the host reads these as separators
// ("/" and "*" begin another item of the modifier entry).
const QString kRefusedByFop1 = QStringLiteral("@><&?\"");
// Holds every character of kRefusedByFop1 plus "$", "#", ":", "/", "*" and ";". So the first form
// of payment may carry "/" or "*", while endorsements, commission and codes may not.
const QString kRefusedByModifiers = QStringLiteral("@><$&?\"#:/*;");

// A row of the lower part: controls side by side, left-aligned.
QWidget* Row(QWidget* parent, const char* name, std::initializer_list<QWidget*> controls) {
    // Each control is reparented to the row, so controls made with a null parent are owned and
    // freed with the dialog. The trailing stretch keeps them at the left edge.
    auto* row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : controls) {
        w->setParent(row);
        layout->addWidget(w);
    }
    layout->addStretch();
    return row;
}

// A fixed width, 150 by default, makes the edits of successive rows start at the same x.
QLabel* RowLabel(const char* name, const char* text, int width = 150) {
    QLabel* label = Label(nullptr, name, text);
    label->setFixedWidth(width);
    return label;
}

// The validator is parented to the edit, so it is freed with it. `refused` and `digitsOnly` go
// straight into the FieldFilter options, with `upper` always set.
QLineEdit* RowEdit(const char* name, int width, int maxLength, const QString& refused = {},
                   bool digitsOnly = false) {
    QLineEdit* edit = Edit(nullptr, name, width, false, maxLength);
    edit->setValidator(
        new FieldFilter({.upper = true, .digitsOnly = digitsOnly, .refused = refused}, edit));
    return edit;
}

} // namespace

// Edits not named here, such as edFOP2 or edFOP3, get every key back. For example, "/" typed in
// edEDM1 yields the null character, but in edFOP1 it is returned unchanged.
QChar TFmExchangeConfirm::edITKeyPress(const QString& editName, QChar key) {
    static const QStringList modifierEdits{
        QStringLiteral("edEDM1"), QStringLiteral("edEDM2"), QStringLiteral("edEDM3"),
        QStringLiteral("edCom"),  QStringLiteral("edNET"),  QStringLiteral("edIT"),
        QStringLiteral("edTC"),   QStringLiteral("edAI"),   QStringLiteral("edVC"),
        QStringLiteral("edASF"),  QStringLiteral("edIF")};
    if (editName == QLatin1String("edFOP1") && kRefusedByFop1.contains(key))
        return QChar();
    if (modifierEdits.contains(editName) && kRefusedByModifiers.contains(key))
        return QChar();
    return key;
}

// With no parent given, the desk's dialog parent is used. BuildForm must run before FormCreate,
// because FormCreate checks radio buttons that BuildForm creates.
TFmExchangeConfirm::TFmExchangeConfirm(Desk& desk, ExchangeHandOver& handOver, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), ExchangeScreenPanel(Use::Confirmation),
      desk_(desk), handOver_(handOver) {
    setObjectName(QStringLiteral("FmExchageConfirm"));
    setWindowTitle(QStringLiteral("Confirm Exchage"));
    setFont(ScreenFont(12));
    FirstLoadTimer = new QTimer(this);
    FirstLoadTimer->setObjectName(QStringLiteral("Timer1"));
    // The 500 ms single shot delays the host load until after the first show, so the dialog is
    // painted before the host is asked.
    FirstLoadTimer->setInterval(500);
    FirstLoadTimer->setSingleShot(true);
    connect(FirstLoadTimer, &QTimer::timeout, this, &TFmExchangeConfirm::DeferredFirstLoad);
    BuildForm();
    FormCreate();
}

TFmExchangeConfirm::~TFmExchangeConfirm() = default;

void TFmExchangeConfirm::BuildForm() {
    auto* outer = new QVBoxLayout(this);
    // With a fixed-size constraint the dialog follows its contents, so hiding PnF2, PnF3 or PnE3
    // shrinks the window.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // The upper part mirrors the host's exchange screen, field under field.
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("PnScreen"));
    // The Place coordinates below, such as the y of 334, are positions inside this fixed 800×366
    // area.
    screen->setFixedSize(800, 366);
    outer->addWidget(screen);

    // The panel's own fields (edTTL, edFop, edCity and the rest) must exist before the extra
    // fields are placed beside them.
    BuildScreenPanel(screen);
    Place(Label(screen, "lbOFP", "Original CC Info:"), 8, 334, 150);
    Place(EdOFP = Field(screen, "EdOFP", {.editable = true}), 160, 334, 230);
    Place(Label(screen, "lbFopAmt", "FOP Amount:"), 400, 334, 90);
    Place(edFopAmt = Field(screen, "edFopAmt", {.upper = true}), 492, 334, 300);

    // The lower part: the new ticket's modifiers, one row each.
    edFOP1 = RowEdit("edFOP1", 300, 0, kRefusedByFop1);
    Chk_FOP = Check(nullptr, "Chk_FOP", "Multi FOP");
    outer->addWidget(
        Row(this, "PnF1", {RowLabel("lbFOP1", "Form of Payment 1:"), edFOP1, Chk_FOP}));
    edFOP2 = RowEdit("edFOP2", 300, 0);
    outer->addWidget(PnF2 = Row(this, "PnF2", {RowLabel("lbFOP2", "Form of Payment 2:"), edFOP2}));
    edFOP3 = RowEdit("edFOP3", 300, 0);
    outer->addWidget(PnF3 = Row(this, "PnF3", {RowLabel("lbFOP3", "Form of Payment 3:"), edFOP3}));

    auto* endorsements = new QWidget(this);
    endorsements->setObjectName(QStringLiteral("PnEndorsement"));
    auto* eGrid = new QGridLayout(endorsements);
    eGrid->setContentsMargins(0, 0, 0, 0);
    edEDM1 = RowEdit("edEDM1", 230, 29, kRefusedByModifiers);
    edEDM2 = RowEdit("edEDM2", 230, 29, kRefusedByModifiers);
    edEDM3 = RowEdit("edEDM3", 230, 29, kRefusedByModifiers);
    eGrid->addWidget(Row(endorsements, "PnE1", {RowLabel("lbEDM1", "Endorsement 1:"), edEDM1}), 0,
                     0);
    eGrid->addWidget(Row(endorsements, "PnE2", {RowLabel("lbEDM2", "Endorsement 2:"), edEDM2}), 1,
                     0);
    PnE3 = Row(endorsements, "PnE3", {RowLabel("lbEDM3", "Endorsement 3:"), edEDM3});
    eGrid->addWidget(PnE3, 2, 0);
    lbNote = Label(endorsements, "lbNote",
                   "Do not use / ; : * @ or other symbols in the endorsement boxes.");
    lbNote->setWordWrap(true);
    lbNote->setFixedWidth(300);
    lbNote->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    eGrid->addWidget(lbNote, 0, 1, 3, 1, Qt::AlignTop);
    eGrid->setColumnStretch(2, 1);
    outer->addWidget(endorsements);

    edCom = RowEdit("edCom", 50, 4, kRefusedByModifiers);
    edNET = RowEdit("edNET", 110, 11, kRefusedByModifiers);
    edIT = RowEdit("edIT", 60, 5, kRefusedByModifiers);
    outer->addWidget(
        Row(this, "PnCom",
            {RowLabel("lbCom", "Commission:"), edCom, RowLabel("lbNET", "Net Fare:", 90), edNET,
             RowLabel("lbIT", "IT/BT Fare:", 100), edIT}));
    edTC = RowEdit("edTC", 140, 14, kRefusedByModifiers);
    edCR = Edit(nullptr, "edCR", 30, false, 2);
    edET = Edit(nullptr, "edET", 30, false, 2);
    // Carrier and ET/PT are shown only: they take focus by click, never by Tab, so the tab order
    // skips them.
    for (QLineEdit* skipped : {edCR, edET}) {
        SetEditable(skipped, false);
        skipped->setFocusPolicy(Qt::ClickFocus);
    }
    outer->addWidget(Row(this, "PnTC",
                         {RowLabel("lbTC", "Tour Code:"), edTC, RowLabel("lbCR", "Carrier:", 90),
                          edCR, RowLabel("lbET", "ET/PT:", 60), edET}));
    edAI = RowEdit("edAI", 140, 14, kRefusedByModifiers);
    edVC = RowEdit("edVC", 140, 14, kRefusedByModifiers);
    outer->addWidget(
        Row(this, "PnAI",
            {RowLabel("lbAI", "AI Code:"), edAI, RowLabel("lbVC", "VC Code:", 90), edVC}));
    edASF = RowEdit("edASF", 140, 14, kRefusedByModifiers);
    Chk_NR = Check(nullptr, "Chk_NR", "");
    edIF = RowEdit("edIF", 140, 14, kRefusedByModifiers);
    lbIF = RowLabel("lbIF", "IF:", 40);
    outer->addWidget(
        Row(this, "PnASF",
            {RowLabel("lbASF", "ASF:"), edASF, RowLabel("lbNR", "NR:", 40), Chk_NR, lbIF, edIF}));
    // All three buttons end up in the same row widget, so Qt's default auto-exclusivity lets only
    // one be checked at a time.
    rbDTD = new QRadioButton(QStringLiteral("DTD"));
    rbDTD->setObjectName(QStringLiteral("rbDTD"));
    rbDTDAD = new QRadioButton(QStringLiteral("DTDAD"));
    rbDTDAD->setObjectName(QStringLiteral("rbDTDAD"));
    rbNone = new QRadioButton(QStringLiteral("None"));
    rbNone->setObjectName(QStringLiteral("rbNone"));
    // DTD is the fallback. FormCreate overrides it whenever the kept setting reads empty, "DTD" or
    // "DTDAD".
    rbDTD->setChecked(true);
    outer->addWidget(
        Row(this, "PnTMU", {RowLabel("lbTMU", "TMU Option:"), rbDTD, rbDTDAD, rbNone}));

    auto* buttons = new QHBoxLayout;
    PnHostActivity = new HostActivityBar(this);
    buttons->addWidget(PnHostActivity, 1);
    desk_.AttachActivityBar(PnHostActivity);
    BtnOk = Button(this, "BtnOk", "&OK");
    BtnCancel = Button(this, "BtnCancel", "&Cancel");
    // Enter presses OK, once the screen is loaded and while no pass runs (BusyScope); on Cancel
    // it presses Cancel.
    BtnOk->setDefault(true);
    // OK starts disabled. Only BusyScope's last release can enable it, and only once screenLoaded_
    // is true.
    BtnOk->setEnabled(false);
    BtnCancel->setAutoDefault(true);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    outer->addLayout(buttons);

    connect(Chk_FOP, &QCheckBox::clicked, this, &TFmExchangeConfirm::Chk_FOPClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFmExchangeConfirm::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFmExchangeConfirm::reject);
    // Chk_FOP starts unchecked, so this call hides the second and third payment rows.
    Chk_FOPClick();
}

void TFmExchangeConfirm::FormCreate() {
    const std::shared_ptr<const IniFile> kept = IniFile::Current(desk_.SettingsPath());
    // KeepTicketingOption writes this value, so the last choice presets the next exchange. An
    // empty value selects None, and any unrecognised value leaves DTD checked.
    const QString option = ReadSetting(*kept, Setting::TMU_Option);
    if (option.isEmpty())
        rbNone->setChecked(true);
    else if (option == QLatin1String("DTD"))
        rbDTD->setChecked(true);
    else if (option == QLatin1String("DTDAD"))
        rbDTDAD->setChecked(true);
}

void TFmExchangeConfirm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // shown_ makes the preparation and the screen load happen once, even if the dialog is hidden
    // and shown again.
    if (!shown_) {
        shown_ = true;
        FormShow();
        // The agent starts on the new ticket's form of payment.
        FocusFirst(edFOP1);
    }
}

void TFmExchangeConfirm::FormShow() {
    if (!desk_.Profile().IsIF) {
        lbIF->setVisible(false);
        edIF->setVisible(false);
    }
    const std::shared_ptr<const IniFile> kept = IniFile::Current(desk_.SettingsPath());
    const IniFile& settings = *kept;
    // With no country set this screen reads the [EN] section (the country profile reads none).
    const QString country =
        settings.Read(QStringLiteral("System"), QStringLiteral("Country"), QStringLiteral("EN"));
    // The comparison is made in lower case, so "Multi" or "MULTI" also check the box. setChecked
    // does not emit clicked, so Chk_FOPClick is called by hand to show or hide the extra payment
    // rows.
    Chk_FOP->setChecked(ReadCountrySetting(settings, country, CountrySetting::FOP).toLower() ==
                        QLatin1String("multi"));
    Chk_FOPClick();
    // A field the country does not use goes with its label.
    const auto shownWhen = [&](QWidget* control, const CountrySettingKey& key,
                               const char* label = nullptr) {
        // The label is looked up by object name among the dialog's children. If no label has that
        // name, only the control is hidden.
        const bool shown = CountrySwitchOn(settings, country, key);
        control->setVisible(shown);
        if (label) {
            if (auto* l = findChild<QLabel*>(QLatin1String(label)))
                l->setVisible(shown);
        }
    };
    // Hiding the whole PnE3 row takes the third endorsement's label with it, so no label name is
    // passed.
    shownWhen(PnE3, CountrySetting::ENDORMENT3);
    shownWhen(edTC, CountrySetting::TC, "lbTC");
    shownWhen(edAI, CountrySetting::AI, "lbAI");
    shownWhen(edVC, CountrySetting::VC, "lbVC");
    shownWhen(edASF, CountrySetting::ASF, "lbASF");
    shownWhen(Chk_NR, CountrySetting::NR, "lbNR");
    // The city field of the screen panel becomes editable only when the country switch allows it.
    // Otherwise it keeps the panel's own setting.
    if (CountrySwitchOn(settings, country, CountrySetting::IsModCity))
        SetEditable(edCity, true);

    const ExchangeHandOver& handOver = handOver_;
    if (handOver.FarePaidIsText)
        edIT->setText(handOver.FarePaidText);
    // The filed fare's modifiers prefill the fields of the same name.
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    // Each line reads "NAME=text". A line without "=" gives the whole line as the name and empty
    // text. "NR" only checks Chk_NR. For any other name, "tc=ABC" sets edTC to "ABC", because the
    // match ignores case. The first edit matching the name wins, and names that match no edit are
    // dropped.
    for (const QString& line : ResponseLines(handOver.ExchangeModifiers)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq >= 0 ? line.left(eq) : line;
        const QString text = eq >= 0 ? line.mid(eq + 1) : QString();
        if (name == QLatin1String("NR")) {
            Chk_NR->setChecked(true);
            continue;
        }
        const QString control = QStringLiteral("ed") + name;
        for (QLineEdit* edit : edits) {
            if (edit->objectName().compare(control, Qt::CaseInsensitive) == 0) {
                edit->setText(text);
                break;
            }
        }
    }
    // Starts only after the prefill, so the fetched screen is shown beside the filled modifiers.
    FirstLoadTimer->start();
}

void TFmExchangeConfirm::DeferredFirstLoad() {
    // Stopping covers a direct call made before the timeout, which would otherwise be followed by
    // a second load.
    FirstLoadTimer->stop();
    LoadExchangeScreen();
}

void TFmExchangeConfirm::Chk_FOPClick() {
    PnF2->setVisible(Chk_FOP->isChecked());
    PnF3->setVisible(Chk_FOP->isChecked());
}

TFmExchangeConfirm::BusyScope::BusyScope(TFmExchangeConfirm& dialog) : dialog_(dialog) {
    // Scopes can nest. Only the first one (count 0→1) disables the buttons, and only the last one
    // (1→0) restores them, so an inner scope ending never re-enables OK or Cancel early.
    if (dialog_.busy_++ == 0) {
        dialog_.BtnOk->setEnabled(false);
        dialog_.BtnCancel->setEnabled(false);
    }
}

TFmExchangeConfirm::BusyScope::~BusyScope() {
    if (--dialog_.busy_ == 0) {
        // Cancel always comes back. OK comes back only after a successful load, so after a failed
        // load it stays disabled.
        dialog_.BtnOk->setEnabled(dialog_.screenLoaded_);
        dialog_.BtnCancel->setEnabled(true);
    }
}

ConfirmationFields TFmExchangeConfirm::CurrentFields() const {
    // The tour, AI and VC codes are passed both as payment fields and as modifiers. nrShown uses
    // isVisibleTo(this), so it reflects the country switch whether or not the dialog itself is on
    // screen. With None chosen, the ticketing option is empty.
    return {.screen = ScreenFields(),
            .taxes = Taxes(),
            .payment = {.multiFop = Chk_FOP->isChecked(),
                        .fop1 = edFOP1->text(),
                        .fop2 = edFOP2->text(),
                        .fop3 = edFOP3->text(),
                        .tc = edTC->text(),
                        .ai = edAI->text(),
                        .vc = edVC->text()},
            .modifiers = {.edm1 = edEDM1->text(),
                          .edm2 = edEDM2->text(),
                          .edm3 = edEDM3->text(),
                          .com = edCom->text(),
                          .net = edNET->text(),
                          .it = edIT->text(),
                          .tc = edTC->text(),
                          .ai = edAI->text(),
                          .vc = edVC->text(),
                          .asf = edASF->text(),
                          .nrShown = Chk_NR->isVisibleTo(this),
                          .nr = Chk_NR->isChecked(),
                          .ifAmount = edIF->text()},
            .otherFop = EdOFP->text(),
            .ticketingOption = rbDTD->isChecked()     ? QStringLiteral("DTD")
                               : rbDTDAD->isChecked() ? QStringLiteral("DTDAD")
                                                      : QString()};
}

void TFmExchangeConfirm::LoadExchangeScreen() {
    // The scope keeps OK and Cancel disabled, and closing refused, for the whole fetch.
    const BusyScope busy(*this);
    edTTL->setText(handOver_.TotalValue);
    const ExchangeHandOver& handOver = handOver_;
    // Refers to this dialog through its private ConfirmationAnswers base, which the
    // ExchangeConfirmation calls back through.
    ConfirmationAnswers& answers = *this;
    exchange_ = std::make_unique<ExchangeConfirmation>(
        desk_.Conversation(), answers,
        ExchangeConfirmation::Setup{.fareNo = handOver.ExchangeFareNo,
                                    .ticketNo = desk_.Selection().SelectedTicketNo,
                                    .exchangeModifiers = handOver.ExchangeModifiers,
                                    .countryCurrency = desk_.Profile().CountryCurrency,
                                    .amountFormat = desk_.Profile().AmountFormat});
    // On a failed load the dialog closes as rejected and screenLoaded_ stays false. Any box for
    // the failure is shown by the answer overrides during Load.
    if (!exchange_->Load()) {
        QDialog::done(Rejected);
        return;
    }
    screenLoaded_ = true;
}

QString TFmExchangeConfirm::MoneyLine() const {
    // Both accessors give an empty string until LoadExchangeScreen has created the exchange.
    return exchange_ ? exchange_->MoneyLine() : QString();
}

QString TFmExchangeConfirm::LastRefusal() const {
    return exchange_ ? exchange_->LastRefusal() : QString();
}

QString TFmExchangeConfirm::ErrorText(const QString& messageKey) const {
    return desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
           desk_.MessageText(messageKey);
}

void TFmExchangeConfirm::BtnOkClick() {
    // One pass at a time: a second OK while the host is still answering would submit twice; and
    // none before the screen is loaded, which is then about to be fetched.
    if (Busy() || !screenLoaded_)
        return;
    const BusyScope busy(*this);
    // The guard copies AddCollectEntered on every way out of this method: success, a false Submit,
    // or either caught exception. It runs before the busy scope ends.
    const auto note = qScopeGuard([this] { AddCollectEntered = exchange_->AddCollectEntered(); });
    try {
        // A false result keeps the dialog open for the agent to correct and press OK again.
        // Exception types other than the two caught here leave this method.
        if (exchange_->Submit(ExchangeConfirmation::Pass::Ok))
            QDialog::done(Accepted);
    } catch (const ScreenError& e) {
        desk_.Ask().Error(this, e.message());
    } catch (const AmountError& e) {
        desk_.Ask().Error(this, e.message());
    }
}

// --- what the exchange asks and tells the agent

void TFmExchangeConfirm::ShowScreen(const ExchangeScreenFields& read) {
    // The equivalent fare shown, and written back, is the worksheet's.
    ExchangeScreenFields shown = read;
    // The host's equivalent fare is replaced before display, so what the agent sees and what is
    // written back is the worksheet's figure.
    shown.equivFare = handOver_.NewEquivFare;
    shown.equivFareCode = handOver_.NewEquivCurrency;
    ShowScreenFields(shown);
    // Only an empty form-of-payment field is filled, with at most the first 15 characters of the
    // original ticket's form of payment.
    if (edFop->text().isEmpty())
        edFop->setText(handOver_.OriginalFop.left(15));
}

void TFmExchangeConfirm::Refused(const QString& response) {
    desk_.ShowHostError(response);
}

void TFmExchangeConfirm::CheckFailed(const QString& messageKey, const QString& field) {
    desk_.Ask().Error(this, ErrorText(messageKey));
    // Focus moves to the named edit when one exists. An unknown field name still shows the box.
    if (auto* edit = findChild<QLineEdit*>(field))
        edit->setFocus();
}

void TFmExchangeConfirm::ScreenUnsent(const QString& messageKey, const QString& response,
                                      const QString& detail) {
    QString message = ErrorText(messageKey);
    // The message's placeholder is filled only when detail is non-empty. The host's response
    // follows on its own line after the CR LF.
    if (!detail.isEmpty())
        message = message.arg(detail);
    desk_.Ask().Error(this, message + QStringLiteral("\r\n") + CleanScreenText(response));
}

void TFmExchangeConfirm::PreviewFailed(const QString& message) {
    desk_.Ask().Error(this, message);
}

void TFmExchangeConfirm::NoAnswer() {
    desk_.Ask().Error(this, ErrorText(QStringLiteral("MsgNoAnswer")));
}

bool TFmExchangeConfirm::GoOnWithUnknownAnswer(const QString& answerText) {
    const QString question = desk_.MessageText(QStringLiteral("MsgUnknownAnswer")).arg(answerText);
    // No is the default button, so pressing Enter does not continue.
    return desk_.Ask().AskYesNo(this, question, Prompts::DefaultButton::No);
}

bool TFmExchangeConfirm::GoOnWithChangedMoney(const QString& previewed, const QString& now) {
    const QString none = QStringLiteral("-");
    const QString question =
        desk_.MessageText(QStringLiteral("MsgMoneyChanged"))
            .arg(previewed.isEmpty() ? none : previewed, now.isEmpty() ? none : now);
    return desk_.Ask().AskYesNo(this, question, Prompts::DefaultButton::No);
}

void TFmExchangeConfirm::ShowPreviewMoney(const QString& line) {
    edFopAmt->setText(line);
}

void TFmExchangeConfirm::ShowCollectionAnswer(const QString& maskedEntry) {
    desk_.Ask().Message(this, maskedEntry);
}

std::optional<bool> TFmExchangeConfirm::AnswerRefundQuestion(RefundQuestion question) {
    // Yes gives true and No gives false. Cancel, or any other answer, gives no value.
    switch (desk_.Ask().AskYesNoCancel(this, RefundQuestionText(question))) {
    case Prompts::Answer::Yes:
        return true;
    case Prompts::Answer::No:
        return false;
    case Prompts::Answer::Cancel:
        break;
    }
    return std::nullopt;
}

std::optional<std::array<QString, 3>> TFmExchangeConfirm::EmdEndorsement() {
    TFmRefundEMD refund(this);
    desk_.ApplyFormCaptions(&refund);
    // Closing the EMD refund dialog any way other than accepting gives no endorsements. Otherwise
    // its three endorsement edits are returned in order.
    if (desk_.Ask().ExecDialog(refund) != Accepted)
        return std::nullopt;
    return std::array<QString, 3>{refund.edEDM1->text(), refund.edEDM2->text(),
                                  refund.edEDM3->text()};
}

void TFmExchangeConfirm::MultiFopUnsent() {
    desk_.Ask().Information(this, desk_.MessageText(QStringLiteral("MsgMultiFopUnsent")));
}

void TFmExchangeConfirm::KeepTicketingOption(const QString& option) {
    // A fresh IniFile is opened for writing. If saving fails, only a log line is written.
    IniFile settings(desk_.SettingsPath());
    WriteSetting(settings, Setting::TMU_Option, option);
    // Only a preset for the next exchange: a box here would stop the submission halfway.
    if (!settings.Update())
        desk_.LogLine(HostConversation::kErrorPrefix + settings.SaveError());
}

void TFmExchangeConfirm::NotEnded(const QString& answerText) {
    desk_.Ask().Error(this, ErrorText(QStringLiteral("MsgExchangeNotEnded")).arg(answerText));
}

void TFmExchangeConfirm::ScreenSubmitted() {
    emit StepDone(JobStep::kExchangeSubmitted);
}

void TFmExchangeConfirm::ExchangeEnded() {
    emit StepDone(JobStep::kExchangeEnded);
}

void TFmExchangeConfirm::reject() {
    // The host is answering: closing now would leave the pass half done.
    if (Busy())
        return;
    QDialog::reject();
}

void TFmExchangeConfirm::closeEvent(QCloseEvent* event) {
    if (Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
