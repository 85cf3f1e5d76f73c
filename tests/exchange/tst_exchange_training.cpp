// The exchange from the main window's Exchange button to the filed fare, against the training
// host: every exchange scenario's figures as the worksheet shows them, the filing, and the
// booking reloaded afterwards.
#include "LoggedConversation.h"
#include "TestWindow.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/CardMask.h"
#include "core/ScreenText.h"
#include "exchange/ExchangeConfirmation.h"
#include "exchange/ExchangeResultReading.h"
#include "exchange/FiledFareReader.h"
#include "exchange/TaxComparison.h"
#include "exchange/TaxList.h"
#include "exchange/WorksheetReading.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/uExchange.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "exchange/ui/uRefundEMD.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "host/training/TrainingExchangeScreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The training host's business date; the scenarios' dates are relative to it.
const QDate kToday(2026, 3, 2);

// The shipped settings with the agent's country set; Taiwan may offer the filing for every
// passenger (BtnOk2).
QString SettingsFor(const QString& country, bool allPassengers) {
    QFile file(ShippedDataDir() + QStringLiteral("/vardex.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("Country=TW"), QStringLiteral("Country=") + country);
    if (allPassengers) {
        const qsizetype taiwan = text.indexOf(QStringLiteral("[TW]"));
        const qsizetype at = text.indexOf(QStringLiteral("IsIssueAll=0"), taiwan);
        if (taiwan >= 0 && at >= 0)
            text.replace(at, 12, QStringLiteral("IsIssueAll=1"));
    }
    return text;
}

struct TrainingWindow : TestWindow {
    TrainingWindow(const QString& scenario, const QString& country, bool allPassengers = false)
        : TestWindow(TrainingHostFor(scenario, kToday), SettingsFor(country, allPassengers), {}) {
        main->LoadCountryProfile();
        main->LoadPnrTickets();
    }

    // Shows the listed ticket of that number in the ticket view, as the agent picks it.
    bool Pick(const QString& ticket) {
        for (int i = 0; i < main->cbTickets->count(); ++i) {
            if (main->cbTickets->itemData(i).toStringList().value(0) == ticket) {
                main->SelectTicket(i);
                main->cbTicketsChange();
                return true;
            }
        }
        return false;
    }
};

// A grid's filled rows as "code amount".
QStringList Filled(const TaxGrid* grid) {
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (!grid->Code(row).isEmpty() || !grid->Amount(row).isEmpty())
            rows << grid->Code(row) + QLatin1Char(' ') + grid->Amount(row);
    }
    return rows;
}

// One exchange from the Exchange button to the filed fare, and what the worksheet shows on the
// way.
struct Exchange {
    QString scenario = {};
    QString country = QStringLiteral("TW"); // the agent's, whose settings apply
    QString ticket = {};
    QStringList fares = {}; // cbFare's items once the worksheet is open
    int pick = 0;           // the item chosen; -1: from the passenger menu
    QString menuChoice = {};
    QString pfc = {}; // typed by the agent
    QString zp = {};
    QString coll = {};
    QString refund = {};
    QStringList toCollect = {}; // the new taxes still to collect, "code amount"
    QStringList toRefund = {};  // the original taxes to refund
    QString addTax = {};
    QString total = {};
    QString totalRefund = {};
    QStringList filing = {};     // the entries after the tax screen, up to the filing
    QStringList headsAfter = {}; // "*FF" after the filing
    QString totalValue = {};     // handed on: what the old ticket was worth
    QString farePaidText = {};   // handed on: the old fare when it is no number
    QString newEquiv = {};       // handed on: the new equivalent, currency and amount
};

// Every tax slot of the manual fare cleared.
QString ClearedTaxes() {
    QStringList pieces;
    for (int slot = 1; slot <= 20; ++slot)
        pieces << QStringLiteral("TAX%1/").arg(slot);
    return QStringLiteral("FBU") + pieces.join(QLatin1Char('+'));
}

// What the worksheet shows once the fare is chosen.
struct Figures {
    QString coll, refund, addColl, addTax, total, totalRefund;
    QStringList toCollect, toRefund;
};

Figures Read(const TFmExchange& w) {
    return {w.edColl->text(),   w.edRefund->text(),    w.edAddColl->text(),
            w.edAddTax->text(), w.edTotal->text(),     w.edTotalRefoundTax->text(),
            Filled(w.gdNewTax), Filled(w.gdRefoundTax)};
}

// Entries after the last of the given one.
QStringList After(const QStringList& entries, const QString& entry) {
    const qsizetype at = entries.lastIndexOf(entry);
    return at < 0 ? QStringList() : entries.mid(at + 1);
}

// The rows of the host's "*FF" answer that head a filed fare ("FQ1", "FB2"), their first three
// characters.
QStringList FareHeads(const QString& response) {
    QStringList heads;
    for (const QString& line : ResponseLines(response)) {
        if (line.startsWith(QLatin1String("FQ")) || line.startsWith(QLatin1String("FB")))
            heads << line.left(3);
    }
    return heads;
}

// Each passenger's priced or filed fare on the "*FF" answer: the row below the passenger's, its
// words single-spaced ("TWD 9800 TAX 2680 TTL 12480").
QStringList PassengerFares(const QString& response) {
    const QStringList lines = ResponseLines(response);
    QStringList fares;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String(" P")))
            fares << CleanScreenText(lines[i + 1]).simplified();
    }
    return fares;
}

// The row of the manual-fare screen for the segment of that number (column 64).
QString SegmentRowOf(const QString& screen, const QString& number) {
    for (const QString& line : ResponseLines(screen)) {
        if (line.size() == 64 && line.endsWith(number) && line.at(62) == QLatin1Char(' '))
            return line;
    }
    return {};
}

// The worksheet of the listed ticket's passenger: fare 1 picked and filed as it is.
std::function<void(QDialog&)> FileTheFirstFare() {
    return [](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        sheet.cbFare->setCurrentIndex(0);
        emit sheet.cbFare->activated(0);
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
    };
}

// The confirmation fetched and previewed at once instead of on its timer.
void LoadNow(TFmExchangeConfirm& c) {
    c.FirstLoadTimer->stop();
    c.LoadExchangeScreen();
}

// An entry as the confirmation tests compare it: a screen sent back by its tag and what the
// agent or the program wrote on it, blanks single.
QString Brief(const QString& entry) {
    const QString exchangeScreen = QStringLiteral("*EX **TICKET FOR**: ");
    if (entry.startsWith(exchangeScreen)) {
        const qsizetype psgr = entry.indexOf(QLatin1String("PSGR"));
        return exchangeScreen +
               entry.mid(exchangeScreen.size(), psgr - exchangeScreen.size()).trimmed();
    }
    if (entry.startsWith(QLatin1String("*MR ")) ||
        entry.startsWith(QLatin1String("*ER REFUND DUE")))
        return entry.simplified();
    if (entry.startsWith(QLatin1String("EMDRB *REFUND")))
        return QStringLiteral("EMDRB ") +
               entry.mid(entry.indexOf(QLatin1String(" ENDORSEMENT"))).simplified();
    return entry;
}

// The entries from the first exchange screen requested on, each in brief.
QStringList FromTheExchangeScreen(const QStringList& entries, const QString& oldTicket) {
    const qsizetype at = entries.indexOf(QStringLiteral("TMU1FEX") + oldTicket);
    QStringList brief;
    for (const QString& entry : entries.mid(at < 0 ? entries.size() : at))
        brief << Brief(entry);
    return brief;
}

// The listed tickets' numbers.
QStringList ListedTickets(const TFmMain& main) {
    QStringList numbers;
    for (int i = 0; i < main.cbTickets->count(); ++i)
        numbers << main.cbTickets->itemData(i).toStringList().value(0);
    return numbers;
}

// The status of every coupon row of a ticket display, the row's first word ("OPEN BR 205 K
// 07MAR TPEBKK 0720 OK KLOWTW 1").
QStringList CouponStatuses(const QString& display) {
    static const QStringList statuses{
        QStringLiteral("OPEN"), QStringLiteral("ARPT"), QStringLiteral("USED"),
        QStringLiteral("FLWN"), QStringLiteral("CKIN"), QStringLiteral("LFTD"),
        QStringLiteral("EXCH"), QStringLiteral("RFND"), QStringLiteral("SUSP"),
        QStringLiteral("PRTD"), QStringLiteral("CLSD"), QStringLiteral("VOID")};
    QStringList found;
    for (const QString& line : ResponseLines(display)) {
        const QString first = line.simplified().section(QLatin1Char(' '), 0, 0);
        if (statuses.contains(first))
            found << first;
    }
    return found;
}

// One exchange from the Exchange button through the host's screens to the new ticket.
struct Completion {
    QString scenario = {};
    QString country = QStringLiteral("TW");
    QString ticket = {};    // the old ticket
    QString newTicket = {}; // the new ticket's number, given by the host
    QString passenger = {};
    QStringList payments = {};      // typed as the forms of payment (Multi FOP)
    QStringList endorsement = {};   // typed on the EMD refund screen
    QString lockedEndorsement = {}; // typed first: the carrier refuses the change
    QStringList previewed = {};     // entries the preview sends after the exchange screen
    QStringList submitted = {};     // entries the OK sends after the exchange screen, to "R.P"
    QStringList questions = {};     // asked on the way, the last one "ExchangeOK"
    // What the program writes into every exchange screen it sends, as the host reads it: the
    // new equivalent (currency and amount) and the old ticket's TTL VALUE.
    QString equivalent = {};
    QString totalValue = {};
    // The money the result view's outcome line names: "collected" or "refunded", the currency
    // and the amount; empty for an even exchange.
    QStringList money = {};
};

// The agent of the services without a window: nothing to be told while the worksheet reads, and
// the confirmation's fields as read, with what the worksheet hands over and the filed fare's
// modifiers prefilled; every box noted.
struct ServiceAgent final : WorksheetAnswers, ConfirmationAnswers {
    void TicketUnread(const QString& display) override {
        told << QStringLiteral("unread ") + display;
    }
    void ShowScreen(const ExchangeScreenFields& read) override { shown = read; }
    ConfirmationFields CurrentFields() const override {
        ConfirmationFields fields;
        fields.screen = shown;
        fields.screen.ttl = totalValue;
        fields.taxes = taxes;
        fields.payment.fop1 = OldModifier(modifiers, QStringLiteral("FOP1"));
        fields.modifiers = {.edm1 = OldModifier(modifiers, QStringLiteral("EDM1")),
                            .edm2 = OldModifier(modifiers, QStringLiteral("EDM2")),
                            .edm3 = OldModifier(modifiers, QStringLiteral("EDM3")),
                            .com = OldModifier(modifiers, QStringLiteral("COM")),
                            .net = OldModifier(modifiers, QStringLiteral("NET")),
                            .it = OldModifier(modifiers, QStringLiteral("IT")),
                            .tc = OldModifier(modifiers, QStringLiteral("TC")),
                            .ai = OldModifier(modifiers, QStringLiteral("AI")),
                            .vc = OldModifier(modifiers, QStringLiteral("VC")),
                            .asf = OldModifier(modifiers, QStringLiteral("ASF")),
                            .nrShown = false,
                            .nr = false,
                            .ifAmount = {}};
        return fields;
    }
    void Refused(const QString& response) override {
        told << QStringLiteral("refused ") + response;
    }
    void CheckFailed(const QString& key, const QString&) override { told << key; }
    void ScreenUnsent(const QString& key, const QString&, const QString&) override { told << key; }
    void PreviewFailed(const QString& message) override { told << message; }
    void NoAnswer() override { told << QStringLiteral("no answer"); }
    bool GoOnWithUnknownAnswer(const QString& text) override {
        told << QStringLiteral("unknown ") + text;
        return false;
    }
    bool GoOnWithChangedMoney(const QString&, const QString& now) override {
        told << QStringLiteral("money ") + now;
        return false;
    }
    void ShowPreviewMoney(const QString& line) override {
        told << QStringLiteral("amount ") + line;
    }
    void ShowCollectionAnswer(const QString& entry) override { told << entry; }
    std::optional<bool> AnswerRefundQuestion(RefundQuestion) override { return false; }
    std::optional<std::array<QString, 3>> EmdEndorsement() override { return std::nullopt; }
    void MultiFopUnsent() override { told << QStringLiteral("multi fop unsent"); }
    void KeepTicketingOption(const QString&) override {}
    void NotEnded(const QString& text) override { told << QStringLiteral("not ended ") + text; }
    void ScreenSubmitted() override { told << QStringLiteral("submitted"); }
    void ExchangeEnded() override { told << QStringLiteral("ended"); }

    QString totalValue;
    PaidTaxes taxes;
    QString modifiers;
    ExchangeScreenFields shown;
    QStringList told;
};

} // namespace

Q_DECLARE_METATYPE(Exchange)
Q_DECLARE_METATYPE(Completion)

class TestExchangeTraining : public QObject {
    Q_OBJECT
  private slots:
    void servicesExchangeWithoutAWindow();
    void exchangesAndFiles_data();
    void exchangesAndFiles();
    void changesReachTheHost();
    void fileForOneOrAllPassengers_data();
    void fileForOneOrAllPassengers();
    void secondFareWhileTheFirstIsOpen();
    void refusedUpdateThenTheFareAgain();
    void estimateShowsTheFiguresOnly();
    void exchangesToTheNewTicket_data();
    void exchangesToTheNewTicket();
    void refusedSubmissionStaysOpen();
    void answerWithoutTheScreenIsAskedAbout();
    void fareWithoutCalculation_data();
    void fareWithoutCalculation();
    void refusedTaxScreenFilesNothing_data();
    void refusedTaxScreenFilesNothing();
    void closingAfterTheExchangeSavesTheLog();
    void keyboardOnly_data();
    void keyboardOnly();
};

void TestExchangeTraining::exchangesAndFiles_data() {
    QTest::addColumn<Exchange>("exchange");

    // Taiwan: amounts without decimals, the rate of exchange filed whenever it has a value.
    const QString roe = QStringLiteral("FBUROE/31.035");
    const QString ttl = QStringLiteral("FBUTTL/");
    const QString fbf = QStringLiteral("FBF");
    const auto fc = [](const char* calculation) -> QString {
        return QStringLiteral("FBUFC/") + QLatin1String(calculation);
    };
    const auto taxes = [](const char* pieces) -> QString {
        return QStringLiteral("FBU") + QLatin1String(pieces);
    };

    QTest::newRow("demo: collect 900, YR 100")
        << Exchange{.scenario = QStringLiteral("demo.json"),
                    .ticket = QStringLiteral("1602401384756"),
                    .fares = {QStringLiteral("1")},
                    .coll = QStringLiteral("900"),
                    .toCollect = {QStringLiteral("YR 100")},
                    .addTax = QStringLiteral("100"),
                    .total = QStringLiteral("1000"),
                    .totalRefund = QStringLiteral("0"),
                    .filing = {roe, ClearedTaxes(), taxes("TAX1/100YR"),
                               fc("TPE CX HKG 157.88CX TPE 157.88NUC315.76"), ttl, fbf},
                    .headsAfter = {QStringLiteral("FB1"), QStringLiteral("FQ2")},
                    .totalValue = QStringLiteral("TWD8900")};
    // Fare 2's modifiers ask for the payment screen.
    QTest::newRow("demo: fare 2, collect 670") << Exchange{
        .scenario = QStringLiteral("demo.json"),
        .ticket = QStringLiteral("1602401384759"),
        .fares = {QStringLiteral("2")},
        .coll = QStringLiteral("670"),
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("670"),
        .totalRefund = QStringLiteral("0"),
        .filing = {roe, ClearedTaxes(), fc("TPE CX HKG 118.41CX TPE 118.41NUC236.82"), ttl, fbf},
        .headsAfter = {QStringLiteral("FQ1"), QStringLiteral("FB2")},
        .totalValue = QStringLiteral("TWD6680")};
    QTest::newRow("even") << Exchange{
        .scenario = QStringLiteral("exchange-even.json"),
        .ticket = QStringLiteral("6952401470110"),
        .fares = {QStringLiteral("1")},
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("0"),
        .totalRefund = QStringLiteral("0"),
        .filing = {roe, ClearedTaxes(), fc("TPE BR BKK 180.44BR TPE 180.44NUC360.88"), ttl, fbf},
        .headsAfter = {QStringLiteral("FB1")},
        .totalValue = QStringLiteral("TWD11200")};
    QTest::newRow("additional collection")
        << Exchange{.scenario = QStringLiteral("exchange-addcoll.json"),
                    .ticket = QStringLiteral("2972401470210"),
                    .fares = {QStringLiteral("1")},
                    .coll = QStringLiteral("2500"),
                    .toCollect = {QStringLiteral("YQ 900")},
                    .addTax = QStringLiteral("900"),
                    .total = QStringLiteral("3400"),
                    .totalRefund = QStringLiteral("0"),
                    .filing = {roe, ClearedTaxes(), taxes("TAX1/900YQ"),
                               fc("TPE CI SIN 288.38/-KUL CI TPE 288.38NUC576.76"), ttl, fbf},
                    .headsAfter = {QStringLiteral("FB1")},
                    .totalValue = QStringLiteral("TWD15400")};
    QTest::newRow("taxes refunded")
        << Exchange{.scenario = QStringLiteral("exchange-refund.json"),
                    .ticket = QStringLiteral("2972401470310"),
                    .fares = {QStringLiteral("1")},
                    .toCollect = {QStringLiteral("ZR 20")},
                    .toRefund = {QStringLiteral("YQ 20"), QStringLiteral("XY 10")},
                    .addTax = QStringLiteral("20"),
                    .total = QStringLiteral("20"),
                    .totalRefund = QStringLiteral("30"),
                    .filing = {roe, ClearedTaxes(), taxes("TAX1/20ZR"),
                               fc("TPE CI TYO 145.00CI TPE 145.00NUC290.00"), ttl, fbf},
                    .headsAfter = {QStringLiteral("FB1")},
                    .totalValue = QStringLiteral("TWD9030")};
    // The fare difference is taken in the currency paid, TWD.
    QTest::newRow("equivalent") << Exchange{
        .scenario = QStringLiteral("exchange-equiv.json"),
        .ticket = QStringLiteral("6952401470410"),
        .fares = {QStringLiteral("1")},
        .coll = QStringLiteral("1650"),
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("1650"),
        .totalRefund = QStringLiteral("0"),
        .filing = {QStringLiteral("FBUROE/1.00"), ClearedTaxes(),
                   fc("TPE BR SFO 165.00BR TPE 165.00NUC330.00"), ttl, fbf},
        .headsAfter = {QStringLiteral("FB1")},
        .totalValue = QStringLiteral("TWD9100"),
        .newEquiv = QStringLiteral("TWD10750")};
    // The IT fare counts 0: the whole new fare is collected.
    QTest::newRow("IT fare") << Exchange{
        .scenario = QStringLiteral("exchange-it.json"),
        .ticket = QStringLiteral("2972401470510"),
        .fares = {QStringLiteral("1")},
        .coll = QStringLiteral("12500"),
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("12500"),
        .totalRefund = QStringLiteral("0"),
        .filing = {roe, ClearedTaxes(), fc("TPE CI TYO 201.38CI TPE 201.38NUC402.76"), ttl, fbf},
        .headsAfter = {QStringLiteral("FB1")},
        .totalValue = QStringLiteral("TWD0"),
        .farePaidText = QStringLiteral("IT")};
    // The name was corrected after ticketing: no filed fare under the ticket's name, so the
    // passenger menu opens at once and the agent picks the passenger there. The fare is read
    // while the worksheet opens, so its rate counts as the one at opening and is not filed.
    QTest::newRow("other name, from the passenger menu") << Exchange{
        .scenario = QStringLiteral("exchange-othername.json"),
        .ticket = QStringLiteral("1602401470610"),
        .pick = -1,
        .menuChoice = QStringLiteral("1 -  P1  HUANG/JIAYI MS").leftJustified(4 + 31),
        .coll = QStringLiteral("400"),
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("400"),
        .totalRefund = QStringLiteral("0"),
        .filing = {ClearedTaxes(), fc("TPE CX HKG 149.83CX TPE 149.83NUC299.66"), ttl, fbf},
        .headsAfter = {QStringLiteral("FB1"), QStringLiteral("FB2")},
        .totalValue = QStringLiteral("TWD8900")};
    // The same passenger in two filed fares: fare 1 as passenger 2, fare 2 filed by hand.
    QTest::newRow("other name, second passenger in fare 2") << Exchange{
        .scenario = QStringLiteral("exchange-othername.json"),
        .ticket = QStringLiteral("1602401470611"),
        .fares = {QStringLiteral("1"), QStringLiteral("2")},
        .pick = 1,
        .coll = QStringLiteral("3700"),
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("3700"),
        .totalRefund = QStringLiteral("0"),
        .filing = {roe, ClearedTaxes(), fc("TPE CX HKG 203.00CX TPE 203.00NUC406.00"), ttl, fbf},
        .headsAfter = {QStringLiteral("FQ1"), QStringLiteral("FB2")},
        .totalValue = QStringLiteral("TWD8900")};
    QTest::newRow("XF and ZP") << Exchange{
        .scenario = QStringLiteral("exchange-xfzp.json"),
        .ticket = QStringLiteral("6952401470710"),
        .fares = {QStringLiteral("1")},
        .pfc = QStringLiteral("SFO4.5"),
        .zp = QStringLiteral("SFO5.2"),
        .coll = QStringLiteral("2500"),
        .toCollect = {QStringLiteral("XF 145"), QStringLiteral("ZP 160"), QStringLiteral("AY 180")},
        .addTax = QStringLiteral("485"),
        .total = QStringLiteral("2985"),
        .totalRefund = QStringLiteral("0"),
        .filing = {roe, ClearedTaxes(), taxes("TAX1/145XF+TAX2/160ZP+TAX3/180AY"),
                   fc("TPE BR X/SFO UA LAS 757.21NUC757.21"), QStringLiteral("FZS*TW"),
                   QStringLiteral("FBUPFC/SFO4.5"), QStringLiteral("FBUTB1/ZPSFO5.2"), ttl, fbf},
        .headsAfter = {QStringLiteral("FB1")},
        .totalValue = QStringLiteral("TWD21000")};
    QTest::newRow("twenty-two original taxes")
        << Exchange{.scenario = QStringLiteral("exchange-manytax.json"),
                    .ticket = QStringLiteral("2972401470810"),
                    .fares = {QStringLiteral("1")},
                    .toCollect = {QStringLiteral("YQ 500")},
                    .toRefund = {QStringLiteral("CN 390"), QStringLiteral("YR 800")},
                    .addTax = QStringLiteral("500"),
                    .total = QStringLiteral("500"),
                    .totalRefund = QStringLiteral("1190"),
                    .filing = {roe, ClearedTaxes(), taxes("TAX1/500YQ"),
                               fc("TPE CI HKG CX SIN SQ BKK CI TPE 1888.20NUC1888.20"), ttl, fbf},
                    .headsAfter = {QStringLiteral("FB1")},
                    .totalValue = QStringLiteral("TWD59790")};
    // The new fare charges YQ per sector: its YQ 1200 and YQ 800 are set against the one YQ
    // 2100 of the old ticket together, so 100 is refunded and no YQ is collected.
    QTest::newRow("one tax code twice: refund 100") << Exchange{
        .scenario = QStringLiteral("exchange-repeatedtax.json"),
        .ticket = QStringLiteral("2972401471310"),
        .fares = {QStringLiteral("1")},
        .toRefund = {QStringLiteral("YQ 100")},
        .addTax = QStringLiteral("0"),
        .total = QStringLiteral("0"),
        .totalRefund = QStringLiteral("100"),
        .filing = {roe, ClearedTaxes(), fc("TPE CI BKK 164.33CI TPE 164.33NUC328.66"), ttl, fbf},
        .headsAfter = {QStringLiteral("FB1")},
        .totalValue = QStringLiteral("TWD10300")};
    // Hong Kong: amounts with two decimals. The new equivalent (nine characters) and the old
    // ticket's value (twelve) are handed on whole, longer than the confirmation's fields take
    // from the keyboard.
    QTest::newRow("large equivalent in HKD")
        << Exchange{.scenario = QStringLiteral("exchange-longequiv.json"),
                    .country = QStringLiteral("HK"),
                    .ticket = QStringLiteral("1602401471210"),
                    .fares = {QStringLiteral("1")},
                    .coll = QStringLiteral("7776.00"),
                    .addTax = QStringLiteral("0.00"),
                    .total = QStringLiteral("7776.00"),
                    .totalRefund = QStringLiteral("0.00"),
                    .filing = {QStringLiteral("FBUROE/1.00"), ClearedTaxes(),
                               fc("HKG CX LON 7900.00CX HKG 8900.00NUC16800.00"), ttl, fbf},
                    .headsAfter = {QStringLiteral("FB1")},
                    .totalValue = QStringLiteral("HKD122860.80"),
                    .newEquiv = QStringLiteral("HKD130636.80")};
}

void TestExchangeTraining::exchangesAndFiles() {
    QFETCH(Exchange, exchange);
    const Exchange& x = exchange;

    TrainingWindow w(x.scenario, x.country);
    QVERIFY(w.Pick(x.ticket));
    if (!x.menuChoice.isEmpty())
        w.prompts.menuChoices << x.menuChoice;

    QStringList listed;
    Figures shown;
    bool filingOffered = false;
    bool closedByFiling = false;
    ExchangeHandOver handedOver;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        for (int i = 0; i < sheet.cbFare->count(); ++i)
            listed << sheet.cbFare->itemText(i);
        if (x.pick >= 0) {
            sheet.cbFare->setCurrentIndex(x.pick);
            emit sheet.cbFare->activated(x.pick);
        }
        shown = Read(sheet);
        filingOffered = sheet.BtnOk1->isVisible() && sheet.cbAgree->isVisible();
        sheet.edPFC->setText(x.pfc);
        sheet.edZP->setText(x.zp);
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
        closedByFiling = !sheet.isVisible();
        handedOver = sheet.HandOver();
    };
    // The confirmation follows the filing; here it is cancelled before it fetches anything.
    w.prompts.dialogs << [](QDialog& d) { d.reject(); };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             (QStringList{QStringLiteral("FmExchange"), QStringLiteral("FmExchageConfirm")}));
    if (x.pick >= 0)
        QCOMPARE(listed, x.fares);
    else // the passenger menu put its one fare in the list
        QCOMPARE(listed, QStringList{x.menuChoice.left(1)});
    QVERIFY(filingOffered);
    QCOMPARE(shown.coll, x.coll);
    QCOMPARE(shown.addColl, x.coll);
    QCOMPARE(shown.refund, x.refund);
    QCOMPARE(shown.toCollect, x.toCollect);
    QCOMPARE(shown.toRefund, x.toRefund);
    QCOMPARE(shown.addTax, x.addTax);
    QCOMPARE(shown.total, x.total);
    QCOMPARE(shown.totalRefund, x.totalRefund);
    QVERIFY(closedByFiling);

    // Filed, received and ended; the cancelled confirmation sent nothing and the booking is not
    // reloaded.
    const QStringList entries = w.LoggedEntries();
    const QStringList afterTaxScreen = After(entries, QStringLiteral("*FBTAX"));
    QCOMPARE(afterTaxScreen.mid(0, x.filing.size()), x.filing);
    QCOMPARE(afterTaxScreen.mid(x.filing.size()),
             (QStringList{QStringLiteral("R.P"), QStringLiteral("ER")}));
    QVERIFY(w.main->cbTickets->count() > 0);
    const ExchangeHandOver& handOver = handedOver;
    QCOMPARE(handOver.ExchangeFareNo, listed.value(std::max(x.pick, 0)));
    QCOMPARE(handOver.OriginalFop, QStringLiteral("CASH"));
    QCOMPARE(handOver.TotalValue, x.totalValue);
    QCOMPARE(handOver.FarePaidIsText, !x.farePaidText.isEmpty());
    QCOMPARE(handOver.FarePaidText, x.farePaidText);
    QCOMPARE(handOver.NewEquivCurrency + handOver.NewEquivFare, x.newEquiv);

    // The host holds the manual fare as the passenger's filed fare.
    QCOMPARE(FareHeads(w.main->Conversation().HostEntry(QStringLiteral("*FF"), true)),
             x.headsAfter);
}

// What the agent changes on the worksheet is what the host files: the new fare, and on the
// segment after the surface sector a stopover mark, a fare basis and a validity date.
void TestExchangeTraining::changesReachTheHost() {
    TrainingWindow w(QStringLiteral("exchange-addcoll.json"), QStringLiteral("TW"));
    QVERIFY(w.Pick(QStringLiteral("2972401470210")));
    QString shownColl;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        sheet.cbFare->setCurrentIndex(0);
        emit sheet.cbFare->activated(0);
        sheet.edNewFare->setText(QStringLiteral("18000"));
        shownColl = sheet.edColl->text();
        // Rows: TPE (segment 1), SIN (surface), KUL (segment 2), TPE (destination).
        QCOMPARE(sheet.tbSegment->TextAt(2, QStringLiteral("NO")), QStringLiteral("2"));
        auto* grid = sheet.gdSegment->model();
        const auto cell = [&](const char* field) {
            return grid->index(2, sheet.tbSegment->FindFieldIndex(QLatin1String(field)));
        };
        QVERIFY(grid->setData(cell("X"), QStringLiteral("O"), Qt::EditRole));
        QVERIFY(grid->setData(cell("FB"), QStringLiteral("BLOWTW2"), Qt::EditRole));
        QVERIFY(grid->setData(cell("NVA"), QStringLiteral("20MAR"), Qt::EditRole));
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
    };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(shownColl, QStringLiteral("2600"));
    const QStringList entries = w.LoggedEntries();
    QCOMPARE(After(entries, QStringLiteral("*FBTAX")).mid(0, 2),
             (QStringList{QStringLiteral("FBUFARE/TWD18000"), QStringLiteral("FBUROE/31.035")}));
    QVERIFY(entries.contains(QStringLiteral("FBUX1/O+FB2/BLOWTW2+NVA2/20MAR")));

    // The filed fare: the new amount with the tax still to collect, and the changed segment.
    TFmMain& main = *w.main;
    QCOMPARE(PassengerFares(main.Conversation().HostEntry(QStringLiteral("*FF1"), true)),
             QStringList{QStringLiteral("TWD 18000 TAX 900 TTL 18900")});
    const QString screen = main.Conversation().HostEntry(QStringLiteral("*FB1P1"), true);
    const QString row = SegmentRowOf(screen, QStringLiteral("2"));
    QCOMPARE(row.left(5), QStringLiteral("O KUL"));
    QCOMPARE(Cols(row, 31, 45).trimmed(), QStringLiteral("BLOWTW2"));
    QCOMPARE(Cols(row, 53, 57), QStringLiteral("20MAR"));
    QCOMPARE(SegmentRowOf(screen, QStringLiteral("1")).left(1), QStringLiteral(" "));
    main.Conversation().HostEntry(QStringLiteral("IR"), true);
}

// BtnOk2 files the manual fare for every passenger of the fare, BtnOk1 for the ticket's
// passenger only.
void TestExchangeTraining::fileForOneOrAllPassengers_data() {
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("fares"); // the passengers' fares on "*FF1" afterwards

    const QString filed = QStringLiteral("TWD 9900 TAX 100 TTL 10000");
    const QString priced = QStringLiteral("TWD 9800 TAX 2680 TTL 12480");
    QTest::newRow("one passenger (BtnOk1)") << false << QStringList{filed, priced, priced};
    QTest::newRow("every passenger (BtnOk2)") << true << QStringList{filed, filed, filed};
}

void TestExchangeTraining::fileForOneOrAllPassengers() {
    QFETCH(bool, all);
    QFETCH(QStringList, fares);

    TrainingWindow w(QStringLiteral("demo.json"), QStringLiteral("TW"), true);
    QVERIFY(w.Pick(QStringLiteral("1602401384756")));
    bool allOffered = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        allOffered = sheet.BtnOk2->isVisible();
        sheet.cbFare->setCurrentIndex(0);
        emit sheet.cbFare->activated(0);
        sheet.edNewFare->setText(QStringLiteral("9900"));
        sheet.cbAgree->click();
        (all ? sheet.BtnOk2 : sheet.BtnOk1)->click();
    };
    w.main->BtnExchangeClick();

    QVERIFY(allOffered);
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QVERIFY(w.LoggedEntries().contains(all ? QStringLiteral("FBFALL") : QStringLiteral("FBF")));
    QCOMPARE(PassengerFares(w.main->Conversation().HostEntry(QStringLiteral("*FF1"), true)), fares);
}

// The same passenger in two filed fares: the first fare's manual-fare screen is still open when
// the agent picks the second, so the host refuses it until it is ignored.
void TestExchangeTraining::secondFareWhileTheFirstIsOpen() {
    TrainingWindow w(QStringLiteral("exchange-othername.json"), QStringLiteral("TW"));
    QVERIFY(w.Pick(QStringLiteral("1602401470611")));
    const qsizetype before = w.LoggedEntries().size();
    QStringList colls;
    QString filedFareNo;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        for (int i : {0, 1}) {
            sheet.cbFare->setCurrentIndex(i);
            emit sheet.cbFare->activated(i);
            colls << sheet.edColl->text();
        }
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
        filedFareNo = sheet.HandOver().ExchangeFareNo;
    };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(colls, (QStringList{QStringLiteral("400"), QStringLiteral("3700")}));
    QCOMPARE(
        w.LoggedEntries().mid(before, 10),
        (QStringList{QStringLiteral("*TE/1602401470611"), QStringLiteral("*FF"),
                     QStringLiteral("*FF1"), QStringLiteral("*FB1P2"), QStringLiteral("*FBTAX"),
                     QStringLiteral("*FF2"), QStringLiteral("*FB2P1"), QStringLiteral("IR"),
                     QStringLiteral("*FB2P1"), QStringLiteral("*FBTAX")}));
    QCOMPARE(filedFareNo, QStringLiteral("2"));
    QCOMPARE(PassengerFares(w.main->Conversation().HostEntry(QStringLiteral("*FF"), true)),
             (QStringList{QStringLiteral("TWD 9300 TAX 2580 TTL 11880"),
                          QStringLiteral("TWD 9300 TAX 2580 TTL 11880"),
                          QStringLiteral("TWD 12600 TAX 0 TTL 12600")}));
}

// The host refuses a typed fare: "IR" drops the manual-fare screen and the error box shows the
// host's answer. The worksheet stays open; the agent picks the fare again and files it.
void TestExchangeTraining::refusedUpdateThenTheFareAgain() {
    TrainingWindow w(QStringLiteral("exchange-addcoll.json"), QStringLiteral("TW"));
    QVERIFY(w.Pick(QStringLiteral("2972401470210")));
    QStringList errorsAfterFirst;
    bool openAfterFirst = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        sheet.cbFare->setCurrentIndex(0);
        emit sheet.cbFare->activated(0);
        sheet.edNewFare->setText(QStringLiteral("18000.555"));
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
        errorsAfterFirst = w.prompts.Texts(QStringLiteral("Error"));
        openAfterFirst = sheet.isVisible();
        emit sheet.cbFare->activated(0);
        sheet.BtnOk1->click();
    };
    w.main->BtnExchangeClick();

    QCOMPARE(errorsAfterFirst, QStringList{w.main->MessageText(QStringLiteral("Error")) +
                                           QStringLiteral(":\r\nINVALID FARE AMOUNT\r\n")});
    QVERIFY(openAfterFirst);
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")).size(), 1);
    const QStringList entries = w.LoggedEntries();
    const QStringList refused{QStringLiteral("FBUFARE/TWD18000.555"),
                              QStringLiteral("IR"),
                              QStringLiteral("*FF1"),
                              QStringLiteral("*FB1P1"),
                              QStringLiteral("*FBTAX"),
                              QStringLiteral("FBUROE/31.035")};
    const qsizetype at = entries.indexOf(refused.first());
    QVERIFY(at >= 0);
    QCOMPARE(entries.mid(at, refused.size()), refused);
    QCOMPARE(PassengerFares(w.main->Conversation().HostEntry(QStringLiteral("*FF1"), true)),
             QStringList{QStringLiteral("TWD 17900 TAX 900 TTL 18800")});
}

// A segment held HS allows only an estimate: the worksheet shows the figures, with its remark
// and without the means to file it.
void TestExchangeTraining::estimateShowsTheFiguresOnly() {
    TrainingWindow w(QStringLiteral("estimate.json"), QStringLiteral("MY"));
    QVERIFY(w.main->Selection().EstimateOnly);
    QCOMPARE(w.main->cbTickets->count(), 1);
    const qsizetype loaded = w.LoggedEntries().size();

    Figures shown;
    QList<bool> visible;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        sheet.cbFare->setCurrentIndex(0);
        emit sheet.cbFare->activated(0);
        shown = Read(sheet);
        visible = {sheet.lbHSRemark->isVisible(), sheet.cbAgree->isVisible(),
                   sheet.BtnOk1->isVisible(), sheet.BtnOk2->isVisible()};
        sheet.BtnCancel->click();
    };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(visible, (QList<bool>{true, false, false, false}));
    QCOMPARE(shown.coll, QStringLiteral("170.00"));
    QCOMPARE(shown.refund, QString());
    QCOMPARE(shown.toCollect, QStringList{QStringLiteral("YQ 30.00")});
    QCOMPARE(shown.toRefund, (QStringList{QStringLiteral("MY 73.00"), QStringLiteral("D8 4.38")}));
    QCOMPARE(shown.addTax, QStringLiteral("30.00"));
    QCOMPARE(shown.total, QStringLiteral("200.00"));
    QCOMPARE(shown.totalRefund, QStringLiteral("77.38"));
    // The fare was read, nothing filed, and the booking not loaded again.
    QCOMPARE(
        w.LoggedEntries().mid(loaded),
        (QStringList{QStringLiteral("*TE/2322401907715"), QStringLiteral("*FF"),
                     QStringLiteral("*FF1"), QStringLiteral("*FB1P1"), QStringLiteral("*FBTAX")}));
}

// The whole exchange: the worksheet files the fare, the confirmation previews the host's
// exchange screen, then submits it and answers the host's screens, the result view reads the
// exchange back, and the booking is loaded again with the new ticket.
void TestExchangeTraining::exchangesToTheNewTicket_data() {
    QTest::addColumn<Completion>("exchange");

    QTest::newRow("even") << Completion{.scenario = QStringLiteral("exchange-even.json"),
                                        .ticket = QStringLiteral("6952401470110"),
                                        .newTicket = QStringLiteral("6952401470111"),
                                        .passenger = QStringLiteral("HSIEH/YAWEN MS"),
                                        .totalValue = QStringLiteral("TWD11200")};
    // A Taiwan desk, the booking sold in Taiwan dollars: the agent ticks Multi FOP and gives
    // each form of payment with its amount, together the collection of 2500.
    const QString cash = QStringLiteral("CASH$1000");
    const QString card = QStringLiteral("CCVI4111111111111111/D1230$1500");
    QTest::newRow("collection, two forms of payment") << Completion{
        .scenario = QStringLiteral("exchange-twofop.json"),
        .ticket = QStringLiteral("6952401470910"),
        .newTicket = QStringLiteral("6952401470999"),
        .passenger = QStringLiteral("WANG/CHIENMING MR"),
        .payments = {cash, card},
        .submitted = {QStringLiteral("*MR TOTAL ADD COLLECT TWD 2500 /F;") + cash +
                      QStringLiteral(" /F;") + card},
        .totalValue = QStringLiteral("TWD12000"),
        .money = {QStringLiteral("collected"), QStringLiteral("TWD"), QStringLiteral("2500")}};
    // The preview answers the refund screen No; the OK asks each question of the screen on its
    // own, and each answer goes into its own field.
    const QString refund = QStringLiteral("*ER REFUND DUE TWD 1800 RESIDUAL VALUE OF TKT "
                                          "2972401471910 PROCEED WITH E-TICKET EXCHANGE Y/N;%1 "
                                          "CREATE EMD Y/N;%1");
    QTest::newRow("refund left on an EMD") << Completion{
        .scenario = QStringLiteral("exchange-emd.json"),
        .ticket = QStringLiteral("2972401471910"),
        .newTicket = QStringLiteral("2972401471999"),
        .passenger = QStringLiteral("LIN/SHUHUA MS"),
        .endorsement = {QStringLiteral("RESIDUAL VALUE NONREF"),
                        QStringLiteral("VALID ON CI ONLY")},
        .previewed = {refund.arg(QLatin1Char('N'))},
        .submitted = {refund.arg(QLatin1Char('Y')),
                      QStringLiteral(
                          "EMDRB ENDORSEMENT ;RESIDUAL VALUE NONREF ;VALID ON CI ONLY ;")},
        .questions = {QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N?"),
                      QStringLiteral("CREATE EMD Y/N?")},
        .totalValue = QStringLiteral("TWD18600"),
        .money = {QStringLiteral("refunded"), QStringLiteral("TWD"), QStringLiteral("1800")}};
    // The first OK changes the endorsement, which the carrier locks: "IR" drops the exchange.
    // With the endorsement as filed the second OK starts again from a fresh exchange screen.
    QTest::newRow("locked modifier, then as filed")
        << Completion{.scenario = QStringLiteral("exchange-locked.json"),
                      .ticket = QStringLiteral("6952401471010"),
                      .newTicket = QStringLiteral("6952401471011"),
                      .passenger = QStringLiteral("CHOU/YIHSUAN MS"),
                      .lockedEndorsement = QStringLiteral("NONEND"),
                      .submitted = {QStringLiteral("TMU1EB@/EBNONEND"), QStringLiteral("IR"),
                                    QStringLiteral("IR"), QStringLiteral("TMU1FEX6952401471010"),
                                    QStringLiteral("*EX **TICKET FOR**: CHOU/YIHSUAN MS")},
                      .totalValue = QStringLiteral("TWD8000")};
    // The new fare's YQ per sector (1200 and 800) against the old ticket's one YQ 2100: the
    // host refunds the 100 the worksheet showed, the rest of the YQ carried as paid.
    const QString taxRefund = QStringLiteral("*ER REFUND DUE TWD 100 RESIDUAL VALUE OF TKT "
                                             "2972401471310 PROCEED WITH E-TICKET EXCHANGE Y/N;%1");
    QTest::newRow("one tax code twice: refund 100") << Completion{
        .scenario = QStringLiteral("exchange-repeatedtax.json"),
        .ticket = QStringLiteral("2972401471310"),
        .newTicket = QStringLiteral("2972401471311"),
        .passenger = QStringLiteral("HO/CHIAHUI MS"),
        .previewed = {taxRefund.arg(QLatin1Char('N'))},
        .submitted = {taxRefund.arg(QLatin1Char('Y'))},
        .questions = {QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N?")},
        .totalValue = QStringLiteral("TWD10300"),
        .money = {QStringLiteral("refunded"), QStringLiteral("TWD"), QStringLiteral("100")}};
    // The new equivalent (nine characters) and the TTL VALUE (twelve) fill their fields of the
    // exchange screen to the last column; the confirmation lets the agent type only 7 and 11.
    QTest::newRow("large equivalent in HKD") << Completion{
        .scenario = QStringLiteral("exchange-longequiv.json"),
        .country = QStringLiteral("HK"),
        .ticket = QStringLiteral("1602401471210"),
        .newTicket = QStringLiteral("1602401471211"),
        .passenger = QStringLiteral("CHAN/KAMING MR"),
        .payments = {QStringLiteral("CASH$7776.00")},
        .submitted = {QStringLiteral("*MR TOTAL ADD COLLECT HKD 7776.00 /F;CASH$7776.00")},
        .equivalent = QStringLiteral("HKD130636.80"),
        .totalValue = QStringLiteral("HKD122860.80"),
        .money = {QStringLiteral("collected"), QStringLiteral("HKD"), QStringLiteral("7776.00")}};
}

void TestExchangeTraining::exchangesToTheNewTicket() {
    QFETCH(Completion, exchange);
    const Completion& x = exchange;

    TrainingWindow w(x.scenario, x.country);
    QVERIFY(w.Pick(x.ticket));
    const QStringList couponsBefore = CouponStatuses(w.main->TicketView());
    QVERIFY(!couponsBefore.isEmpty());
    QVERIFY(!couponsBefore.contains(QStringLiteral("EXCH")));

    w.prompts.dialogs << FileTheFirstFare();
    QString previewedTicket;
    bool multiFop = false;
    QStringList errorsAfterLocked;
    bool openAfterLocked = false;
    bool closedByOk = false;
    QString shownEquivalent;
    QString shownTotalValue;
    QString originalFop;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        originalFop = c.HandOver().OriginalFop;
        LoadNow(c);
        previewedTicket = c.edTicketNo1->text();
        shownEquivalent = c.edEquivFareCode->text() + c.edEquivFare->text();
        shownTotalValue = c.edTTL->text();
        if (!x.lockedEndorsement.isEmpty()) {
            const QString filed = c.edEDM1->text();
            c.edEDM1->setText(x.lockedEndorsement);
            c.BtnOk->click();
            errorsAfterLocked = w.prompts.Texts(QStringLiteral("Error"));
            openAfterLocked = c.isVisible();
            c.edEDM1->setText(filed);
        }
        if (x.payments.size() > 1 && !c.Chk_FOP->isChecked())
            c.Chk_FOP->click();
        multiFop = c.Chk_FOP->isChecked();
        const std::array<QLineEdit*, 3> fops{c.edFOP1, c.edFOP2, c.edFOP3};
        for (qsizetype i = 0; i < x.payments.size(); ++i)
            fops[i]->setText(x.payments[i]);
        c.BtnOk->click();
        closedByOk = !c.isVisible();
    };
    // Every question of the refund screen answered Yes.
    for (qsizetype i = 0; i < x.questions.size(); ++i)
        w.prompts.threeWayAnswers << Prompts::Answer::Yes;
    if (!x.endorsement.isEmpty()) {
        w.prompts.dialogs << [&](QDialog& d) {
            auto& refund = static_cast<TFmRefundEMD&>(d);
            refund.edEDM1->setText(x.endorsement.value(0));
            refund.edEDM2->setText(x.endorsement.value(1));
            refund.BtnOk->click();
        };
    }
    QString viewTicket;
    QStringList viewFops;
    QString viewEquivalent;
    QString viewTotalValue;
    QString viewOutcome;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& v = static_cast<TFmExchangeResultView&>(d);
        v.DeferredFirstLoad();
        viewOutcome = v.lbOutcome->text();
        viewTicket = v.edTicketNo1->text();
        viewEquivalent = v.edEquivFare->text().remove(QLatin1Char('/'));
        viewTotalValue = v.edTTL->text();
        for (const QLineEdit* fop : v.edFOP) {
            if (!fop->text().isEmpty())
                viewFops << fop->text();
        }
        v.BtnOK->click();
    };
    w.prompts.answers << false; // stay, and see the booking again
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QStringList dialogs{QStringLiteral("FmExchange"), QStringLiteral("FmExchageConfirm")};
    if (!x.endorsement.isEmpty())
        dialogs << QStringLiteral("FmRefundEMD");
    dialogs << QStringLiteral("FmExchageConfirmR");
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), dialogs);
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")),
             x.questions + QStringList{w.main->MessageText(QStringLiteral("ExchangeOK"))});
    const QStringList refusals =
        x.lockedEndorsement.isEmpty()
            ? QStringList()
            : QStringList{w.main->MessageText(QStringLiteral("Error")) +
                          QStringLiteral(":\r\nMODIFIER EB RESTRICTED BY CARRIER\r\n")};
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), refusals);
    QCOMPARE(errorsAfterLocked, refusals);
    QCOMPARE(openAfterLocked, !x.lockedEndorsement.isEmpty());
    QVERIFY(closedByOk);
    QCOMPARE(previewedTicket, x.ticket);
    if (x.payments.size() > 1)
        QVERIFY(multiFop);

    // Preview, the host's exchange dropped, the screen again and submitted, received and
    // ended; the result view reads the exchange (and the collection) and ignores; the booking
    // is loaded again, each listed ticket's display read and the first one shown.
    const QString screen = QStringLiteral("*EX **TICKET FOR**: ") + x.passenger;
    const QString open = QStringLiteral("TMU1FEX") + x.ticket;
    QStringList expected = QStringList{open, screen} + x.previewed;
    expected << QStringLiteral("IR") << open << screen;
    expected += x.submitted;
    expected << QStringLiteral("R.P") << QStringLiteral("ER") << QStringLiteral("*EX1/1");
    if (!x.payments.isEmpty())
        expected << QStringLiteral("*MR1/1");
    expected << QStringLiteral("IR") << QStringLiteral("*HTE") << QStringLiteral("Request")
             << QStringLiteral("Response") << QStringLiteral("*R") << QStringLiteral("*HTE");
    const QStringList tickets{x.ticket, x.newTicket};
    for (const QString& ticket : tickets)
        expected << QStringLiteral("*TE/") + ticket;
    expected << QStringLiteral("*TE/") + x.ticket;
    // The log holds the card numbers of the forms of payment masked.
    for (QString& entry : expected)
        entry = MaskCardNumbers(entry);
    QCOMPARE(FromTheExchangeScreen(w.LoggedEntries(), x.ticket), expected);

    // The equivalent and the TTL VALUE whole: in the confirmation, in every exchange screen
    // sent (as the host reads its fields), and in the exchange as the host filed it.
    QCOMPARE(shownEquivalent, x.equivalent);
    QCOMPARE(shownTotalValue, x.totalValue);
    qsizetype screensSent = 0;
    for (const QString& entry : w.LoggedEntries()) {
        if (!entry.startsWith(QLatin1String("*EX **TICKET FOR**")))
            continue;
        ++screensSent;
        const auto fields = training::ReadExchangeScreen(entry);
        QVERIFY2(fields.has_value(), qPrintable(entry));
        QCOMPARE(QString(fields->equivalent).remove(QLatin1Char(' ')), x.equivalent);
        QCOMPARE(fields->totals.at(0), x.totalValue);
    }
    QCOMPARE(screensSent, expected.count(screen));
    QCOMPARE(viewEquivalent, x.equivalent);
    QCOMPARE(viewTotalValue, x.totalValue);

    QCOMPARE(viewTicket, x.ticket);
    // The outcome in one line: the money as the host took it and the new ticket.
    const QString outcome =
        x.money.isEmpty() ? w.main->MessageText(QStringLiteral("ExchangeEven")).arg(x.newTicket)
                          : w.main
                                ->MessageText(x.money[0] == QLatin1String("collected")
                                                  ? QStringLiteral("ExchangeCollected")
                                                  : QStringLiteral("ExchangeRefunded"))
                                .arg(x.money[1], x.money[2], x.newTicket);
    QCOMPARE(viewOutcome, outcome);
    // The result view shows card numbers masked.
    QStringList shownFops = x.payments.isEmpty() ? QStringList{originalFop} : x.payments;
    for (QString& fop : shownFops)
        fop = MaskCardNumbers(fop);
    QCOMPARE(viewFops, shownFops);
    if (x.payments.contains(QStringLiteral("CCVI4111111111111111/D1230$1500"))) {
        QVERIFY(viewFops.contains(QStringLiteral("CCVI411111XXXXXX1111/D1230$1500")));
        // So does the box that shows the collection's answer before it goes.
        const QString box = w.prompts.Texts(QStringLiteral("Message")).join(u'\n');
        QVERIFY2(box.contains(QStringLiteral("CCVI411111XXXXXX1111/D1230$1500")), qPrintable(box));
        QVERIFY(!box.contains(QStringLiteral("4111111111111111")));
    }

    // The new ticket is listed; the old one's coupons were exchanged.
    QCOMPARE(ListedTickets(*w.main), tickets);
    QVERIFY(w.Pick(x.ticket));
    QCOMPARE(CouponStatuses(w.main->TicketView()),
             QStringList(couponsBefore.size(), QStringLiteral("EXCH")));
    QVERIFY(w.Pick(x.newTicket));
    const QString newTicket = w.main->TicketView();
    QVERIFY2(newTicket.contains(QStringLiteral("EXCH: ") + x.ticket), qPrintable(newTicket));
    for (const QString& line : x.endorsement)
        QVERIFY2(newTicket.contains(line), qPrintable(newTicket));
}

// The host refuses the exchange screen: its answer shows as the preview's and again as the OK's
// error, the confirmation stays open and the agent cancels it. Nothing is ended, nothing
// loaded again.
void TestExchangeTraining::refusedSubmissionStaysOpen() {
    const QString old = QStringLiteral("6182401471110");
    TrainingWindow w(QStringLiteral("exchange-refused.json"), QStringLiteral("TW"));
    QVERIFY(w.Pick(old));

    w.prompts.dialogs << FileTheFirstFare();
    qsizetype errorsAfterPreview = -1;
    bool openAfterOk = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        LoadNow(c);
        errorsAfterPreview = w.prompts.Texts(QStringLiteral("Error")).size();
        c.BtnOk->click();
        openAfterOk = c.isVisible();
        c.BtnCancel->click();
    };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             (QStringList{QStringLiteral("FmExchange"), QStringLiteral("FmExchageConfirm")}));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList());
    QVERIFY(openAfterOk);
    QCOMPARE(errorsAfterPreview, 1);
    const QStringList errors = w.prompts.Texts(QStringLiteral("Error"));
    QCOMPARE(errors.size(), 2);
    const QString refusal = w.main->MessageText(QStringLiteral("Error")) +
                            QStringLiteral(":\r\nNON-EXCHANGEABLE TICKET - SEE FARE RULE\r\n");
    for (const QString& error : errors)
        QVERIFY2(error.startsWith(refusal), qPrintable(error));

    const QString screen = QStringLiteral("*EX **TICKET FOR**: TSENG/KUANYU MR");
    const QString open = QStringLiteral("TMU1FEX") + old;
    QCOMPARE(FromTheExchangeScreen(w.LoggedEntries(), old),
             (QStringList{open, screen, QStringLiteral("IR"), open, screen}));
    QCOMPARE(ListedTickets(*w.main), QStringList{old});
    QVERIFY(w.Pick(old));
    QVERIFY(!CouponStatuses(w.main->TicketView()).contains(QStringLiteral("EXCH")));
}

// The host answers the exchange screen with a refusal of its own, without the screen: the
// preview goes on from a fresh screen; the OK asks the agent whether to go on anyway (No the
// default), and No drops the exchange with "IR" and sends nothing more. The confirmation stays
// open; nothing is ended, nothing loaded again.
void TestExchangeTraining::answerWithoutTheScreenIsAskedAbout() {
    const QString old = QStringLiteral("6952401471510");
    TrainingWindow w(QStringLiteral("exchange-taxdata.json"), QStringLiteral("TW"));
    QVERIFY(w.Pick(old));

    w.prompts.dialogs << FileTheFirstFare();
    w.prompts.answers << false;
    qsizetype sentBeforeOk = -1;
    QStringList sentByOk;
    bool openAfterOk = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        LoadNow(c);
        sentBeforeOk = w.LoggedEntries().size();
        c.BtnOk->click();
        sentByOk = w.LoggedEntries().mid(sentBeforeOk);
        openAfterOk = c.isVisible();
        c.BtnCancel->click();
    };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             (QStringList{QStringLiteral("FmExchange"), QStringLiteral("FmExchageConfirm")}));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")),
             QStringList{w.main->MessageText(QStringLiteral("MsgUnknownAnswer"))
                             .arg(QStringLiteral("CHECK TAX DATA - INVALID"))});
    QCOMPARE(w.prompts.QuestionDefaults(), QStringList{QStringLiteral("No")});
    QVERIFY(openAfterOk);

    const QString screen = QStringLiteral("*EX **TICKET FOR**: LU/HSINYU MS");
    const QString open = QStringLiteral("TMU1FEX") + old;
    QStringList byOk;
    for (const QString& entry : sentByOk)
        byOk << Brief(entry);
    QCOMPARE(byOk, (QStringList{screen, QStringLiteral("IR")}));
    QCOMPARE(FromTheExchangeScreen(w.LoggedEntries(), old),
             (QStringList{open, screen, QStringLiteral("IR"), open, screen, QStringLiteral("IR")}));
    // "IR" left the host with no exchange: the screen sent once more is not taken.
    QCOMPARE(
        ResponseLines(CleanScreenText(w.main->Conversation().HostEntry(sentByOk.first(), true)))
            .value(0),
        QStringLiteral("NO EXCHANGE SCREEN ACTIVE"));
    QCOMPARE(ListedTickets(*w.main), QStringList{old});
    QVERIFY(w.Pick(old));
    QVERIFY(!CouponStatuses(w.main->TicketView()).contains(QStringLiteral("EXCH")));
}

// A fare filed by hand without a fare calculation: picked after a fare that has one, it is
// filed without that calculation; the fare with one, picked after it, files its own.
void TestExchangeTraining::fareWithoutCalculation_data() {
    QTest::addColumn<QList<int>>("picks");       // cbFare's items, in the order picked
    QTest::addColumn<QStringList>("colls");      // the collection shown after each pick
    QTest::addColumn<QString>("calculation");    // the memo once the last is read
    QTest::addColumn<QStringList>("filing");     // the entries after its tax screen
    QTest::addColumn<QStringList>("headsAfter"); // "*FF" after the filing

    const QString calc = QStringLiteral("SIN SQ TPE 207.41SQ SIN 207.41NUC414.82");
    const QString ttl = QStringLiteral("FBUTTL/");
    const QString fbf = QStringLiteral("FBF");
    QTest::newRow("fare 1, then fare 2 without")
        << QList<int>{0, 1} << QStringList{QStringLiteral("40.00"), QStringLiteral("20.00")}
        << QString() << QStringList{ClearedTaxes(), ttl, fbf}
        << QStringList{QStringLiteral("FQ1"), QStringLiteral("FB2")};
    QTest::newRow("fare 2 without, then fare 1")
        << QList<int>{1, 0} << QStringList{QStringLiteral("20.00"), QStringLiteral("40.00")}
        << calc + QStringLiteral("END ROE1.349990")
        << QStringList{ClearedTaxes(), QStringLiteral("FBUFC/") + calc, ttl, fbf}
        << QStringList{QStringLiteral("FB1"), QStringLiteral("FB2")};
}

void TestExchangeTraining::fareWithoutCalculation() {
    QFETCH(QList<int>, picks);
    QFETCH(QStringList, colls);
    QFETCH(QString, calculation);
    QFETCH(QStringList, filing);
    QFETCH(QStringList, headsAfter);

    // Singapore's settings show no rate of exchange, so none is filed with either fare.
    TrainingWindow w(QStringLiteral("exchange-nocalc.json"), QStringLiteral("SG"));
    QVERIFY(w.Pick(QStringLiteral("6182401471410")));
    const qsizetype loaded = w.LoggedEntries().size();
    QStringList shownColls;
    QString shownCalculation;
    QString filedFareNo;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        for (int i : picks) {
            sheet.cbFare->setCurrentIndex(i);
            emit sheet.cbFare->activated(i);
            shownColls << sheet.edColl->text();
        }
        shownCalculation = sheet.edFC->toPlainText();
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
        filedFareNo = sheet.HandOver().ExchangeFareNo;
    };
    w.prompts.dialogs << [](QDialog& d) { d.reject(); };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(shownColls, colls);
    QCOMPARE(shownCalculation, calculation);
    const QString first = QString::number(picks.at(0) + 1);
    const QString last = QString::number(picks.at(1) + 1);
    QStringList expected{QStringLiteral("*TE/6182401471410"),
                         QStringLiteral("*FF"),
                         QStringLiteral("*FF") + first,
                         QStringLiteral("*FB%1P1").arg(first),
                         QStringLiteral("*FBTAX"),
                         QStringLiteral("*FF") + last,
                         QStringLiteral("*FB%1P1").arg(last),
                         QStringLiteral("IR"),
                         QStringLiteral("*FB%1P1").arg(last),
                         QStringLiteral("*FBTAX")};
    expected += filing;
    expected << QStringLiteral("R.P") << QStringLiteral("ER");
    QCOMPARE(w.LoggedEntries().mid(loaded), expected);
    QCOMPARE(filedFareNo, last);

    // The host holds the fare as filed: its manual-fare screen has the calculation filed, or
    // none.
    QCOMPARE(FareHeads(w.main->Conversation().HostEntry(QStringLiteral("*FF"), true)), headsAfter);
    const QString screen =
        w.main->Conversation().HostEntry(QStringLiteral("*FB%1P1").arg(last), true);
    QCOMPARE(ReadManualFareScreen(ResponseLines(screen)).fareCalculation, calculation);
    w.main->Conversation().HostEntry(QStringLiteral("IR"), true);
}

// The host answers the tax screen of fare 1 with an error: the worksheet says so, drops the
// manual-fare screen and keeps nothing of the fare (nor of the fare read before it); the
// filing refuses with a box of its own and sends nothing.
void TestExchangeTraining::refusedTaxScreenFilesNothing_data() {
    QTest::addColumn<QList<int>>("picks"); // cbFare's items, in the order picked
    QTest::addColumn<QStringList>("sent"); // from the old ticket's display on

    const QString display = QStringLiteral("*TE/2972401471610");
    QTest::newRow("fare 1 alone") << QList<int>{0}
                                  << QStringList{display,
                                                 QStringLiteral("*FF"),
                                                 QStringLiteral("*FF1"),
                                                 QStringLiteral("*FB1P1"),
                                                 QStringLiteral("*FBTAX"),
                                                 QStringLiteral("IR")};
    QTest::newRow("fare 1 after fare 2 was read") << QList<int>{1, 0}
                                                  << QStringList{display,
                                                                 QStringLiteral("*FF"),
                                                                 QStringLiteral("*FF2"),
                                                                 QStringLiteral("*FB2P1"),
                                                                 QStringLiteral("*FBTAX"),
                                                                 QStringLiteral("*FF1"),
                                                                 QStringLiteral("*FB1P1"),
                                                                 QStringLiteral("IR"),
                                                                 QStringLiteral("*FB1P1"),
                                                                 QStringLiteral("*FBTAX"),
                                                                 QStringLiteral("IR")};
}

void TestExchangeTraining::refusedTaxScreenFilesNothing() {
    QFETCH(QList<int>, picks);
    QFETCH(QStringList, sent);

    TrainingWindow w(QStringLiteral("exchange-taxscreen.json"), QStringLiteral("TW"));
    QVERIFY(w.Pick(QStringLiteral("2972401471610")));
    const qsizetype loaded = w.LoggedEntries().size();
    QStringList errorsAfterPicks;
    QStringList shownBefore; // the taxes to collect once fare 2 is read
    QStringList shownAfter;
    QString calculationAfter;
    int segmentsAfter = -1;
    bool openAfterOk = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        for (int i : picks) {
            sheet.cbFare->setCurrentIndex(i);
            emit sheet.cbFare->activated(i);
            if (i == 1)
                shownBefore = Filled(sheet.gdNewTax);
        }
        errorsAfterPicks = w.prompts.Texts(QStringLiteral("Error"));
        shownAfter = Filled(sheet.gdNewTax) + Filled(sheet.gdRefoundTax);
        calculationAfter = sheet.edFC->toPlainText();
        segmentsAfter = sheet.tbSegment->RecordCount();
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
        openAfterOk = sheet.isVisible();
        sheet.BtnCancel->click();
    };
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), QStringList{QStringLiteral("FmExchange")});
    const QString unread =
        w.main->MessageText(QStringLiteral("MsgFareUnread")).arg(QStringLiteral("1"));
    QCOMPARE(errorsAfterPicks, QStringList{unread + QStringLiteral("\r\nINVALID FORMAT\r\n")});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), errorsAfterPicks + QStringList{unread});
    QCOMPARE(shownBefore,
             picks.contains(1) ? QStringList{QStringLiteral("YQ 200")} : QStringList());
    QCOMPARE(shownAfter, QStringList());
    QCOMPARE(calculationAfter, QString());
    QCOMPARE(segmentsAfter, 0);
    QVERIFY(openAfterOk);

    // Nothing filed: no update, no filing, no end of transaction.
    QCOMPARE(w.LoggedEntries().mid(loaded), sent);
    QCOMPARE(FareHeads(w.main->Conversation().HostEntry(QStringLiteral("*FF"), true)),
             (QStringList{QStringLiteral("FQ1"), QStringLiteral("FQ2")}));
}

// Yes to "ExchangeOK": the program closes after the result view instead of loading the
// booking again, and the log goes to its file.
void TestExchangeTraining::closingAfterTheExchangeSavesTheLog() {
    const QString old = QStringLiteral("6952401470110");
    TrainingWindow w(QStringLiteral("exchange-even.json"), QStringLiteral("TW"));
    w.main->show();
    QVERIFY(w.Pick(old));
    w.prompts.dialogs << FileTheFirstFare();
    w.prompts.dialogs << [](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        LoadNow(c);
        c.BtnOk->click();
    };
    w.prompts.dialogs << [](QDialog& d) {
        auto& v = static_cast<TFmExchangeResultView&>(d);
        v.DeferredFirstLoad();
        v.BtnOK->click();
    };
    w.prompts.answers << true;
    QSignalSpy closed(w.main.get(), &TFmMain::Closed);
    w.main->BtnExchangeClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")),
             QStringList{w.main->MessageText(QStringLiteral("ExchangeOK"))});
    QCOMPARE(closed.count(), 1);
    QVERIFY(!w.main->isVisible());
    const QStringList lines = w.main->FmLog()->Lines();
    const QStringList entries = w.LoggedEntries();
    QCOMPARE(entries.mid(entries.lastIndexOf(QStringLiteral("ER"))),
             (QStringList{QStringLiteral("ER"), QStringLiteral("*EX1/1"), QStringLiteral("IR"),
                          QStringLiteral("*HTE")}));

    QFile file(w.main->LogFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TestExchangeTraining::keyboardOnly_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("newTicket");
    QTest::addColumn<QStringList>("endorsement"); // typed on the EMD refund screen

    QTest::newRow("even") << QStringLiteral("exchange-even.json") << QStringLiteral("6952401470110")
                          << QStringLiteral("6952401470111") << QStringList();
    QTest::newRow("refund left on an EMD")
        << QStringLiteral("exchange-emd.json") << QStringLiteral("2972401471910")
        << QStringLiteral("2972401471999")
        << QStringList{QStringLiteral("RESIDUAL VALUE NONREF"), QStringLiteral("VALID ON CI ONLY")};
}

// A whole exchange by keyboard alone, each key pressed on the control that has the focus: Alt+E
// on the main window; in the worksheet Down chooses the filed fare, Tab goes on through the
// grids and fields to the agreement, Space ticks it, Alt+I files the fare; Enter presses the
// confirmation's OK once its screen is loaded; the EMD refund's endorsement is typed, Tab, Enter;
// Enter on the result view. The host gets exactly the entries of the same exchange done with the
// mouse, and the new ticket is listed.
void TestExchangeTraining::keyboardOnly() {
    QFETCH(QString, scenario);
    QFETCH(QString, ticket);
    QFETCH(QString, newTicket);
    QFETCH(QStringList, endorsement);

    const auto focusName = [] {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(nothing)");
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    };
    // The window made active, as the window system makes a window that opens.
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    };
    // The refund questions are the boxes' own; the last question keeps the program running.
    const auto answerTheBoxes = [&](ScriptedPrompts& prompts) {
        if (!endorsement.isEmpty())
            prompts.threeWayAnswers << Prompts::Answer::Yes << Prompts::Answer::Yes;
        prompts.answers << false;
    };

    // The same exchange with the mouse and the program's own calls.
    TrainingWindow mouse(scenario, QStringLiteral("TW"));
    mouse.prompts.dialogs << FileTheFirstFare();
    mouse.prompts.dialogs << [](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        LoadNow(c);
        c.BtnOk->click();
    };
    if (!endorsement.isEmpty()) {
        mouse.prompts.dialogs << [&](QDialog& d) {
            auto& refund = static_cast<TFmRefundEMD&>(d);
            refund.edEDM1->setText(endorsement.value(0));
            refund.edEDM2->setText(endorsement.value(1));
            refund.BtnOk->click();
        };
    }
    mouse.prompts.dialogs << [](QDialog& d) {
        auto& v = static_cast<TFmExchangeResultView&>(d);
        v.DeferredFirstLoad();
        v.BtnOK->click();
    };
    answerTheBoxes(mouse.prompts);
    mouse.main->BtnExchangeClick();
    QCOMPARE(mouse.prompts.unscripted, QStringList());
    QCOMPARE(ListedTickets(*mouse.main), (QStringList{ticket, newTicket}));

    TrainingWindow w(scenario, QStringLiteral("TW"));
    w.main->show();
    w.main->FirstLoadTimer->stop(); // the booking is loaded already
    QVERIFY(activate(w.main.get()));
    QCOMPARE(focusName(), QStringLiteral("cbTickets"));

    QStringList opened;
    QStringList tabbedThrough;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        opened << d.objectName() + u':' + focusName();
        QVERIFY(activate(&d));
        QCOMPARE(focusName(), QStringLiteral("cbFare"));
        key(Qt::Key_Down);
        QCOMPARE(sheet.cbFare->currentIndex(), 0);
        QVERIFY(sheet.tbSegment->RecordCount() > 0);
        for (int i = 0; i < 80 && focusName() != QLatin1String("cbAgree"); ++i) {
            key(Qt::Key_Tab);
            tabbedThrough << focusName();
        }
        QCOMPARE(focusName(), QStringLiteral("cbAgree"));
        key(Qt::Key_Space);
        QVERIFY(sheet.cbAgree->isChecked());
        key(Qt::Key_I, Qt::AltModifier);
        // The mnemonic presses BtnOk1 a moment later; the fare is filed and the worksheet
        // closes.
        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    };
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        QVERIFY(activate(&d));
        opened << d.objectName() + u':' + focusName();
        // The screen is fetched and previewed half a second after the confirmation opens.
        QTRY_VERIFY_WITH_TIMEOUT(c.ScreenLoaded(), 20000);
        key(Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    };
    if (!endorsement.isEmpty()) {
        w.prompts.dialogs << [&](QDialog& d) {
            QVERIFY(activate(&d));
            opened << d.objectName() + u':' + focusName();
            QTest::keyClicks(QApplication::focusWidget(), endorsement.value(0));
            key(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), endorsement.value(1));
            key(Qt::Key_Return);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        };
    }
    bool viewed = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& v = static_cast<TFmExchangeResultView&>(d);
        QVERIFY(activate(&d));
        opened << d.objectName() + u':' + focusName();
        // The view reads the exchange half a second after it opens, ignores the screen, and
        // looks up the new ticket in the booking's list.
        QTRY_VERIFY_WITH_TIMEOUT(w.LoggedEntries().constLast() == QLatin1String("*HTE") &&
                                     !v.edTicketNo1->text().isEmpty(),
                                 20000);
        key(Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        viewed = true;
    };
    answerTheBoxes(w.prompts);
    key(Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(viewed, 60000);

    QCOMPARE(w.prompts.unscripted, QStringList());
    QStringList expectedOpened{QStringLiteral("FmExchange:cbFare"),
                               QStringLiteral("FmExchageConfirm:edFOP1")};
    if (!endorsement.isEmpty())
        expectedOpened << QStringLiteral("FmRefundEMD:edEDM1");
    expectedOpened << QStringLiteral("FmExchageConfirmR:BtnOK");
    QCOMPARE(opened, expectedOpened);
    // Tab went through every grid and the fare calculation, none of them holding it.
    for (const char* stop : {"gdSegment", "gdOriTax", "gdNewTax", "gdRefoundTax", "edFC"})
        QVERIFY2(tabbedThrough.count(QLatin1String(stop)) == 1,
                 qPrintable(tabbedThrough.join(u' ')));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")),
             mouse.prompts.Texts(QStringLiteral("Question")));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(w.LoggedEntries(), mouse.LoggedEntries());
    QCOMPARE(ListedTickets(*w.main), (QStringList{ticket, newTicket}));
    if (!endorsement.isEmpty()) {
        QVERIFY(w.Pick(newTicket));
        for (const QString& line : endorsement)
            QVERIFY2(w.main->TicketView().contains(line), qPrintable(w.main->TicketView()));
    }
}

// The worksheet's reading and the confirmation's exchange as services on the training host,
// without any window: the old ticket and the filed fare read, the exchange screen previewed,
// submitted and the transaction ended, the new ticket issued.
void TestExchangeTraining::servicesExchangeWithoutAWindow() {
    const QString ticket = QStringLiteral("6952401470110");
    const QString fetch = QStringLiteral("TMU1FEX") + ticket;
    LoggedConversation host(TrainingHostFor(QStringLiteral("exchange-even.json"), kToday));
    ServiceAgent agent;
    // The ticket view's display, as the desk fetches it for the worksheet.
    const QString display =
        CleanScreenText(host.conversation.HostEntry(QStringLiteral("*TE/") + ticket, true));

    const OpenedWorksheet opened =
        OpenWorksheet(host.conversation, display, ticket, QStringLiteral("HSIEH/YAWEN MS"), agent);
    QVERIFY(opened.ticketRead);
    QCOMPARE(opened.ticket.fop, QStringLiteral("CASH"));
    QCOMPARE(opened.fares.fares.size(), 1);
    const FiledFareChoice fare = opened.fares.fares.first();
    QCOMPARE(fare.fareNo, QStringLiteral("1"));

    const ChosenFare chosen =
        ReadChosenFare(host.conversation, fare.fareNo, fare.passengerNo, QStringLiteral("TWD"));
    QCOMPARE(chosen.outcome, ChosenFare::Outcome::Read);
    QVERIFY(chosen.taxes.fare);
    QCOMPARE(chosen.taxes.fare->currency, QStringLiteral("TWD"));
    QVERIFY(!chosen.manualFare.segments.isEmpty());
    QCOMPARE(
        host.Entries(),
        (QStringList{QStringLiteral("*TE/") + ticket, QStringLiteral("*FF"), QStringLiteral("*FF1"),
                     QStringLiteral("*FB") + fare.fareNo + QStringLiteral("P") + fare.passengerNo,
                     QStringLiteral("*FBTAX")}));

    // The paid taxes as the chain hands them over: the old ticket's, less what is refunded.
    const QString format = QStringLiteral("0");
    const TaxList taxes = BuildTaxList(
        opened.ticket.taxes,
        CompareTaxes(opened.ticket.taxes, chosen.taxes.newTaxes, format).refunds, format);
    int slot = 0;
    for (const TaxEntry& tax : taxes.entries) {
        if (tax.value != QLatin1String("0") && slot < kPaidTaxSlots)
            agent.taxes[slot++] = {tax.value, tax.code};
    }
    QVERIFY(slot > 0);
    agent.totalValue = QStringLiteral("TWD11200");
    agent.modifiers = ModifierLinesText(chosen.modifiers);

    const qsizetype beforeConfirmation = host.Entries().size();
    ExchangeConfirmation exchange(host.conversation, agent,
                                  {.fareNo = fare.fareNo,
                                   .ticketNo = ticket,
                                   .exchangeModifiers = agent.modifiers,
                                   .countryCurrency = QStringLiteral("TWD"),
                                   .amountFormat = format});
    // Not filed by the worksheet, the fare still carries the taxes the old ticket paid (TW 500,
    // YQ 2600, TS 270, E7 40, G8 60) beside its 11200: the host asks for those 3470 again.
    const QString collection = QStringLiteral("*MR       TOTAL ADD COLLECT  TWD      3470");
    QVERIFY(exchange.Load());
    QCOMPARE(agent.told, QStringList{QStringLiteral("amount ") + collection});
    QCOMPARE(exchange.MoneyLine(), collection);
    QVERIFY(exchange.Submit(ExchangeConfirmation::Pass::Ok));
    QCOMPARE(agent.told,
             (QStringList{QStringLiteral("amount ") + collection, QStringLiteral("submitted"),
                          collection + QStringLiteral(" /F;CASH"), QStringLiteral("ended")}));
    QVERIFY(exchange.AddCollectEntered());

    const QString screen = QStringLiteral("*EX **TICKET FOR**: HSIEH/YAWEN MS");
    QStringList brief;
    for (const QString& entry : host.Entries().mid(beforeConfirmation))
        brief << Brief(entry);
    QCOMPARE(brief, (QStringList{fetch, screen, QStringLiteral("IR"), fetch, screen,
                                 QStringLiteral("*MR TOTAL ADD COLLECT TWD 3470 /F;CASH"),
                                 QStringLiteral("R.P"), QStringLiteral("ER")}));
    // The result: the exchange as the host holds it, the collection's form of payment, and the
    // new ticket beside the old one in the booking's list.
    const qsizetype beforeResult = host.Entries().size();
    const ExchangeResult result = ReadExchangeResultFromHost(
        host.conversation, {.fareNo = fare.fareNo,
                            .passengerNo = fare.passengerNo,
                            .addCollectEntered = exchange.AddCollectEntered(),
                            .oldTicket = ticket,
                            .passenger = QStringLiteral("HSIEH/YAWEN MS"),
                            .listedTickets = {ticket}});
    QCOMPARE(result.outcome, ExchangeResult::Outcome::Read);
    QCOMPARE(result.newTicket, QStringLiteral("6952401470111"));
    QVERIFY(result.payments[0].present);
    QCOMPARE(result.payments[0].fop, QStringLiteral("CASH"));
    QCOMPARE(result.fields.ticketNo1, ticket);
    const QString fareOfPassenger = fare.fareNo + u'/' + fare.passengerNo;
    QCOMPARE(host.Entries().mid(beforeResult),
             (QStringList{QStringLiteral("*EX") + fareOfPassenger,
                          QStringLiteral("*MR") + fareOfPassenger, QStringLiteral("IR"),
                          QStringLiteral("*HTE")}));
}

QTEST_MAIN(TestExchangeTraining)
#include "tst_exchange_training.moc"
