// The exchange confirmation, its EMD refund dialog and the result view, against transcripts: the
// entries they send, in order, what they show, and how the chain from the Exchange button ends.
#include "AnsweringHost.h"
#include "LoggedConversation.h"
#include "TestWindow.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "exchange/ExchangeConfirmation.h"
#include "exchange/ExchangeOutcome.h"
#include "exchange/ExchangeResultReading.h"
#include "exchange/ExchangeSubmission.h"
#include "exchange/ui/ExchangeChain.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/uExchange.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "exchange/ui/uRefundEMD.h"
#include "host/ReplayHost.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The host's screen tags. RawRows wraps rows in them to build what the host sends. UnsentScreenBox
// turns them back into plain markers and HostErrorBox strips them, to build the exact text the
// program is expected to show in its boxes.
const QString kSom = QStringLiteral("<SOM/>");
const QString kCr = QStringLiteral("<CARRIAGE_RETURN/>");
const QString kTab = QStringLiteral("<TABSTOP/>");
// The ticket being exchanged. ConfirmWindow selects it, kFetch ends with it, and the loaded
// screen's first ticket field must read it back, so a screen for another ticket would show in the
// comparisons.
const QString kTicket = QStringLiteral("1602401384756");
// Where the old ticket was first issued: a number of its own, so that it cannot pass for the
// exchanged ticket's.
const QString kOrigTicket = QStringLiteral("1602401380012");
const QString kPassenger = QStringLiteral("CHEN/MEIHUA MS");
// Filed fare 1 against the old ticket.
const QString kFetch = QStringLiteral("TMU1FEX") + kTicket;
// The entry sent to drop the host's pending work. Every transcript answers it with kIgnored, so a
// test only checks where it is sent, never what comes back.
const QString kIR = QStringLiteral("IR");

// Message texts of the test language file.
const QString kError = QStringLiteral("Error");
const QString kMsgFop = QStringLiteral("Type the amount after $ in every form of payment.");
const QString kMsgTc = QStringLiteral("A tour code goes without AI and VC codes.");
const QString kMsgAi = QStringLiteral("A VC code needs an AI code.");
const QString kMsgPaidTax = QStringLiteral("The paid-tax screen is not complete.");
const QString kMsgEmd = QStringLiteral("The EMD refund screen has no endorsement lines.");
// The question the result view asks once the exchange is read. resultViewKeys and chainEnds expect
// it exactly once, with No as its default, and the scripted answer decides whether the main window
// closes.
const QString kExchangeOk = QStringLiteral("The ticket is reissued. Close the program?");
// With "%1" (and "%2") where the program puts the detail.
const QString kMsgScreen = QStringLiteral("The exchange screen is not usable: %1.");
const QString kMsgUnknown = QStringLiteral("Unknown answer: %1 Go on?");
const QString kMsgNoAnswer = QStringLiteral("The host did not answer.");
// Filled with the preview's money line and the OK pass's. A side without a money line shows as
// "-", as moneyMustAgreeWithPreview and stoppedPassThenOkAgain build it.
const QString kMsgMoney = QStringLiteral("Before OK: %1; now: %2. Go on?");
const QString kMsgMultiFop = QStringLiteral("The Multi FOP forms of payment were not sent.");
const QString kMsgNotEnded = QStringLiteral("Not ended: %1");

// Builds the test language file in CRLF lines. The multi-argument arg replaces all its
// placeholders in one pass, so the "%1" and "%2" inside kMsgScreen, kMsgMoney and the other
// messages reach the file untouched, for the program to fill. Chained single arg calls would
// rewrite them.
QString Language() {
    return QStringLiteral("[Const]\r\nError=%1\r\nMsgFOP=%2\r\nMsgTC=%3\r\nMsgAI=%4\r\n"
                          "MsgPaidTaxScreen=%5\r\nMsgEmdEndorsement=%6\r\nExchangeOK=%7\r\n"
                          "NoPno=No PNR is open.\r\n")
               .arg(kError, kMsgFop, kMsgTc, kMsgAi, kMsgPaidTax, kMsgEmd, kExchangeOk) +
           QStringLiteral("MsgExchangeScreen=%1\r\nMsgUnknownAnswer=%2\r\nMsgNoAnswer=%3\r\n"
                          "MsgMoneyChanged=%4\r\nMsgMultiFopUnsent=%5\r\n"
                          "MsgExchangeNotEnded=%6\r\n")
               .arg(kMsgScreen, kMsgUnknown, kMsgNoAnswer, kMsgMoney, kMsgMultiFop, kMsgNotEnded) +
           // The refund dialog is captioned from its section; its label has no key here.
           QStringLiteral("[FmRefundEMD]\r\nCaption=EMD 退款\r\nBtnOk=確定\r\n");
}

// The agent's country section and the program's own settings.
struct Country {
    // The country section is named by this code, so formShowSwitches can clear it to make Settings
    // name the section "EN" and leave out the Country key.
    QString code = QStringLiteral("TW"); // empty: no Country key, the section "EN" is read
    // Written as the FOP key. The formShowSwitches rows expect "multi", "Multi" and "MULTI" to
    // tick Chk_FOP and show payment rows 2 and 3, while "single" and "multiple" do not.
    QString fop = QStringLiteral("single");
    // Each flag is written by Settings as "1" or "0" under the section's key of the same meaning,
    // for example tc as TC and modCity as IsModCity.
    bool endorsement3 = false;
    bool tc = false;
    bool ai = false;
    bool vc = false;
    bool asf = false;
    bool nr = false;
    bool modCity = false;
    bool isIF = false;
    bool modTTL = false;
    QString tmuOption = QStringLiteral("DTD"); // null: no key
};

// Writes the settings file. The Country key appears only for a non-empty code, and TMU_Option only
// for a non-null option. An empty but non-null option is written as an empty value, which is how
// tmuOptionAtCreate tells its "empty" row apart from its "missing" one.
QString Settings(const Country& c) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QString text = QStringLiteral("[System]\r\nLanguage=EN\r\n");
    if (!c.code.isEmpty())
        text += QStringLiteral("Country=") + c.code + QStringLiteral("\r\n");
    if (!c.tmuOption.isNull())
        text += QStringLiteral("TMU_Option=") + c.tmuOption + QStringLiteral("\r\n");
    text += QStringLiteral("[Country]\r\nTW=Taiwan\r\n");
    // The section header takes the country code, or "EN" when the code is empty, so the switches
    // always land in the section the program reads. All nine placeholders are filled in one arg
    // call.
    text += QStringLiteral("[%1]\r\nCurrency=TWD\r\nDecimal=2\r\nFOP=%2\r\nENDORMENT3=%3\r\n"
                           "TC=%4\r\nAI=%5\r\nVC=%6\r\nASF=%7\r\nNR=%8\r\nIsModCity=%9\r\n")
                .arg(c.code.isEmpty() ? QStringLiteral("EN") : c.code, c.fop, flag(c.endorsement3),
                     flag(c.tc), flag(c.ai), flag(c.vc), flag(c.asf), flag(c.nr), flag(c.modCity));
    // Continues the same section: no header is written in between, so IsIF and IsModTTL belong to
    // the country's section.
    text += QStringLiteral("IsIF=%1\r\nIsModTTL=%2\r\n").arg(flag(c.isIF), flag(c.modTTL));
    return text;
}

// ---- The host's screens ---------------------------------------------------------------------

QString Dots(int n) {
    // An empty field as the host fills it, one dot per column. For example, Dots(12) is the empty
    // equivalent-fare field.
    return QString(n, u'.');
}

// Screen rows written with "\t" for a tab stop: as the host sends them (the first row after the
// start-of-message tag, every row ended by the carriage-return tag, a closing row with the
// start tag alone), and as an entry sends them back (tab stops ";", the first row in 63
// columns, every other in 64, the closing row left out).
QStringList RawRows(const QStringList& rows, bool closingRow = true) {
    QStringList raw;
    // Only the first row gets the start-of-message tag, and every row gets the carriage-return
    // tag. For example, {"A\tB", "C"} becomes "<SOM/>A<TABSTOP/>B<CARRIAGE_RETURN/>",
    // "C<CARRIAGE_RETURN/>", then "<SOM/>" for the closing row.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        row.replace(u'\t', kTab);
        raw << (i == 0 ? kSom : QString()) + row + kCr;
    }
    if (closingRow)
        raw << kSom;
    return raw;
}

// Pads each row so the rows sit at fixed widths in one string. For example, "AB\tC" as the first
// row becomes "AB;C" followed by 59 spaces. leftJustified does not truncate, so a row longer than
// its width is kept whole and pushes the next row along.
QString EntryOf(const QStringList& rows) {
    QString entry;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        row.replace(u'\t', u';');
        entry += row.leftJustified(i == 0 ? 63 : 64);
    }
    return entry;
}

// The exchange screen's fill-in fields, each as the screen holds it (dots fill the width).
struct Fields {
    // Defaults match the host's exchange screen before the confirmation writes into it. The
    // defaults differ from Sent() only in equiv, the second paid-tax amount and ttl, so those are
    // the fields a submitted screen must have changed.
    QString equiv = Dots(12);
    // A field as the host shows it, with a trailing dot left unfilled. The dialog is expected to
    // show it without the dot, as loadShowsTheScreen checks.
    QString ticketNo1 = kTicket + u'.';
    // Every field distinct and filled, so that two swapped fields show.
    QString newTaxes; // the new fare's tax line; null: kNewTaxLine
    QString thru = QStringLiteral("X");
    QString ticketNo2 = QStringLiteral("1602401384757.");
    QString noCpns = QStringLiteral("02");
    QStringList coupons{QStringLiteral("12.."), QStringLiteral("34.."), QStringLiteral("5..."),
                        QStringLiteral("6...")};
    // Paid taxes 1 to 8: the host shows those of the old ticket.
    QStringList amounts = QStringList{QStringLiteral("300.00.."), QStringLiteral("500.00..")} +
                          QStringList(6, Dots(8));
    QStringList codes =
        QStringList{QStringLiteral("TW"), QStringLiteral("YQ")} + QStringList(6, Dots(2));
    QString ttl = Dots(12);
    QString bsr = QStringLiteral("31.50.");
    QString fop = QStringLiteral("CASH") + Dots(11);
    QString ticketNo = kOrigTicket + u'.';
    QString orgDes = QStringLiteral("TPE/TPE");
    QString city = QStringLiteral("TPE");
    QString date = QStringLiteral("02MAR26");
    QString iata = QStringLiteral("3431234");
};

// The new fare's tax line. It is also what lbOrigTaxList must show in the confirmation, and
// trimmed in the result view.
const QString kNewTaxLine = QStringLiteral("TX1:    300TW TX2:    650YQ TX3:          TX4:");

// Builds one paid-tax row of four slots from slot `first` (1-based), reading amounts and codes at
// first-1 to first+2. For example, first = 5 gives "PD T5:\t........\t.. 6:\t…" for slots 5 to 8,
// so both lists need at least first+3 entries.
QString PaidTaxLine(const Fields& f, int first) {
    QString row = QStringLiteral("PD T%1:").arg(first);
    for (int k = 0; k < 4; ++k) {
        if (k > 0)
            row += QStringLiteral(" %1:").arg(first + k);
        row += u'\t' + f.amounts[first - 1 + k] + u'\t' + f.codes[first - 1 + k];
    }
    return row;
}

// The thirteen rows of the exchange screen ("\t" a tab stop), the closing row left out.
QStringList ScreenRows(const Fields& f) {
    // The row order is relied on elsewhere. Index 4 is the ticket-number row that
    // malformedScreenIsNotSent cuts, index 8 the TTL VALUE row from which it repeats a page, and
    // index 9 the *ORIG ISSUE* heading that mid(0, 9) leaves out.
    return {
        Row({{1, QStringLiteral("*EX **TICKET FOR**: ") + kPassenger},
             {51, QStringLiteral("PSGR")},
             {56, QStringLiteral("01/01")}}),
        QStringLiteral("  NEW FARE: TWD     17900  EQUIV:\t") + f.equiv,
        f.newTaxes.isNull() ? kNewTaxLine : f.newTaxes,
        QStringLiteral(" *EXCH TICKET*: TICKET NUMBER  THRU  TICKET NUMBER  NO.CPNS"),
        QString(15, u' ') + u'\t' + f.ticketNo1 + QStringLiteral("  \t") + f.thru +
            QStringLiteral("   \t") + f.ticketNo2 + QStringLiteral("   \t") + f.noCpns,
        QStringLiteral("  COUPONS FOR  TKT1:\t") + f.coupons[0] + QStringLiteral("   TKT2:\t") +
            f.coupons[1] + QStringLiteral("  TKT3:\t") + f.coupons[2] +
            QStringLiteral("  TKT4:\t") + f.coupons[3],
        PaidTaxLine(f, 1),
        PaidTaxLine(f, 5),
        QStringLiteral(" TTL VALUE:\t") + f.ttl + QStringLiteral(" BSR:\t") + f.bsr +
            QStringLiteral(" ORIG FOP:\t") + f.fop,
        QStringLiteral(" *ORIG ISSUE*: TICKET NUMBER  ORG/DES  CITY  DATE   IATA CODE"),
        QString(14, u' ') + u'\t' + f.ticketNo + QStringLiteral(" \t") + f.orgDes +
            QStringLiteral("  \t") + f.city + QStringLiteral(" \t") + f.date +
            QStringLiteral(" \t") + f.iata,
        QStringLiteral("\t"),
    };
}

// The screen as the host sends it, with tags and the closing row.
QStringList Screen(const Fields& f = {}) {
    return RawRows(ScreenRows(f));
}

// The screen as the confirmation submits it.
QString Submitted(const Fields& f) {
    // The same rows in entry form: semicolons for tab stops, fixed widths and no closing row. It
    // compares against what the replayed host records as sent.
    return EntryOf(ScreenRows(f));
}

// What the confirmation writes back by default: the hand-over's equivalent fare and total, and
// its own paid taxes (TW 300, YQ 650); every other field as the host showed it.
Fields Sent() {
    // The hand-over's USD and 560 go into the 12-column field as the currency followed by the
    // amount right-justified in the remaining nine columns: "USD" + 6 spaces + "560". The total
    // TWD18500 is padded with dots to "TWD18500....". GiveTaxes' 650 is written as "650.00..".
    Fields f;
    f.equiv = QStringLiteral("USD      560");
    f.amounts = QStringList{QStringLiteral("300.00.."), QStringLiteral("650.00..")} +
                QStringList(6, Dots(8));
    f.ttl = QStringLiteral("TWD18500....");
    return f;
}

// The paid-tax screen: five rows of four slots after "PAID TAXES" ("\t" a tab stop), then a
// blank row and the facility charges. A screen of fewer rows ends after them.
QStringList PaidTaxScreenRows(const QStringList& amounts, const QStringList& codes, int rows = 5,
                              const QString& heading = QStringLiteral("PAID TAXES")) {
    // The slot labels are padded to three columns, so "T1 " and "T10" take the same width. Slot n
    // of row r is 4r+k, so a screen of `rows` rows reads the first 4*rows entries of amounts and
    // codes.
    QStringList screen{QStringLiteral("*TP **TICKET FOR**: ") + kPassenger,
                       QStringLiteral("  NEW FARE: TWD     17900"), kNewTaxLine, heading};
    for (int r = 0; r < rows; ++r) {
        QString row;
        for (int k = 0; k < 4; ++k) {
            const int n = 4 * r + k;
            row += (k > 0 ? QStringLiteral(" ") : QString()) +
                   QStringLiteral("T%1").arg(n + 1).leftJustified(3) + u'\t' + amounts[n] + u'\t' +
                   codes[n];
        }
        screen << row;
    }
    // Only a full five-row screen gets the blank row and the facility-charge line. A shorter
    // screen ends after its rows, which is the incomplete screen the paid-tax and stopped-pass
    // tests expect to be refused.
    if (rows == 5)
        screen << QString() << QStringLiteral("PFC:\t..XF\t...");
    return screen;
}

// The host's paid-tax screen: other amounts in every slot than the confirmation holds.
QStringList PaidTaxScreen(int rows = 5, const QString& heading = QStringLiteral("PAID TAXES")) {
    // Every slot holds an amount and a code that the confirmation never uses. A submitted paid-tax
    // entry can then only match PaidTaxEntry if the confirmation wrote its own 20 slots over the
    // host's.
    return RawRows(PaidTaxScreenRows(QStringList(20, QStringLiteral("99.00...")),
                                     QStringList(20, QStringLiteral("ZZ")), rows, heading));
}

// The box for a screen the confirmation does not send: the message and the screen in
// plain-marker form.
QString UnsentScreenBox(const QString& message, const QStringList& responseLines) {
    // Turns the host's rows into the text of the box. Tab stops become ";", carriage-return tags
    // go, and start tags become ">", with CRLF after every row. For example,
    // "<SOM/>A<TABSTOP/>B<CARRIAGE_RETURN/>" gives ">A;B\r\n".
    QString text = responseLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    text.replace(kTab, QStringLiteral(";")).remove(kCr).replace(kSom, QStringLiteral(">"));
    return kError + QStringLiteral(": ") + message + QStringLiteral("\r\n") + text;
}

// The paid-tax screen sent back: every row kept, the closing row too.
QString PaidTaxEntry(const QStringList& amounts, const QStringList& codes) {
    // Unlike Submitted, this entry keeps the closing row: ">" is appended as a last row and padded
    // to 64 columns like any row after the first.
    return EntryOf(PaidTaxScreenRows(amounts, codes) + QStringList{QStringLiteral(">")});
}

// A one-row host answer, such as a refusal or "IGNORED", with the start and end tags around the
// text.
QStringList Msg(const QString& text) {
    return {kSom + text + kCr};
}

// The host error box of a response.
QString HostErrorBox(const QStringList& responseLines) {
    QString text = responseLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    text.remove(kSom);
    text.remove(kCr);
    return kError + QStringLiteral(":\r\n") + text;
}

// The box of a check the program makes itself: "Error: " followed by the message text.
QString CheckError(const QString& message) {
    return kError + QStringLiteral(": ") + message;
}

// The answer to an even exchange: two rows, the first opened by the start tag.
const QStringList kEven{kSom + QStringLiteral("EVEN EXCHANGE - NO COLLECTION OR REFUND") + kCr,
                        QStringLiteral("TICKET MODIFIERS UPDATED") + kCr};
const QStringList kUpdated = Msg(QStringLiteral("TICKET MODIFIERS UPDATED"));
const QStringList kIgnored = Msg(QStringLiteral("IGNORED"));

const QString kCollectLine = QStringLiteral("*MR       TOTAL ADD COLLECT    TWD     1500");
// The additional-collection screen: the money line and two empty "/F" payment fields of 59 columns
// each. The answers in the tests fill these fields compactly, for example kCollectLine + "
// /F;CASH$1000 /F;CK$500".
QStringList AddCollectScreen() {
    return RawRows(
        {kCollectLine, QStringLiteral(" /F\t") + Dots(59), QStringLiteral(" /F\t") + Dots(59)});
}

const QString kRefundLine = QStringLiteral("*ER REFUND DUE       TWD     1800");
// The refund-due screen with its question row ("\t" the answer field).
QStringList RefundScreen(const QString& question) {
    // The question row ends in a one-column answer field, so the sent answer is the question, ";"
    // and a single letter.
    return RawRows({kRefundLine, question + QStringLiteral("\t.")});
}
// The answer in entry form, the refund line padded to 63 columns and the question row to 64. For
// example, kProceed with 'N' ends "…Y/N;N" followed by spaces.
QString RefundAnswer(const QString& question, QChar answer) {
    return EntryOf({kRefundLine, question + QStringLiteral(";") + answer});
}
const QString kProceed = QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N");
const QString kCreateEmd = QStringLiteral("CREATE EMD Y/N");

// The EMD refund screen with its three endorsement rows ("\t" a tab stop).
QStringList EmdRows(bool withEndorsement = true) {
    QStringList rows{QStringLiteral("EMDRB *REFUND*       TWD     1800"),
                     QStringLiteral(" RFND TO: ") + kPassenger};
    if (withEndorsement)
        rows << QStringLiteral(" ENDORSEMENT \t") + Dots(48) << QStringLiteral(" \t") + Dots(60)
             << QStringLiteral(" \t") + Dots(39);
    rows << QStringLiteral(" ISSUE EMD");
    return rows;
}

// Ending the transaction: "R.P", then "ER", answered with the booking's header rows, which the
// tests take as ended. transactionNotEnded instead answers ER three times with a refusal.
QStringList EndSteps() {
    return Step(QStringLiteral("R.P"), Msg(QStringLiteral("RECEIVED FROM - P"))) +
           Step(QStringLiteral("ER"),
                {kSom + QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 28FEB") + kCr,
                 QStringLiteral(" 1.1CHEN/MEIHUA MS") + kCr});
}

// The loading: fetch, the preview (by default the screen submitted and taken as an even
// exchange), "IR", fetch again.
QStringList LoadSteps(const Fields& host = {},
                      const QStringList& previewSteps = Step(Submitted(Sent()), kEven)) {
    // The screen is fetched twice, before and after "IR", with the preview in between. The
    // dialog's fields therefore come from the second fetch, after the preview's submission was
    // dropped.
    return Step(kFetch, Screen(host)) + previewSteps + Step(kIR, kIgnored) +
           Step(kFetch, Screen(host));
}
// Assumes a preview of one entry. Tests whose preview sends more entries (a refund answer, a
// paid-tax screen) compare against EntriesOf(load) instead.
QStringList LoadEntries(const Fields& preview = Sent()) {
    return {kFetch, Submitted(preview), kIR, kFetch};
}

// The entries of transcript steps, in order.
QStringList EntriesOf(const QStringList& steps) {
    // Only lines starting with ">" are entries, with the marker dropped. ReloadSteps' ">Request"
    // therefore counts as the entry "Request", which chainEnds expects among the remaining steps.
    QStringList entries;
    for (const QString& line : steps) {
        if (line.startsWith(u'>'))
            entries << line.mid(1);
    }
    return entries;
}

// A preview that sees the refund due: the question answered No without asking, a refund-type
// screen cut after its first field.
QStringList RefundPreview(const QString& question, const QString& refundTypeEntry = {}) {
    // Any question containing "Y/N" is answered No. Anything else, such as "RFND TYPE", is
    // answered with the refund-type entry the caller passes, which refundDue builds as the refund
    // line padded to 63 columns followed by the question and ";".
    const QString answer =
        question.contains(QLatin1String("Y/N")) ? RefundAnswer(question, u'N') : refundTypeEntry;
    return Step(Submitted(Sent()), RefundScreen(question)) + Step(answer, kUpdated);
}

// The current-PNR query of the reload and its "*R": a booking without electronic tickets.
QStringList ReloadSteps() {
    // The reload's query and reply as the transcript logs them. chainEnds clears the selection's
    // record locator and, when the program is kept running, expects it back as the RecLoc of this
    // reply.
    return QStringList{QStringLiteral(">Request"),
                       QStringLiteral("<AgencyPNRBFDisplay_7_8>  <PNRBFRetrieveMods>    "
                                      "<CurrentPNR />  </PNRBFRetrieveMods>"),
                       QStringLiteral("</AgencyPNRBFDisplay_7_8>"), QStringLiteral(">Response"),
                       QStringLiteral("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><GenPNRInfo><RecLoc>"
                                      "Q7DKZ2</RecLoc></GenPNRInfo><AirSeg><SegNum>1</SegNum>"
                                      "<Status>HK</Status></AirSeg></PNRBFRetrieve>"
                                      "</AgencyPNRBFDisplay_7_8>")} +
           Step(QStringLiteral("*R"), Msg(QStringLiteral("Q7DKZ2/AG TPEOU  3TQ4*AG 28FEB")));
}

// ---- The window ------------------------------------------------------------------------------

const QString kOldModifiers = QStringLiteral("FOP1=CASH\r\nEDM1=NONREF\r\nCOM=0\r\n");

// A main window over the transcript with the hand-over of a filed fare 1 for the old ticket.
struct ConfirmWindow : AnsweringHostHolder, TestWindow {
    // Base classes are built in the order they are listed, so AnsweringHostHolder exists and holds
    // `pending` before TestWindow's constructor moves it. The member handOver is built after both
    // bases and filled in the body.
    explicit ConfirmWindow(const QStringList& transcript, const Country& country = {})
        : AnsweringHostHolder(transcript),
          TestWindow(std::move(pending), Settings(country), Language()) {
        // The country profile is read from Settings(country) before any dialog is built.
        // formShowSwitches and tmuOptionAtCreate build their dialogs afterwards and expect the
        // country's switches.
        main->LoadCountryProfile();
        DeskSelection& selection = main->Selection();
        selection.RecordLocator = QStringLiteral("Q7DKZ2");
        selection.SelectedTicketNo = kTicket;
        selection.SelectedPassenger = kPassenger;
        HandOver(handOver);
    }

    // Static, so the chain tests can fill the worksheet's own hand-over exactly like this
    // window's. NewEquivCurrency and NewEquivFare become the equivalent field of Sent(), and
    // TotalValue becomes its TTL VALUE.
    static void HandOver(ExchangeHandOver& h) {
        h.ExchangeFareNo = QStringLiteral("1");
        h.SelectedFareValue = QStringLiteral("1");
        h.TotalValue = QStringLiteral("TWD18500");
        h.NewEquivFare = QStringLiteral("560");
        h.NewEquivCurrency = QStringLiteral("USD");
        h.OriginalFop = QStringLiteral("CASH");
        h.ExchangeModifiers = kOldModifiers;
    }

    const ReplayHost& Replay() const { return host->replay; }
    // Only prompts of kind "Error", in the order shown. Questions, warnings and messages are read
    // through prompts.Texts with their own kind.
    QStringList Errors() const { return prompts.Texts(QStringLiteral("Error")); }
    // The exchange's hand-over as the worksheet leaves it, for a dialog built alone (a chain
    // keeps its own).
    ExchangeHandOver handOver;
    // The TMU option as the settings file holds it.
    QString SavedOption() const {
        // Matches the key at the start of the file or after a newline, and captures up to the line
        // end. An empty value compares equal to the null QString that evenExchange's rbNone row
        // expects, while a missing key gives "(missing)", which matches no row.
        const QRegularExpression key(QStringLiteral("(?:^|\\n)TMU_Option=([^\\r\\n]*)"));
        const QRegularExpressionMatch m = key.match(folder.Read(QStringLiteral("vardex.ini")));
        return m.hasMatch() ? m.captured(1) : QStringLiteral("(missing)");
    }
};

// The taxes the main window hands over: TW 300, YQ 650.
void GiveTaxes(TFmExchangeConfirm& c) {
    c.edTax[0]->setText(QStringLiteral("300"));
    c.edTaxCode[0]->setText(QStringLiteral("TW"));
    c.edTax[1]->setText(QStringLiteral("650"));
    c.edTaxCode[1]->setText(QStringLiteral("YQ"));
}

// The dialog on screen with its exchange screen loaded (the timer not waited for).
void Open(TFmExchangeConfirm& c) {
    c.show();
    c.FirstLoadTimer->stop();
    c.LoadExchangeScreen();
}

// One text per slot, in slot order. Empty slots give empty strings, so the result compares with
// lists padded by blanks, such as two amounts followed by 18 empty strings.
QStringList TaxTexts(const std::array<QLineEdit*, kPaidTaxSlots>& edits) {
    QStringList texts;
    for (const QLineEdit* e : edits)
        texts << e->text();
    return texts;
}

QStringList Texts(std::initializer_list<const QLineEdit*> edits) {
    QStringList texts;
    for (const QLineEdit* e : edits)
        texts << e->text();
    return texts;
}

// The modifier entry of the commission changed from 0 to 3.
const QString kCommission = QStringLiteral("TMU1Z@/Z3");

// The agent's side of the confirmation's exchange with the host, without a window: what the
// exchange told or asked, each with the number of entries sent by then, and the scripted
// answers.
struct ScriptedConfirmationAnswers final : ConfirmationAnswers {
    // Keeps a reference to the conversation to count the entries sent at each note, so the
    // conversation must outlive this object. The agent's fields match kOldModifiers, so nothing
    // has changed unless a test sets a field, and no modifier entry is expected.
    explicit ScriptedConfirmationAnswers(const LoggedConversation& host) : host_(host) {
        agent.taxes[0] = {QStringLiteral("300"), QStringLiteral("TW")};
        agent.taxes[1] = {QStringLiteral("650"), QStringLiteral("YQ")};
        // As the filed fare's modifiers prefill them: nothing changed.
        agent.payment.fop1 = QStringLiteral("CASH");
        agent.modifiers.edm1 = QStringLiteral("NONREF");
        agent.modifiers.com = QStringLiteral("0");
    }

    // Records the screen as the confirmation read it. CurrentFields hands it back as the screen
    // part of the agent's fields.
    void ShowScreen(const ExchangeScreenFields& read) override {
        Note(QStringLiteral("screen ") + read.ticketNo1);
        shown = read;
    }
    // The fields as read, with the hand-over's equivalent fare and total, as the confirmation
    // shows them; the agent's own fields as given.
    ConfirmationFields CurrentFields() const override {
        ConfirmationFields fields = agent;
        fields.screen = shown;
        fields.screen.equivFare = QStringLiteral("560");
        fields.screen.equivFareCode = QStringLiteral("USD");
        fields.screen.ttl = QStringLiteral("TWD18500");
        return fields;
    }
    void Refused(const QString& response) override { Note(QStringLiteral("refused ") + response); }
    void CheckFailed(const QString& key, const QString& field) override {
        Note(QStringLiteral("check ") + key + u' ' + field);
    }
    void ScreenUnsent(const QString& key, const QString& response, const QString& detail) override {
        Note(QStringLiteral("unsent ") + key + u' ' + detail + u' ' + response);
    }
    void PreviewFailed(const QString& message) override {
        Note(QStringLiteral("preview failed ") + message);
    }
    void NoAnswer() override { Note(QStringLiteral("no answer")); }
    // Both this and the changed-money question return the same goOn. A test therefore scripts one
    // decision for whichever of the two the pass asks.
    bool GoOnWithUnknownAnswer(const QString& answerText) override {
        Note(QStringLiteral("unknown ") + answerText);
        return goOn;
    }
    bool GoOnWithChangedMoney(const QString& previewed, const QString& now) override {
        Note(QStringLiteral("money ") + previewed + QStringLiteral(" -> ") + now);
        return goOn;
    }
    void ShowPreviewMoney(const QString& line) override { Note(QStringLiteral("amount ") + line); }
    void ShowCollectionAnswer(const QString& maskedEntry) override {
        Note(QStringLiteral("collection ") + maskedEntry);
    }
    // Returns the scripted answer for every question. Reset to nullopt, it is a Cancel, which
    // serviceSubmits expects to stop the pass with nothing more sent.
    std::optional<bool> AnswerRefundQuestion(RefundQuestion question) override {
        Note(QStringLiteral("question ") + RefundQuestionText(question));
        return refundAnswer;
    }
    // Left empty by default, it answers as a cancelled refund dialog would.
    std::optional<std::array<QString, 3>> EmdEndorsement() override {
        Note(QStringLiteral("endorsement"));
        return endorsement;
    }
    void MultiFopUnsent() override { Note(QStringLiteral("multi fop unsent")); }
    // serviceSubmits expects the note "option  @5", with the option text empty, and no option
    // entry in the transcript.
    void KeepTicketingOption(const QString& option) override {
        Note(QStringLiteral("option ") + option);
    }
    void NotEnded(const QString& answerText) override {
        Note(QStringLiteral("not ended ") + answerText);
    }
    void ScreenSubmitted() override { Note(QStringLiteral("submitted")); }
    void ExchangeEnded() override { Note(QStringLiteral("ended")); }

    ConfirmationFields agent;
    ExchangeScreenFields shown;
    bool goOn = false;
    std::optional<bool> refundAnswer = true;
    std::optional<std::array<QString, 3>> endorsement;
    QStringList told; // "what @ entries sent by then"

  private:
    // Notes what was told together with the number of entries sent so far. For example, the two
    // "screen" notes of an even load come at @1 (after the first fetch) and @4 (after fetch,
    // preview, "IR" and the second fetch).
    void Note(const QString& what) {
        told << what + QStringLiteral(" @") + QString::number(host_.Entries().size());
    }
    const LoggedConversation& host_;
};

// The setup the window tests get from the hand-over and the settings: fare 1, the old ticket, the
// filed modifiers, the TWD currency and two decimals.
ExchangeConfirmation::Setup ServiceSetup() {
    return {.fareNo = QStringLiteral("1"),
            .ticketNo = kTicket,
            .exchangeModifiers = kOldModifiers,
            .countryCurrency = QStringLiteral("TWD"),
            .amountFormat = QStringLiteral("0.00")};
}

} // namespace

// Lets Country be a column type in QTest::addColumn and QFETCH, as formShowSwitches_data and
// checksSendNothing use it.
Q_DECLARE_METATYPE(Country)

class TestExchangeConfirm : public QObject {
    Q_OBJECT
  private slots:
    // loading
    void loadShowsTheScreen_data();
    void loadShowsTheScreen();
    void taxLabelGoesWithTheTaxes();
    void shownDialogLoadsOnce();
    void previewShowsTheAmount_data();
    void previewShowsTheAmount();
    void previewGetsTheScreenBack();
    void fetchRefused_data();
    void fetchRefused();
    void busyWhileLoadingAndSubmitting();
    void enterPressesOk_data();
    void enterPressesOk();
    // preparation
    void formShowSwitches_data();
    void formShowSwitches();
    void formShowPrefill();
    void tmuOptionAtCreate_data();
    void tmuOptionAtCreate();
    void typedKeys_data();
    void typedKeys();
    void programTextsNeverCut_data();
    void programTextsNeverCut();
    void programTextsSentWhole_data();
    void programTextsSentWhole();
    // the OK pass
    void checksSendNothing_data();
    void checksSendNothing();
    void evenExchange_data();
    void evenExchange();
    void additionalCollection();
    void paidTaxScreen_data();
    void paidTaxScreen();
    void refundDue_data();
    void refundDue();
    void severalRefundQuestions_data();
    void severalRefundQuestions();
    void emdRefund_data();
    void emdRefund();
    void stoppedPassThenOkAgain_data();
    void stoppedPassThenOkAgain();
    void unknownAnswerIsAsked_data();
    void unknownAnswerIsAsked();
    void moneyMustAgreeWithPreview_data();
    void moneyMustAgreeWithPreview();
    void paymentChangeAlone_data();
    void paymentChangeAlone();
    void malformedScreenIsNotSent_data();
    void malformedScreenIsNotSent();
    void transactionNotEnded();
    void refundEndorsementTakesNoMarkers();
    // the result view
    void resultView_data();
    void resultView();
    void resultViewWithoutExchangeScreen();
    void resultViewKeys_data();
    void resultViewKeys();
    // the chain
    void chainHandsOverTheTaxes_data();
    void chainHandsOverTheTaxes();
    void chainEnds_data();
    void chainEnds();
    // the exchange with the host without a window
    void serviceLoads_data();
    void serviceLoads();
    void serviceSubmits_data();
    void serviceSubmits();
    void serviceReadsTheResult_data();
    void serviceReadsTheResult();
};

// ---- loading ---------------------------------------------------------------------------------

void TestExchangeConfirm::loadShowsTheScreen_data() {
    QTest::addColumn<QString>("hostFop");
    QTest::addColumn<QString>("originalFop");
    QTest::addColumn<QString>("equivFare");
    QTest::addColumn<QString>("equivCurrency");
    QTest::addColumn<QString>("shownFop");
    QTest::addColumn<QString>("sentFop");
    QTest::addColumn<QString>("sentEquiv");

    // The screen's own ORIG FOP wins over the hand-over's CHECK, and the sent field keeps its
    // trailing dots.
    QTest::newRow("ORIG FOP on the screen")
        << QStringLiteral("CASH") + Dots(11) << QStringLiteral("CHECK") << QStringLiteral("560")
        << QStringLiteral("USD") << QStringLiteral("CASH") << QStringLiteral("CASH") + Dots(11)
        << QStringLiteral("USD      560");
    // With the screen's ORIG FOP all dots, the hand-over's 25-character form of payment is shown
    // and sent cut to its first 15 characters, the width of the field.
    QTest::newRow("ORIG FOP empty: the old ticket's, cut to 15")
        << Dots(15) << QStringLiteral("CCVI4111111111111111/1228") << QStringLiteral("560")
        << QStringLiteral("USD") << QStringLiteral("CCVI41111111111")
        << QStringLiteral("CCVI41111111111") << QStringLiteral("USD      560");
    // Without an equivalent fare, or with an amount but no currency, the edits show what the
    // hand-over gave, but the sent field stays the host's 12 dots.
    QTest::newRow("no equivalent fare: the field as the host sent it")
        << QStringLiteral("CASH") + Dots(11) << QStringLiteral("CASH") << QString() << QString()
        << QStringLiteral("CASH") << QStringLiteral("CASH") + Dots(11) << Dots(12);
    QTest::newRow("equivalent amount without currency")
        << QStringLiteral("CASH") + Dots(11) << QStringLiteral("CASH") << QStringLiteral("560")
        << QString() << QStringLiteral("CASH") << QStringLiteral("CASH") + Dots(11) << Dots(12);
}

void TestExchangeConfirm::loadShowsTheScreen() {
    QFETCH(QString, hostFop);
    QFETCH(QString, originalFop);
    QFETCH(QString, equivFare);
    QFETCH(QString, equivCurrency);
    QFETCH(QString, shownFop);
    QFETCH(QString, sentFop);
    QFETCH(QString, sentEquiv);

    Fields host;
    host.fop = hostFop;
    Fields sent = Sent();
    sent.fop = sentFop;
    sent.equiv = sentEquiv;
    // The host shows `host` while the preview must submit `sent`. A field the confirmation should
    // have rewritten from the hand-over, but did not, would make the replay report a mismatch.
    ConfirmWindow w(LoadSteps(host, Step(Submitted(sent), kEven)));
    w.handOver.OriginalFop = originalFop;
    w.handOver.NewEquivFare = equivFare;
    w.handOver.NewEquivCurrency = equivCurrency;
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);

    // An empty mismatch with the replay at its end means every scripted entry was sent, in order,
    // and nothing more.
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), LoadEntries(sent));
    QVERIFY(w.prompts.shown.isEmpty());

    // Read from the "01/01" the screen's first row carries after "PSGR".
    QCOMPARE(c.lbPSGRList->text(), QStringLiteral("01/01"));
    QCOMPARE(c.edNewFareCode->text(), QStringLiteral("TWD"));
    QCOMPARE(c.edNewFare->text(), QStringLiteral("17900"));
    QCOMPARE(c.edEquivFare->text(), equivFare);
    QCOMPARE(c.edEquivFareCode->text(), equivCurrency);
    QCOMPARE(c.lbOrigTaxList->text(), kNewTaxLine);
    QCOMPARE(Texts({c.edTicketNo1, c.edThru, c.edTicketNo2, c.edNoCpns}),
             ((QStringList{kTicket, QStringLiteral("X"), QStringLiteral("1602401384757"),
                           QStringLiteral("02")})));
    // Coupon fields keep their dots.
    QCOMPARE(Texts({c.edTkt[0], c.edTkt[1], c.edTkt[2], c.edTkt[3]}),
             ((QStringList{QStringLiteral("12.."), QStringLiteral("34.."), QStringLiteral("5..."),
                           QStringLiteral("6...")})));
    QCOMPARE(c.edTTL->text(), QStringLiteral("TWD18500"));
    QCOMPARE(c.edBSR->text(), QStringLiteral("31.50"));
    QCOMPARE(c.edFop->text(), shownFop);
    QCOMPARE(Texts({c.edTicketNo, c.edOrgDes, c.edCity, c.edDate, c.edIATA}),
             ((QStringList{kOrigTicket, QStringLiteral("TPE/TPE"), QStringLiteral("TPE"),
                           QStringLiteral("02MAR26"), QStringLiteral("3431234")})));
    // The screen's paid taxes are never read: the slots keep what the main window wrote.
    QCOMPARE(TaxTexts(c.edTax),
             (QStringList({QStringLiteral("300"), QStringLiteral("650")}) + QStringList(18)));
    QCOMPARE(TaxTexts(c.edTaxCode),
             (QStringList({QStringLiteral("TW"), QStringLiteral("YQ")}) + QStringList(18)));
    QCOMPARE(c.edFopAmt->text(), QString());
    QVERIFY(c.isVisible());
    QVERIFY(c.BtnOk->isEnabled());
    QVERIFY(c.BtnCancel->isEnabled());
}

// Shown, the dialog loads the screen by itself half a second later, and only once.
// A new fare without taxes: no "Tax:" over an empty tax line.
void TestExchangeConfirm::taxLabelGoesWithTheTaxes() {
    // A null line stands for the default tax line with taxes. The second line has tax fields but
    // no amounts, which is expected to hide both the tax list and its label.
    for (const QString& line : {QString(), QStringLiteral("TX1:          TX2:")}) {
        Fields host;
        host.newTaxes = line.isNull() ? kNewTaxLine : line;
        Fields sent = Sent();
        sent.newTaxes = host.newTaxes;
        ConfirmWindow w(LoadSteps(host, Step(Submitted(sent), kEven)));
        TFmExchangeConfirm c(*w.main, w.handOver);
        GiveTaxes(c);
        Open(c);
        QCOMPARE(w.Replay().Mismatch(), QString());
        const bool taxes = line.isNull();
        QCOMPARE(c.lbOrigTaxList->isVisibleTo(&c), taxes);
        QCOMPARE(c.findChild<QLabel*>(QStringLiteral("lbOrigTax"))->isVisibleTo(&c), taxes);
    }
}

void TestExchangeConfirm::shownDialogLoadsOnce() {
    ConfirmWindow w(LoadSteps());
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    c.show();
    // Right after show nothing is sent. QTRY_COMPARE then waits for the timer to run the load.
    QCOMPARE(w.Replay().SentEntries(), QStringList());
    QTRY_COMPARE(w.Replay().SentEntries(), LoadEntries());
    // Showing the dialog again and waiting past the half-second delay must not load a second time:
    // the entries stay those of one load.
    c.hide();
    c.show();
    QTest::qWait(700);
    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), LoadEntries());
    QCOMPARE(c.edTicketNo1->text(), kTicket);
}

// The preview leaves the host's additional-collection or refund line in "FOP Amount".
void TestExchangeConfirm::previewShowsTheAmount_data() {
    QTest::addColumn<QStringList>("previewSteps");
    QTest::addColumn<QStringList>("previewEntries");
    QTest::addColumn<QString>("fopAmount");

    QTest::newRow("additional collection") << Step(Submitted(Sent()), AddCollectScreen())
                                           << QStringList{Submitted(Sent())} << kCollectLine;
    // The preview answers the refund question No, without asking.
    QTest::newRow("refund due") << Step(Submitted(Sent()), RefundScreen(kProceed)) +
                                       Step(RefundAnswer(kProceed, u'N'), kUpdated)
                                << QStringList{Submitted(Sent()), RefundAnswer(kProceed, u'N')}
                                << kRefundLine;
}

void TestExchangeConfirm::previewShowsTheAmount() {
    QFETCH(QStringList, previewSteps);
    QFETCH(QStringList, previewEntries);
    QFETCH(QString, fopAmount);

    // Built by hand, not with LoadSteps, so that the preview can take the rows' own steps.
    ConfirmWindow w(Step(kFetch, Screen()) + previewSteps + Step(kIR, kIgnored) +
                    Step(kFetch, Screen()));
    TFmExchangeConfirm c(*w.main, w.handOver);
    // Written before loading, as the agent's single form of payment.
    c.edFOP1->setText(QStringLiteral("CASH"));
    GiveTaxes(c);
    Open(c);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((QStringList{kFetch} + previewEntries + QStringList{kIR, kFetch})));
    QCOMPARE(c.edFopAmt->text(), fopAmount);
    // Nothing is shown or asked in the preview.
    QVERIFY(w.prompts.shown.isEmpty());
    // The preview must not count as an additional collection entered. Only the OK pass's answer to
    // the collection screen sets this flag.
    QVERIFY(!c.AddCollectEntered);
}

// The host gives the exchange screen back to the preview: its error box, and the loading goes on.
void TestExchangeConfirm::previewGetsTheScreenBack() {
    // The host answers the preview's submission with the exchange screen itself. Its error box is
    // expected, and the load still goes on with "IR" and the second fetch.
    ConfirmWindow w(Step(kFetch, Screen()) + Step(Submitted(Sent()), Screen()) +
                    Step(kIR, kIgnored) + Step(kFetch, Screen()));
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Errors(), (QStringList{HostErrorBox(Screen())}));
    QVERIFY(c.isVisible());
    QCOMPARE(c.edTicketNo1->text(), kTicket);
}

void TestExchangeConfirm::fetchRefused_data() {
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QStringList>("entries");

    const QStringList refusal = Msg(QStringLiteral("NO FARE FILED FOR TICKET"));
    // The first fetch refused: "IR" at once, no preview and no second fetch.
    QTest::newRow("first fetch") << Step(kFetch, refusal) + Step(kIR, kIgnored)
                                 << QStringList{kFetch, kIR};
    // The second fetch refused after a complete preview: its own "IR" follows it.
    QTest::newRow("second fetch") << Step(kFetch, Screen()) + Step(Submitted(Sent()), kEven) +
                                         Step(kIR, kIgnored) + Step(kFetch, refusal) +
                                         Step(kIR, kIgnored)
                                  << QStringList{kFetch, Submitted(Sent()), kIR, kFetch, kIR};
}

// A fetch the host refuses: "IR", its error box, and the dialog closes with Cancel.
void TestExchangeConfirm::fetchRefused() {
    QFETCH(QStringList, transcript);
    QFETCH(QStringList, entries);

    ConfirmWindow w(transcript);
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    // Starting from -1 makes the later check prove that the dialog set Rejected itself; a new
    // dialog's result is already 0, which is Rejected.
    c.setResult(-1);
    Open(c);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), entries);
    QCOMPARE(w.Errors(),
             (QStringList{HostErrorBox(Msg(QStringLiteral("NO FARE FILED FOR TICKET")))}));
    QCOMPARE(c.result(), int(QDialog::Rejected));
    QVERIFY(!c.isVisible());
}

// While the screen loads or a pass runs, OK and Cancel are disabled and Escape and closing do
// nothing; a second OK does not start a second pass.
void TestExchangeConfirm::busyWhileLoadingAndSubmitting() {
    const QString okScreen = Submitted(Sent());
    ConfirmWindow w(LoadSteps() + Step(okScreen, kEven) +
                    Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps());
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    QStringList seen;
    // Runs while the host answers an entry, but acts only for the fetches and "ER". Each time it
    // records the buttons' state, then tries Escape, reject, close and two kinds of OK, none of
    // which may end the dialog or start another pass.
    w.host->whileAnswering = [&](const QString& entry) {
        if (entry != kFetch && entry != QLatin1String("ER"))
            return;
        seen << QStringLiteral("%1 ok=%2 cancel=%3")
                    .arg(entry)
                    .arg(c.BtnOk->isEnabled())
                    .arg(c.BtnCancel->isEnabled());
        QTest::keyClick(&c, Qt::Key_Escape);
        c.reject();
        seen << QStringLiteral("closed=%1").arg(c.close());
        c.BtnOk->click();
        c.BtnOkClick();
        seen << QStringLiteral("visible=%1").arg(c.isVisible());
    };
    Open(c);
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((LoadEntries() + QStringList{okScreen, QStringLiteral("TMU1/DTD"),
                                           QStringLiteral("R.P"), QStringLiteral("ER")})));
    const QStringList busy{QStringLiteral("closed=0"), QStringLiteral("visible=1")};
    // The fetch is probed twice (both fetches of the load) and "ER" once, so the expected lines
    // are three states, each followed by the busy pair.
    QCOMPARE(seen, (QStringList{kFetch + QStringLiteral(" ok=0 cancel=0")} + busy +
                    QStringList{kFetch + QStringLiteral(" ok=0 cancel=0")} + busy +
                    QStringList{QStringLiteral("ER ok=0 cancel=0")} + busy));
    // No second entry was even tried while the host answered.
    for (const QString& line : w.main->FmLog()->Lines())
        QVERIFY2(!line.contains(QLatin1String("refused")), qPrintable(line));
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

void TestExchangeConfirm::enterPressesOk_data() {
    QTest::addColumn<QString>("pressedAlso"); // when else Enter is pressed: it does nothing then
    QTest::addColumn<int>("lastKey");         // the key pressed once the screen is loaded
    QTest::addColumn<QString>("lastFocus");   // where it is pressed
    QTest::addColumn<bool>("submitted");

    // Qt::Key_Return is the main keyboard's Enter. The keypad row uses Qt::Key_Enter, to show that
    // both press OK.
    const int enter = Qt::Key_Return;
    const QString fop = QStringLiteral("edFOP1");
    QTest::newRow("Enter in a field") << QString() << enter << fop << true;
    QTest::newRow("Enter on the keypad on a check box")
        << QString() << int(Qt::Key_Enter) << QStringLiteral("Chk_FOP") << true;
    QTest::newRow("Enter before the screen is loaded")
        << QStringLiteral("before the load") << enter << fop << true;
    QTest::newRow("Enter while the host answers the loading")
        << QStringLiteral("while loading") << enter << fop << true;
    QTest::newRow("Enter while the host answers OK")
        << QStringLiteral("while submitting") << enter << fop << true;
    QTest::newRow("Enter on Cancel") << QString() << enter << QStringLiteral("BtnCancel") << false;
    QTest::newRow("Escape") << QString() << int(Qt::Key_Escape) << fop << false;
}

// Enter presses OK, the default button, once the screen is loaded: the OK pass runs once. Before
// the screen is loaded and while the host answers (the loading or the OK pass itself) Enter does
// nothing; on Cancel it presses Cancel; Escape cancels the loaded dialog. Nothing else is sent.
void TestExchangeConfirm::enterPressesOk() {
    QFETCH(QString, pressedAlso);
    QFETCH(int, lastKey);
    QFETCH(QString, lastFocus);
    QFETCH(bool, submitted);

    const QString okScreen = Submitted(Sent());
    const QStringList okSteps =
        Step(okScreen, kEven) + Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps();
    ConfirmWindow w(LoadSteps() + (submitted ? okSteps : QStringList()));
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    QStringList pressedAt;
    const auto pressEnter = [&](const QString& entry) {
        pressedAt << entry;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    c.show();
    c.FirstLoadTimer->stop(); // the loading is started below rather than by the timer
    c.activateWindow();
    QApplication::setActiveWindow(&c);
    QTRY_COMPARE(QApplication::activeWindow(), &c);
    // The dialog opens with the focus in the first form of payment, and OK is the default button
    // but stays disabled until the screen is loaded.
    QCOMPARE(QApplication::focusWidget(), c.edFOP1);
    QVERIFY(c.BtnOk->isDefault());
    QVERIFY(!c.BtnOk->isEnabled());
    // An Enter before the load must send nothing and leave the dialog open. It is recorded as
    // "(none)" because no entry was being answered.
    if (pressedAlso == QLatin1String("before the load")) {
        pressEnter(QStringLiteral("(none)"));
        QCOMPARE(w.Replay().SentEntries(), QStringList());
        QVERIFY(c.isVisible());
    }
    // The callback presses Enter while each entry of the load is being answered. It is cleared
    // before OK, so only the row's own case presses during a pass.
    if (pressedAlso == QLatin1String("while loading"))
        w.host->whileAnswering = pressEnter;
    c.LoadExchangeScreen();
    w.host->whileAnswering = nullptr;
    QVERIFY(c.ScreenLoaded());
    QVERIFY(c.BtnOk->isEnabled());
    QCOMPARE(w.Replay().SentEntries(), LoadEntries());
    if (pressedAlso == QLatin1String("while submitting"))
        w.host->whileAnswering = pressEnter;

    auto* focus = c.findChild<QWidget*>(lastFocus);
    QVERIFY(focus);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key(lastKey));

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    // Only the rows that press or click OK send the OK pass. Cancel and Escape add nothing to the
    // load's entries.
    QCOMPARE(w.Replay().SentEntries(),
             LoadEntries() + (submitted ? EntriesOf(okSteps) : QStringList()));
    QCOMPARE(c.result(), int(submitted ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(!c.isVisible());
    QVERIFY(w.prompts.shown.isEmpty());
    // The Enters that did nothing were pressed where the row says.
    if (pressedAlso == QLatin1String("while loading"))
        QCOMPARE(pressedAt, (QStringList{kFetch, okScreen, kIR, kFetch}));
    else if (pressedAlso == QLatin1String("while submitting"))
        QCOMPARE(pressedAt, (QStringList{okScreen, QStringLiteral("TMU1/DTD"),
                                         QStringLiteral("R.P"), QStringLiteral("ER")}));
    else if (!pressedAlso.isEmpty())
        QCOMPARE(pressedAt.size(), 1);
}

// ---- preparation -----------------------------------------------------------------------------

void TestExchangeConfirm::formShowSwitches_data() {
    QTest::addColumn<Country>("country");
    QTest::addColumn<bool>("multi");
    // PnE3, edTC, edAI, edVC, edASF, Chk_NR, lbIF and edIF shown; edCity editable
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<bool>("cityEditable");

    // Default Country: single payment and every switch off. Nothing optional is shown and the city
    // stays read-only.
    Country bare;
    QTest::newRow("nothing switched on") << bare << false << QList<bool>(8, false) << false;
    Country all;
    all.fop = QStringLiteral("Multi");
    all.endorsement3 = all.tc = all.ai = all.vc = all.asf = all.nr = true;
    all.modCity = true;
    all.isIF = true;
    QTest::newRow("everything switched on") << all << true << QList<bool>(8, true) << true;
    Country some;
    some.fop = QStringLiteral("MULTI");
    some.tc = some.nr = true;
    QTest::newRow("FOP MULTI, TC and NR")
        << some << true << QList<bool>{false, true, false, false, false, true, false, false}
        << false;
    // Without a Country key the "EN" section is read, and its switches still apply.
    Country noCountry;
    noCountry.code.clear();
    noCountry.fop = QStringLiteral("multi");
    noCountry.endorsement3 = noCountry.ai = true;
    QTest::newRow("no Country key: section EN")
        << noCountry << true << QList<bool>{true, false, true, false, false, false, false, false}
        << false;
    Country single;
    // "multiple" is not taken as multi, so the payment box stays unticked even though other
    // switches are on.
    single.fop = QStringLiteral("multiple");
    single.vc = single.asf = true;
    single.modCity = true;
    QTest::newRow("FOP other than multi, VC, ASF, city")
        << single << false << QList<bool>{false, false, false, true, true, false, false, false}
        << true;
}

void TestExchangeConfirm::formShowSwitches() {
    QFETCH(Country, country);
    QFETCH(bool, multi);
    QFETCH(QList<bool>, shown);
    QFETCH(bool, cityEditable);

    // An empty transcript: any entry sent would be a mismatch, and the last check expects none.
    ConfirmWindow w({}, country);
    TFmExchangeConfirm c(*w.main, w.handOver);
    c.FormShow();
    QVERIFY(c.FirstLoadTimer->isActive());
    c.FirstLoadTimer->stop();

    QCOMPARE(c.Chk_FOP->isChecked(), multi);
    QCOMPARE(c.PnF2->isVisibleTo(&c), multi);
    QCOMPARE(c.PnF3->isVisibleTo(&c), multi);
    QList<bool> visible;
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             c.PnE3, c.edTC, c.edAI, c.edVC, c.edASF, c.Chk_NR, c.lbIF, c.edIF})
        visible << control->isVisibleTo(&c);
    QCOMPARE(visible, shown);
    // Each field's label goes with it.
    QList<bool> labels;
    for (const char* name : {"lbTC", "lbAI", "lbVC", "lbASF", "lbNR"}) {
        const auto* label = c.findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(label, name);
        labels << label->isVisibleTo(&c);
    }
    // shown lists PnE3, edTC, edAI, edVC, edASF, Chk_NR, lbIF and edIF, so entries 1 to 5 are the
    // five fields whose labels are checked here.
    QCOMPARE(labels, shown.mid(1, 5));
    QCOMPARE(!c.edCity->isReadOnly(), cityEditable);
    // A read-only city has the grey base (239, 239, 239), an editable one a white base.
    QCOMPARE(c.edCity->palette().color(QPalette::Base),
             cityEditable ? QColor(Qt::white) : QColor(239, 239, 239));
    // Ticking the box shows and hides rows 2 and 3.
    c.Chk_FOP->click();
    QCOMPARE(c.PnF2->isVisibleTo(&c), !multi);
    QCOMPARE(c.PnF3->isVisibleTo(&c), !multi);
    QCOMPARE(w.Replay().SentEntries(), QStringList());
}

// The filed fare's modifiers fill the fields of the same name; an IT fare paid fills edIT.
void TestExchangeConfirm::formShowPrefill() {
    ConfirmWindow w(LoadSteps());
    w.handOver.FarePaidIsText = true;
    w.handOver.FarePaidText = QStringLiteral("IT");
    // The key "com" in lower case still fills edCom. EDM4 and FOP have no edit of their own, and
    // the scan after the checks expects their values nowhere.
    w.handOver.ExchangeModifiers = QStringLiteral(
        "FOP1=CASH\r\nEDM1=NONREF\r\nEDM2=VALID CI ONLY\r\ncom=5\r\nNR=0\r\n"
        "OFP=VI4111/1228\r\nEDM4=EXTRA\r\nFOP=CHECK\r\nTC=TOUR7\r\nNET=TWD15000\r\n");
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(Texts({c.edFOP1, c.edFOP2, c.edFOP3}),
             ((QStringList{QStringLiteral("CASH"), QString(), QString()})));
    QCOMPARE(Texts({c.edEDM1, c.edEDM2, c.edEDM3}),
             ((QStringList{QStringLiteral("NONREF"), QStringLiteral("VALID CI ONLY"), QString()})));
    QCOMPARE(c.edCom->text(), QStringLiteral("5"));
    QVERIFY(c.Chk_NR->isChecked());
    QCOMPARE(c.EdOFP->text(), QStringLiteral("VI4111/1228"));
    QCOMPARE(c.edTC->text(), QStringLiteral("TOUR7"));
    QCOMPARE(c.edNET->text(), QStringLiteral("TWD15000"));
    QCOMPARE(c.edIT->text(), QStringLiteral("IT"));
    // Names without an edit of their own change nothing; ORIG FOP is the screen's.
    QCOMPARE(c.edFop->text(), QStringLiteral("CASH"));
    // Scans every line edit of the dialog, so neither value may land in any field, not only in the
    // expected ones.
    for (const QLineEdit* e : c.findChildren<QLineEdit*>()) {
        QVERIFY2(e->text() != QLatin1String("EXTRA") && e->text() != QLatin1String("CHECK"),
                 qPrintable(e->objectName()));
    }
}

void TestExchangeConfirm::tmuOptionAtCreate_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("checked");

    // A missing or empty TMU_Option checks rbNone, and a value the dialog does not know checks
    // rbDTD. Exactly one button is checked in every row.
    QTest::newRow("missing") << QStringLiteral("(no key)") << QStringLiteral("rbNone");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("rbNone");
    QTest::newRow("DTD") << QStringLiteral("DTD") << QStringLiteral("rbDTD");
    QTest::newRow("DTDAD") << QStringLiteral("DTDAD") << QStringLiteral("rbDTDAD");
    QTest::newRow("other value") << QStringLiteral("XYZ") << QStringLiteral("rbDTD");
}

void TestExchangeConfirm::tmuOptionAtCreate() {
    QFETCH(QString, saved);
    QFETCH(QString, checked);

    Country country;
    // The row name "(no key)" becomes a null QString, so Settings leaves the key out rather than
    // writing it empty.
    country.tmuOption = saved == QLatin1String("(no key)") ? QString() : saved;
    ConfirmWindow w({}, country);
    TFmExchangeConfirm c(*w.main, w.handOver);
    QStringList on;
    for (const QRadioButton* rb : {c.rbDTD, c.rbDTDAD, c.rbNone}) {
        if (rb->isChecked())
            on << rb->objectName();
    }
    QCOMPARE(on, (QStringList{checked}));
}

void TestExchangeConfirm::typedKeys_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Refused characters vanish and letters become capitals: "ca@s>h<&?\"$1" leaves "CASH$1".
    QTest::newRow("edFOP1 refuses @ > < & ? \" and takes $")
        << QStringLiteral("edFOP1") << QStringLiteral("ca@s>h<&?\"$1") << QStringLiteral("CASH$1");
    QTest::newRow("edFOP2 takes everything")
        << QStringLiteral("edFOP2") << QStringLiteral("ck@$5:") << QStringLiteral("CK@$5:");
    QTest::newRow("edEDM1 refuses $ and :")
        << QStringLiteral("edEDM1") << QStringLiteral("non$ref:#x") << QStringLiteral("NONREFX");
    QTest::newRow("edCom refuses @ and #")
        << QStringLiteral("edCom") << QStringLiteral("5@#") << QStringLiteral("5");
    QTest::newRow("edIF refuses ? and &")
        << QStringLiteral("edIF") << QStringLiteral("1?2&") << QStringLiteral("12");
    QTest::newRow("edNoCpns digits only")
        << QStringLiteral("edNoCpns") << QStringLiteral("1a2") << QStringLiteral("12");
    QTest::newRow("edTC capitals")
        << QStringLiteral("edTC") << QStringLiteral("tour7") << QStringLiteral("TOUR7");
    // "/" and "*" would begin another item of the modifier entry; ";" a tab stop of the screen.
    QTest::newRow("edEDM2 refuses / * ;")
        << QStringLiteral("edEDM2") << QStringLiteral("non/end*x;y") << QStringLiteral("NONENDXY");
    QTest::newRow("edAI refuses /")
        << QStringLiteral("edAI") << QStringLiteral("a/b") << QStringLiteral("AB");
    QTest::newRow("edBSR refuses ;")
        << QStringLiteral("edBSR") << QStringLiteral("31;5") << QStringLiteral("315");
    QTest::newRow("edFop refuses ; < >")
        << QStringLiteral("edFop") << QStringLiteral("ca;s<h>") << QStringLiteral("CASH");
    QTest::newRow("edTaxCode3 refuses ; and @")
        << QStringLiteral("edTaxCode3") << QStringLiteral("y;@q") << QStringLiteral("YQ");
}

// What the agent's keys leave in an edit: refused characters dropped, letters in capitals. A
// refused character the program put there does not stop the agent's keys.
void TestExchangeConfirm::typedKeys() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    ConfirmWindow w({});
    TFmExchangeConfirm c(*w.main, w.handOver);
    auto* e = c.findChild<QLineEdit*>(edit);
    QVERIFY(e);
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), shown);

    // A text the program wrote with characters the agent may not type stays as written. Typing at
    // its end still adds the agent's "1".
    e->setText(QStringLiteral("@/;"));
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("1"));
    QCOMPARE(e->text(), QStringLiteral("@/;1"));
}

// Every edit of the exchange dialogs that limits what the agent types, with that limit.
void TestExchangeConfirm::programTextsNeverCut_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("limit");

    // Each row is named after the dialog and the edit, for example "FmExchangeConfirm edTC".
    const auto add = [](const char* dialog, const QString& edit, int limit) {
        QTest::addRow("%s %s", dialog, qPrintable(edit))
            << QString::fromLatin1(dialog) << edit << limit;
    };
    // The confirmation's edits with their width limits. Paid-tax slots and coupon fields are added
    // by the loops below.
    const QList<std::pair<const char*, int>> confirm{
        {"edEquivFare", 7}, {"edThru", 1},      {"edNoCpns", 2}, {"edTTL", 11},  {"edBSR", 6},
        {"edFop", 15},      {"edTicketNo", 14}, {"edEDM1", 29},  {"edEDM2", 29}, {"edEDM3", 29},
        {"edCom", 4},       {"edNET", 11},      {"edIT", 5},     {"edTC", 14},   {"edCR", 2},
        {"edET", 2},        {"edAI", 14},       {"edVC", 14},    {"edASF", 14},  {"edIF", 14}};
    for (const auto& [name, limit] : confirm)
        add("FmExchageConfirm", QLatin1String(name), limit);
    for (int k = 1; k <= 4; ++k)
        add("FmExchageConfirm", QStringLiteral("edTkt%1").arg(k), 4);
    for (int slot = 1; slot <= kPaidTaxSlots; ++slot) {
        add("FmExchageConfirm", QStringLiteral("edTax%1").arg(slot), 8);
        add("FmExchageConfirm", QStringLiteral("edTaxCode%1").arg(slot), 2);
    }
    add("FmRefundEMD", QStringLiteral("edEDM1"), 48);
    for (const char* name : {"edOldFareCur", "edOldEqvCur", "edNewFareCur", "edEqvFareCur"})
        add("FmExchange", QLatin1String(name), 3);
    for (int pair = 1; pair <= 20; ++pair) {
        add("FmExchange", QStringLiteral("edTax%1").arg(pair), 6);
        add("FmExchange", QStringLiteral("edTaxCode%1").arg(pair), 2);
    }
}

// A text the program writes is kept whole, however long; the agent may shorten it or change its
// characters but not lengthen it, and types or pastes no more than the limit into the field.
void TestExchangeConfirm::programTextsNeverCut() {
    QFETCH(QString, dialog);
    QFETCH(QString, edit);
    QFETCH(int, limit);

    ConfirmWindow w({});
    std::unique_ptr<QDialog> form;
    if (dialog == QLatin1String("FmExchange"))
        form = std::make_unique<TFmExchange>(*w.main, w.handOver);
    else if (dialog == QLatin1String("FmRefundEMD"))
        form = std::make_unique<TFmRefundEMD>(w.main.get());
    else
        form = std::make_unique<TFmExchangeConfirm>(*w.main, w.handOver);
    auto* e = form->findChild<QLineEdit*>(edit);
    QVERIFY(e);

    // Digits pass every field's filter.
    const QString digits = QStringLiteral("1234567890").repeated(6);
    const QString longer = digits.left(limit + 3);
    e->setText(longer);
    QCOMPARE(e->text(), longer);

    // A read-only field keeps its limit for when it is opened to the agent.
    e->setReadOnly(false);
    e->end(false);
    // Backspace shortens the over-long text by one. The "9" typed next is refused because the text
    // is still over the limit.
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), longer.chopped(1));
    QTest::keyClicks(e, QStringLiteral("9"));
    QCOMPARE(e->text(), longer.chopped(1));
    // Replacing the selected first character keeps the length: the agent may change characters of
    // an over-long text without lengthening it.
    e->setSelection(0, 1);
    QTest::keyClicks(e, QStringLiteral("0"));
    QCOMPARE(e->text(), u'0' + longer.mid(1).chopped(1));

    e->clear();
    // Typing limit+2 digits into the empty field keeps the first `limit`. Pasting limit+2 digits
    // from the second digit on likewise keeps the first `limit` of the pasted text.
    QTest::keyClicks(e, digits.left(limit + 2));
    QCOMPARE(e->text(), digits.left(limit));
    e->clear();
    QGuiApplication::clipboard()->setText(digits.mid(1, limit + 2));
    e->paste();
    QCOMPARE(e->text(), digits.mid(1, limit));
}

void TestExchangeConfirm::programTextsSentWhole_data() {
    QTest::addColumn<QString>("equivFare");
    QTest::addColumn<QString>("totalValue");
    QTest::addColumn<QString>("modifiers"); // of the filed fare
    QTest::addColumn<QStringList>("shown"); // edEquivFare, edTTL, edEDM1, edCom
    QTest::addColumn<QString>("sentEquiv");
    QTest::addColumn<QString>("sentTtl");

    const QString equiv = QStringLiteral("560");
    const QString total = QStringLiteral("TWD18500");
    const QString nonref = QStringLiteral("NONREF");
    const QString zero = QStringLiteral("0");
    // Eight digits leave one space in the nine amount columns after the currency ("USD 15000000").
    // A 12-character total fills TTL VALUE with no dots.
    QTest::newRow("equivalent fare of eight digits")
        << QStringLiteral("15000000") << total << kOldModifiers
        << QStringList{QStringLiteral("15000000"), total, nonref, zero}
        << QStringLiteral("USD 15000000") << QStringLiteral("TWD18500....");
    QTest::newRow("TTL VALUE of twelve characters")
        << equiv << QStringLiteral("USD123456.78") << kOldModifiers
        << QStringList{equiv, QStringLiteral("USD123456.78"), nonref, zero}
        << QStringLiteral("USD      560") << QStringLiteral("USD123456.78");
    // Left as filed, they are no change: no modifier entry deletes and adds them again.
    const QString endorsement = QStringLiteral("NONENDORSABLE NONREFUNDABLE VALID CX");
    // The endorsement's 36 characters are over edEDM1's 29 and the commission's 5 over edCom's 4.
    // Kept whole and unchanged, they produce no modifier entry.
    QTest::newRow("filed endorsement of 36 and commission 12.50 left as they are")
        << equiv << total
        << QStringLiteral("FOP1=CASH\r\nEDM1=") + endorsement + QStringLiteral("\r\nCOM=12.50\r\n")
        << QStringList{equiv, total, endorsement, QStringLiteral("12.50")}
        << QStringLiteral("USD      560") << QStringLiteral("TWD18500....");
}

// What the program fills in from the worksheet and the filed fare reaches the host whole: in
// the exchange screen of both passes, and in the modifier entries (none, when nothing changed).
void TestExchangeConfirm::programTextsSentWhole() {
    QFETCH(QString, equivFare);
    QFETCH(QString, totalValue);
    QFETCH(QString, modifiers);
    QFETCH(QStringList, shown);
    QFETCH(QString, sentEquiv);
    QFETCH(QString, sentTtl);

    Fields sent = Sent();
    sent.equiv = sentEquiv;
    sent.ttl = sentTtl;
    const QString screen = Submitted(sent);
    const QString option = QStringLiteral("TMU1/DTD");
    // Both passes submit the same screen. No modifier entry follows it, only the option entry and
    // the end.
    ConfirmWindow w(LoadSteps(Fields{}, Step(screen, kEven)) + Step(screen, kEven) +
                    Step(option, kUpdated) + EndSteps());
    w.handOver.NewEquivFare = equivFare;
    w.handOver.TotalValue = totalValue;
    w.handOver.ExchangeModifiers = modifiers;
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    QCOMPARE(Texts({c.edEquivFare, c.edTTL, c.edEDM1, c.edCom}), shown);
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((LoadEntries(sent) +
               QStringList{screen, option, QStringLiteral("R.P"), QStringLiteral("ER")})));
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

// ---- the OK pass -----------------------------------------------------------------------------

void TestExchangeConfirm::checksSendNothing_data() {
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("fops");
    QTest::addColumn<QStringList>("codes"); // tour code, AI, VC
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // An empty form of payment or code. The rows set all three forms of payment and all three
    // codes on every run.
    const QString none;
    const QStringList noCodes{none, none, none};
    QTest::newRow("multi FOP, first empty")
        << true << QStringList{none, none, none} << noCodes << kMsgFop << QStringLiteral("edFOP1");
    QTest::newRow("multi FOP, first without $")
        << true << QStringList{QStringLiteral("CASH"), none, none} << noCodes << kMsgFop
        << QStringLiteral("edFOP1");
    QTest::newRow("multi FOP, second without $")
        << true << QStringList{QStringLiteral("CASH$1000"), QStringLiteral("CK"), none} << noCodes
        << kMsgFop << QStringLiteral("edFOP2");
    QTest::newRow("multi FOP, second empty, third without $")
        << true << QStringList{QStringLiteral("CASH$1000"), none, QStringLiteral("VI")} << noCodes
        << kMsgFop << QStringLiteral("edFOP3");
    QTest::newRow("tour code with AI code")
        << false << QStringList{QStringLiteral("CASH"), none, none}
        << QStringList{QStringLiteral("TOUR7"), QStringLiteral("AI1"), none} << kMsgTc
        << QStringLiteral("edTC");
    QTest::newRow("tour code with VC code")
        << false << QStringList{QStringLiteral("CASH"), none, none}
        << QStringList{QStringLiteral("TOUR7"), none, QStringLiteral("VC1")} << kMsgTc
        << QStringLiteral("edTC");
    QTest::newRow("VC code without AI code")
        << false << QStringList{QStringLiteral("CASH"), none, none}
        << QStringList{none, none, QStringLiteral("VC1")} << kMsgAi << QStringLiteral("edAI");
}

// A failing check: its error box, the focus on the field, nothing sent, the dialog open.
void TestExchangeConfirm::checksSendNothing() {
    QFETCH(bool, multi);
    QFETCH(QStringList, fops);
    QFETCH(QStringList, codes);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Country country;
    country.fop = multi ? QStringLiteral("multi") : QStringLiteral("single");
    // All three code fields are switched on, so each check can meet its field.
    country.tc = country.ai = country.vc = true;
    ConfirmWindow w(LoadSteps(), country);
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.edFOP1->setText(fops[0]);
    c.edFOP2->setText(fops[1]);
    c.edFOP3->setText(fops[2]);
    c.edTC->setText(codes[0]);
    c.edAI->setText(codes[1]);
    c.edVC->setText(codes[2]);
    // Changing the commission would add a modifier entry, so a pass that got past the failing
    // check would send more than the load's entries.
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QCOMPARE(w.Replay().SentEntries(), LoadEntries());
    QCOMPARE(w.Errors(), (QStringList{CheckError(message)}));
    QVERIFY(c.focusWidget());
    QCOMPARE(c.focusWidget()->objectName(), focus);
    QVERIFY(c.isVisible());
    QVERIFY(c.BtnOk->isEnabled());
}

void TestExchangeConfirm::evenExchange_data() {
    QTest::addColumn<QString>("option"); // the radio button the agent leaves checked
    QTest::addColumn<QString>("fop1");
    QTest::addColumn<QString>("ofp");
    QTest::addColumn<QStringList>("modifierEntries");
    QTest::addColumn<QString>("saved");

    // The changed endorsement lines and the commission go out in one modifier entry, then the
    // option entry named after the checked radio button.
    const QString endorsementAndCommission =
        QStringLiteral("EB@/EBNONREF NONEND*EBVALID CI ONLY/Z@/Z3");
    QTest::newRow("DTD") << QStringLiteral("rbDTD") << QStringLiteral("CASH") << QString()
                         << QStringList{QStringLiteral("TMU1") + endorsementAndCommission,
                                        QStringLiteral("TMU1/DTD")}
                         << QStringLiteral("DTD");
    QTest::newRow("DTDAD") << QStringLiteral("rbDTDAD") << QStringLiteral("CASH") << QString()
                           << QStringList{QStringLiteral("TMU1") + endorsementAndCommission,
                                          QStringLiteral("TMU1/DTDAD")}
                           << QStringLiteral("DTDAD");
    // With rbNone no option entry is sent, and the TMU_Option key is written empty.
    QTest::newRow("None: no option entry, nothing saved")
        << QStringLiteral("rbNone") << QStringLiteral("CASH") << QString()
        << QStringList{QStringLiteral("TMU1") + endorsementAndCommission} << QString();
    // The new form of payment first, then the old one's deletion, in front of the list.
    QTest::newRow("form of payment changed, card details")
        << QStringLiteral("rbDTD") << QStringLiteral("CHECK") << QStringLiteral("VI4111/1228")
        << QStringList{QStringLiteral("TMU1FCHECK/F@/") + endorsementAndCommission,
                       QStringLiteral("TMU1/OFPVI4111/1228"), QStringLiteral("TMU1/DTD")}
        << QStringLiteral("DTD");
}

// An even exchange: the screen, the modifiers, the option, "R.P" and ER; the dialog accepted.
void TestExchangeConfirm::evenExchange() {
    QFETCH(QString, option);
    QFETCH(QString, fop1);
    QFETCH(QString, ofp);
    QFETCH(QStringList, modifierEntries);
    QFETCH(QString, saved);

    const QString okScreen = Submitted(Sent());
    QStringList modifierSteps;
    // Every modifier entry is answered as taken, so the pass goes on to the option and the end.
    for (const QString& entry : modifierEntries)
        modifierSteps += Step(entry, kUpdated);
    ConfirmWindow w(LoadSteps() + Step(okScreen, kEven) + modifierSteps + EndSteps());
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.findChild<QRadioButton*>(option)->setChecked(true);
    c.edFOP1->setText(fop1);
    c.EdOFP->setText(ofp);
    c.edEDM1->setText(QStringLiteral("NONREF NONEND"));
    c.edEDM2->setText(QStringLiteral("VALID CI ONLY"));
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((LoadEntries() + QStringList{okScreen} + modifierEntries +
               QStringList{QStringLiteral("R.P"), QStringLiteral("ER")})));
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(c.result(), int(QDialog::Accepted));
    QVERIFY(!c.AddCollectEntered);
    // The option the pass used is written back to the settings file: DTD or DTDAD, or an empty
    // value after rbNone.
    QCOMPARE(w.SavedOption(), saved);
}

// An amount to collect, paid two ways: the forms of payment answer the host's collection screen
// (shown to the agent first), and no "/F" modifier is sent.
void TestExchangeConfirm::additionalCollection() {
    Country country;
    // Multi FOP, so that both forms of payment, each with its amount after "$", can answer the
    // collection.
    country.fop = QStringLiteral("multi");
    const QString okScreen = Submitted(Sent());
    const QString answer = kCollectLine + QStringLiteral(" /F;CASH$1000 /F;CK$500");
    // The preview and the OK pass both get the collection screen. The answer entry carries both
    // forms of payment, the commission goes separately, and no "/F" modifier entry is sent.
    ConfirmWindow w(LoadSteps(Fields{}, Step(okScreen, AddCollectScreen())) +
                        Step(okScreen, AddCollectScreen()) + Step(answer, kUpdated) +
                        Step(kCommission, kUpdated) + Step(QStringLiteral("TMU1/DTD"), kUpdated) +
                        EndSteps(),
                    country);
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    QCOMPARE(c.edFopAmt->text(), kCollectLine);
    QVERIFY(c.Chk_FOP->isChecked());
    c.edFOP1->setText(QStringLiteral("CASH$1000"));
    c.edFOP2->setText(QStringLiteral("CK$500"));
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(
        w.Replay().SentEntries(),
        ((QStringList{kFetch, okScreen, kIR, kFetch, okScreen, answer, kCommission,
                      QStringLiteral("TMU1/DTD"), QStringLiteral("R.P"), QStringLiteral("ER")})));
    // The collection answer is shown to the agent once as a message, in its masked form, which
    // here equals the entry.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Message")), (QStringList{answer}));
    QCOMPARE(w.Errors(), QStringList());
    QVERIFY(c.AddCollectEntered);
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

void TestExchangeConfirm::paidTaxScreen_data() {
    QTest::addColumn<int>("previewRows"); // rows of the paid-tax screen the preview sees; -1 none
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("captured by the preview") << 5 << QStringList();
    QTest::newRow("seen only in the OK pass") << -1 << QStringList();
    // The preview's screen cannot be filled: its box, and the OK pass takes the host's new one.
    QTest::newRow("preview's screen incomplete")
        << 3 << QStringList{UnsentScreenBox(kMsgPaidTax, PaidTaxScreen(3))};
}

// The host asks for the paid taxes on a screen of their own: all 20 slots written into it.
void TestExchangeConfirm::paidTaxScreen() {
    QFETCH(int, previewRows);
    QFETCH(QStringList, errors);

    // The confirmation's 20 slots: 10, 20 … 200, one exempt and one zero.
    QStringList amounts;
    QStringList codes;
    QStringList written;
    // Codes "AX", "BX" and so on. Slot 5 is "EXEMPT", written as "EXEMPT..". Slot 6 is "0",
    // written as an empty field of 8 dots. Any other slot i is 10i written with two decimals, for
    // example 30 as "30.00...".
    for (int i = 1; i <= 20; ++i) {
        codes << QString(QChar(u'A' + i - 1)) + QStringLiteral("X");
        if (i == 5) {
            amounts << QStringLiteral("EXEMPT");
            written << QStringLiteral("EXEMPT..");
        } else if (i == 6) {
            amounts << QStringLiteral("0");
            written << Dots(8);
        } else {
            amounts << QString::number(10 * i);
            written << QStringLiteral("%1.00").arg(10 * i).leftJustified(8, u'.');
        }
    }
    // The agent corrects the first tax after the preview.
    QStringList writtenAtOk = written;
    // At OK the first slot reads 12.5, written as "12.50...".
    writtenAtOk[0] = QStringLiteral("12.50...");

    // The exchange screen holds only slots 1 to 8. All 20 go into the paid-tax screen's entry.
    const auto screenWith = [&](const QStringList& taxes) {
        Fields f = Sent();
        f.amounts = taxes.mid(0, 8);
        f.codes = codes.mid(0, 8);
        return Submitted(f);
    };
    QStringList preview;
    QStringList previewEntries{screenWith(written)};
    // A full paid-tax screen in the preview is filled and sent. A short one is refused with its
    // box. With none, the preview's submission is even.
    if (previewRows == 5) {
        preview =
            Step(screenWith(written), PaidTaxScreen()) + Step(PaidTaxEntry(written, codes), kEven);
        previewEntries << PaidTaxEntry(written, codes);
    } else if (previewRows > 0) {
        preview = Step(screenWith(written), PaidTaxScreen(previewRows));
    } else {
        preview = Step(screenWith(written), kEven);
    }
    ConfirmWindow w(Step(kFetch, Screen()) + preview + Step(kIR, kIgnored) +
                    Step(kFetch, Screen()) + Step(screenWith(writtenAtOk), PaidTaxScreen()) +
                    Step(PaidTaxEntry(writtenAtOk, codes), kEven) +
                    Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps());
    TFmExchangeConfirm c(*w.main, w.handOver);
    // All 20 slots are written before the dialog loads, as the main window hands them over.
    for (int i = 0; i < 20; ++i) {
        c.edTax[i]->setText(amounts[i]);
        c.edTaxCode[i]->setText(codes[i]);
    }
    Open(c);
    // The preview's box, if any, is already there after loading, and the OK pass adds no other
    // box.
    QCOMPARE(w.Errors(), errors);
    c.edTax[0]->setText(QStringLiteral("12.5"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(
        w.Replay().SentEntries(),
        ((QStringList{kFetch} + previewEntries +
          QStringList{kIR, kFetch, screenWith(writtenAtOk), PaidTaxEntry(writtenAtOk, codes),
                      QStringLiteral("TMU1/DTD"), QStringLiteral("R.P"), QStringLiteral("ER")})));
    QCOMPARE(w.Errors(), errors);
    QCOMPARE(c.result(), int(QDialog::Accepted));
    // The slots stay as the agent left them.
    QCOMPARE(c.edTax[0]->text(), QStringLiteral("12.5"));
    // Writing the amounts into the host's screens must leave the agent's slots untouched: "12.5"
    // stays unformatted.
    QCOMPARE(TaxTexts(c.edTax).mid(1), amounts.mid(1));
}

void TestExchangeConfirm::refundDue_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers"); // the agent's answers: "Yes" or "No"
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("answerEntry");

    // The agent is asked in words: the question followed by "?". The MCO question alone is put as
    // "CREATE MCO?".
    QTest::newRow("proceed with the exchange: Yes")
        << kProceed << QStringList{QStringLiteral("Yes")}
        << QStringList{QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N?")}
        << RefundAnswer(kProceed, u'Y');
    QTest::newRow("proceed with the exchange: No")
        << kProceed << QStringList{QStringLiteral("No")}
        << QStringList{QStringLiteral("PROCEED WITH E-TICKET EXCHANGE Y/N?")}
        << RefundAnswer(kProceed, u'N');
    QTest::newRow("create an MCO: Yes")
        << QStringLiteral("CREATE MCO Y/N") << QStringList{QStringLiteral("Yes")}
        << QStringList{QStringLiteral("CREATE MCO?")}
        << RefundAnswer(QStringLiteral("CREATE MCO Y/N"), u'Y');
    QTest::newRow("create an EMD: No")
        << kCreateEmd << QStringList{QStringLiteral("No")}
        << QStringList{QStringLiteral("CREATE EMD Y/N?")} << RefundAnswer(kCreateEmd, u'N');
    // A Y/N question the dialog has no words for is answered No without asking.
    QTest::newRow("another Y/N question: No without asking")
        << QStringLiteral("REFUND TO ORIGINAL FOP Y/N") << QStringList() << QStringList()
        << RefundAnswer(QStringLiteral("REFUND TO ORIGINAL FOP Y/N"), u'N');
    // A refund-type screen is cut after its first field marker.
    QTest::newRow("refund type") << QStringLiteral("RFND TYPE") << QStringList() << QStringList()
                                 << kRefundLine.leftJustified(63) + QStringLiteral("RFND TYPE;");
}

// The refund-due question answered in the screen, then the modifiers and the end.
void TestExchangeConfirm::refundDue() {
    QFETCH(QString, question);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, answerEntry);

    const QString okScreen = Submitted(Sent());
    // The preview must answer the same question with the same entry, so both passes' answers come
    // from answerEntry.
    const QStringList load = LoadSteps(Fields{}, RefundPreview(question, answerEntry));
    ConfirmWindow w(load + Step(okScreen, RefundScreen(question)) + Step(answerEntry, kUpdated) +
                    Step(kCommission, kUpdated) + Step(QStringLiteral("TMU1/DTD"), kUpdated) +
                    EndSteps());
    // One scripted answer per question the agent is expected to see. unscripted stays empty only
    // if no other question is asked.
    for (const QString& a : answers)
        w.prompts.threeWayAnswers << (a == QLatin1String("Yes") ? Prompts::Answer::Yes
                                                                : Prompts::Answer::No);
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((EntriesOf(load) + QStringList{okScreen, answerEntry, kCommission,
                                             QStringLiteral("TMU1/DTD"), QStringLiteral("R.P"),
                                             QStringLiteral("ER")})));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), asked);
    // Each refund question defaults to Cancel, so Enter on it stops the pass.
    QCOMPARE(w.prompts.QuestionDefaults(), QStringList(asked.size(), QStringLiteral("Cancel")));
    QVERIFY(w.prompts.unscripted.isEmpty());
    QCOMPARE(w.Errors(), QStringList());
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

void TestExchangeConfirm::severalRefundQuestions_data() {
    QTest::addColumn<QStringList>("questions"); // the screen's question rows, in order
    QTest::addColumn<QStringList>("answers");   // "Yes", "No" or "Cancel", as asked
    QTest::addColumn<QString>("letters");       // the letters sent, one per question; empty: none

    const QString mco = QStringLiteral("CREATE MCO Y/N");
    const auto yes = QStringLiteral("Yes");
    const auto no = QStringLiteral("No");
    const auto cancel = QStringLiteral("Cancel");
    QTest::newRow("one question, No")
        << QStringList{kProceed} << QStringList{no} << QStringLiteral("N");
    QTest::newRow("two questions, Yes then No")
        << QStringList{kProceed, kCreateEmd} << QStringList{yes, no} << QStringLiteral("YN");
    QTest::newRow("two questions, No then Yes")
        << QStringList{kProceed, kCreateEmd} << QStringList{no, yes} << QStringLiteral("NY");
    QTest::newRow("three questions, Yes No Yes")
        << QStringList{kProceed, kCreateEmd, mco} << QStringList{yes, no, yes}
        << QStringLiteral("YNY");
    QTest::newRow("Cancel on the second: nothing sent")
        << QStringList{kProceed, kCreateEmd} << QStringList{yes, cancel} << QString();
}

// Each question of the refund screen is asked on its own, in the screen's order, and each answer
// goes into its own field; Cancel on any stops the pass with nothing more sent.
void TestExchangeConfirm::severalRefundQuestions() {
    QFETCH(QStringList, questions);
    QFETCH(QStringList, answers);
    QFETCH(QString, letters);

    // One answer field per question. The preview answers every one No, in the screen's order.
    QStringList rows{kRefundLine};
    for (const QString& q : questions)
        rows << q + QStringLiteral("\t.");
    const QStringList screen = RawRows(rows);
    QStringList previewRows{kRefundLine};
    for (const QString& q : questions)
        previewRows << q + QStringLiteral(";N");
    const QString okScreen = Submitted(Sent());
    const QStringList load =
        LoadSteps(Fields{}, Step(okScreen, screen) + Step(EntryOf(previewRows), kUpdated));
    QStringList rest;
    // The answered screen carries each question's letter in its own field. A cancelled row has no
    // letters, so nothing follows the OK screen.
    if (!letters.isEmpty()) {
        QStringList answered{kRefundLine};
        for (qsizetype i = 0; i < questions.size(); ++i)
            answered << questions[i] + u';' + letters[i];
        rest = Step(EntryOf(answered), kUpdated) + Step(QStringLiteral("TMU1/DTD"), kUpdated) +
               EndSteps();
    }
    ConfirmWindow w(load + Step(okScreen, screen) + rest);
    for (const QString& a : answers) {
        w.prompts.threeWayAnswers << (a == QLatin1String("Yes")  ? Prompts::Answer::Yes
                                      : a == QLatin1String("No") ? Prompts::Answer::No
                                                                 : Prompts::Answer::Cancel);
    }
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), EntriesOf(load) + QStringList{okScreen} + EntriesOf(rest));
    // Asked in words, in the screen's order, up to the one cancelled.
    QStringList asked;
    // Only the questions up to the cancelled one are asked, so the expected words come from as
    // many questions as there are answers.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        asked << (questions[i] == QLatin1String("CREATE MCO Y/N") ? QStringLiteral("CREATE MCO?")
                                                                  : questions[i] + u'?');
    }
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), asked);
    QVERIFY(w.prompts.unscripted.isEmpty());
    QCOMPARE(c.result() == QDialog::Accepted, !letters.isEmpty());
}

void TestExchangeConfirm::emdRefund_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("emdEntry");

    // The typed rows replace each endorsement field, dots and all, with ";" and the agent's text.
    // The third, left empty, is sent as " ;".
    QStringList typed = EmdRows();
    typed[2] = QStringLiteral(" ENDORSEMENT ;REFUND VIA EMD ONLY");
    typed[3] = QStringLiteral(" ;Valid one year");
    typed[4] = QStringLiteral(" ;");
    QTest::newRow("endorsement typed") << true << EntryOf(typed);
    QTest::newRow("cancelled: sent as the host gave it") << false << EntryOf(EmdRows());
}

// "CREATE EMD" answered Yes: the EMD refund screen gets the endorsement of the refund dialog.
void TestExchangeConfirm::emdRefund() {
    QFETCH(bool, ok);
    QFETCH(QString, emdEntry);

    const QString okScreen = Submitted(Sent());
    const QStringList load = LoadSteps(Fields{}, RefundPreview(kCreateEmd));
    ConfirmWindow w(load + Step(okScreen, RefundScreen(kCreateEmd)) +
                    Step(RefundAnswer(kCreateEmd, u'Y'), RawRows(EmdRows())) +
                    Step(emdEntry, kUpdated) + Step(QStringLiteral("TMU1/DTD"), kUpdated) +
                    EndSteps());
    // Yes to "CREATE EMD" opens the refund dialog. The cancelled row then sends the EMD screen as
    // the host gave it.
    w.prompts.threeWayAnswers << Prompts::Answer::Yes;
    QStringList captions;
    // Runs when the refund dialog opens. It records the caption, the two buttons and the label
    // before typing two endorsement lines and pressing OK or Cancel.
    w.prompts.dialogs << [&](QDialog& d) {
        auto& refund = static_cast<TFmRefundEMD&>(d);
        captions << refund.windowTitle() << refund.BtnOk->text() << refund.BtnCancel->text()
                 << d.findChild<QLabel*>(QStringLiteral("lbEndorsement"))->text();
        refund.edEDM1->setText(QStringLiteral("REFUND VIA EMD ONLY"));
        refund.edEDM2->setText(QStringLiteral("Valid one year"));
        (ok ? refund.BtnOk : refund.BtnCancel)->click();
    };
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((EntriesOf(load) + QStringList{okScreen, RefundAnswer(kCreateEmd, u'Y'), emdEntry,
                                             QStringLiteral("TMU1/DTD"), QStringLiteral("R.P"),
                                             QStringLiteral("ER")})));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             (QStringList{QStringLiteral("FmRefundEMD")}));
    // Captioned from the language file; a control without a key keeps its design text.
    QCOMPARE(captions, (QStringList{QStringLiteral("EMD 退款"), QStringLiteral("確定"),
                                    QStringLiteral("&Cancel"), QStringLiteral("ENDORSEMENT ")}));
    QCOMPARE(w.Errors(), QStringList());
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

void TestExchangeConfirm::stoppedPassThenOkAgain_data() {
    QTest::addColumn<QStringList>("preview");   // the preview's steps: the same money as the OK
    QTest::addColumn<QStringList>("firstPass"); // the OK pass's steps after its screen
    QTest::addColumn<QStringList>("okScreenAnswer");
    QTest::addColumn<QString>("answer"); // the refund question's answer, if asked
    QTest::addColumn<QStringList>("errors");

    const QString okScreen = Submitted(Sent());
    // A preview with no money. Rows with such a preview expect no money question on the second
    // pass.
    const QStringList even = Step(okScreen, kEven);
    const QStringList refused = Msg(QStringLiteral("INVALID FORMAT"));
    // The host gives the exchange screen back: only its box, and no "IR" in the first pass. The
    // second OK starts with "IR".
    QTest::newRow("exchange screen back")
        << even << QStringList() << Screen() << QString() << QStringList{HostErrorBox(Screen())};
    QTest::newRow("modifiers refused") << even << Step(kCommission, refused) + Step(kIR, kIgnored)
                                       << kEven << QString() << QStringList{HostErrorBox(refused)};
    QTest::newRow("TMU option refused")
        << even
        << Step(kCommission, kUpdated) + Step(QStringLiteral("TMU1/DTD"), refused) +
               Step(kIR, kIgnored)
        << kEven << QString() << QStringList{HostErrorBox(refused)};
    // The collection answer is refused; the next OK starts again from "IR".
    QTest::newRow("additional collection not taken")
        << Step(okScreen, AddCollectScreen())
        << Step(kCollectLine + QStringLiteral(" /F;CASH"), refused) << AddCollectScreen()
        << QString() << QStringList{HostErrorBox(refused)};
    QTest::newRow("refund answer not taken")
        << RefundPreview(kProceed) << Step(RefundAnswer(kProceed, u'Y'), refused)
        << RefundScreen(kProceed) << QStringLiteral("Yes") << QStringList{HostErrorBox(refused)};
    QTest::newRow("refund question cancelled")
        << RefundPreview(kProceed) << QStringList() << RefundScreen(kProceed)
        << QStringLiteral("Cancel") << QStringList();
    // The paid-tax screen is refused before anything is written into it, with the paid-tax message
    // and the screen.
    QTest::newRow("paid-tax screen cut short")
        << even << QStringList() << PaidTaxScreen(3) << QString()
        << QStringList{UnsentScreenBox(kMsgPaidTax, PaidTaxScreen(3))};
    const QStringList noHeading = PaidTaxScreen(5, QStringLiteral("TAXES"));
    QTest::newRow("paid-tax screen without its heading")
        << even << QStringList() << noHeading << QString()
        << QStringList{UnsentScreenBox(kMsgPaidTax, noHeading)};
    const QStringList noEndorsement = RawRows(EmdRows(false));
    QTest::newRow("EMD refund screen without endorsement")
        << RefundPreview(kCreateEmd) << Step(RefundAnswer(kCreateEmd, u'Y'), noEndorsement)
        << RefundScreen(kCreateEmd) << QStringLiteral("Yes")
        << QStringList{UnsentScreenBox(kMsgEmd, noEndorsement)};
}

// An OK pass that stops after the screen was submitted leaves the dialog open; the next OK drops
// the host's work with "IR", fetches the screen afresh and submits it again. When the preview
// showed money and the second submission is even, the agent is asked before it goes on.
void TestExchangeConfirm::stoppedPassThenOkAgain() {
    QFETCH(QStringList, preview);
    QFETCH(QStringList, firstPass);
    QFETCH(QStringList, okScreenAnswer);
    QFETCH(QString, answer);
    QFETCH(QStringList, errors);

    const QString okScreen = Submitted(Sent());
    const QStringList load = LoadSteps(Fields{}, preview);
    const QStringList secondPass = Step(kIR, kIgnored) + Step(kFetch, Screen()) +
                                   Step(okScreen, kEven) + Step(kCommission, kUpdated) +
                                   Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps();
    ConfirmWindow w(load + Step(okScreen, okScreenAnswer) + firstPass + secondPass);
    if (answer == QLatin1String("Yes"))
        w.prompts.threeWayAnswers << Prompts::Answer::Yes;
    else if (answer == QLatin1String("Cancel"))
        w.prompts.threeWayAnswers << Prompts::Answer::Cancel;
    // Any preview other than the plain even step showed money. The second pass then submits an
    // even screen and must ask before it goes on, so a Yes is scripted.
    const bool previewSawMoney = preview != Step(okScreen, kEven);
    if (previewSawMoney)
        w.prompts.answers << true;
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    // The preview's money line, read back after loading, becomes the "Before OK" side of the
    // expected question.
    const QString moneyLine = c.edFopAmt->text();
    c.edFOP1->setText(QStringLiteral("CASH"));
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    const QStringList firstEntries = QStringList{okScreen} + EntriesOf(firstPass);
    QCOMPARE(w.Replay().SentEntries(), EntriesOf(load) + firstEntries);
    QCOMPARE(w.Errors(), errors);
    QVERIFY(c.isVisible());
    QVERIFY(c.result() != QDialog::Accepted);
    QVERIFY(c.BtnOk->isEnabled());
    QVERIFY(w.prompts.unscripted.isEmpty());

    c.BtnOk->click();
    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(),
             ((EntriesOf(load) + firstEntries +
               QStringList{kIR, kFetch, okScreen, kCommission, QStringLiteral("TMU1/DTD"),
                           QStringLiteral("R.P"), QStringLiteral("ER")})));
    QCOMPARE(w.Errors(), errors);
    // The second submission is even, so the "now" side shows "-".
    const QStringList moneyQuestion{kMsgMoney.arg(moneyLine, QStringLiteral("-"))};
    const QStringList moneyQuestions =
        w.prompts.Texts(QStringLiteral("Question")).filter(QStringLiteral("Before OK"));
    QCOMPARE(moneyQuestions, previewSawMoney ? moneyQuestion : QStringList());
    QVERIFY(w.prompts.unscripted.isEmpty());
    QCOMPARE(c.result(), int(QDialog::Accepted));
    QVERIFY(!c.AddCollectEntered);
}

// An answer to the submitted screen that is none the program follows, or none at all, is not
// taken as acceptance: the agent sees it and decides, No (the default) dropping the exchange.
void TestExchangeConfirm::unknownAnswerIsAsked_data() {
    QTest::addColumn<QStringList>("okAnswer");
    QTest::addColumn<bool>("goOn");         // the agent's answer, when asked
    QTest::addColumn<QStringList>("asked"); // the questions shown
    QTest::addColumn<QStringList>("errors");

    const QStringList invalid = Msg(QStringLiteral("CHECK TAX DATA - INVALID"));
    const QString shown = kMsgUnknown.arg(QStringLiteral("CHECK TAX DATA - INVALID"));
    // An answer the program does not follow is shown through kMsgUnknown. No drops the exchange
    // with "IR", and Yes goes on with the modifiers.
    QTest::newRow("error text, No") << invalid << false << QStringList{shown} << QStringList();
    QTest::newRow("error text, Yes") << invalid << true << QStringList{shown} << QStringList();
    // An empty answer is not asked about: it is a refusal with its own box, even though the
    // scripted answer is Yes.
    QTest::newRow("empty answer: a refusal, nothing asked")
        << QStringList() << true << QStringList() << QStringList{CheckError(kMsgNoAnswer)};
    QTest::newRow("junk") << QStringList{QStringLiteral("\x1b[2J#@!")} << false
                          << QStringList{kMsgUnknown.arg(QStringLiteral("\x1b[2J#@!"))}
                          << QStringList();
}

void TestExchangeConfirm::unknownAnswerIsAsked() {
    QFETCH(QStringList, okAnswer);
    QFETCH(bool, goOn);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, errors);

    const QString okScreen = Submitted(Sent());
    // The pass goes on only when the agent was asked and said Yes. An answer that was never asked
    // cannot let it go on.
    const bool goesOn = goOn && !asked.isEmpty();
    const QStringList rest = goesOn ? Step(kCommission, kUpdated) +
                                          Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps()
                                    : Step(kIR, kIgnored);
    ConfirmWindow w(LoadSteps() + Step(okScreen, okAnswer) + rest);
    // Scripted in every row. A question that is not asked leaves the answer unused.
    w.prompts.answers << goOn;
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), LoadEntries() + QStringList{okScreen} + EntriesOf(rest));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), asked);
    QCOMPARE(w.prompts.QuestionDefaults(), QStringList(asked.size(), QStringLiteral("No")));
    QCOMPARE(w.Errors(), errors);
    QCOMPARE(c.result() == QDialog::Accepted, goesOn);
    QCOMPARE(c.isVisible(), !goesOn);
}

// The money of the OK pass must be what the preview showed; otherwise both are shown and the
// agent decides, No (the default) dropping the exchange before anything is answered.
void TestExchangeConfirm::moneyMustAgreeWithPreview_data() {
    QTest::addColumn<QStringList>("preview");
    QTest::addColumn<QStringList>("okAnswer");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QStringList>("rest"); // the steps after the OK pass's screen
    QTest::addColumn<QString>("asked");    // empty: nothing asked

    const QString okScreen = Submitted(Sent());
    // A different collection line. With a different line, both lines are shown and the agent
    // decides.
    const QString bigLine = QStringLiteral("*MR       TOTAL ADD COLLECT    TWD 1E15");
    const QStringList bigCollect =
        RawRows({bigLine, QStringLiteral(" /F\t") + Dots(59), QStringLiteral(" /F\t") + Dots(59)});
    const QStringList ir = Step(kIR, kIgnored);
    const QStringList tail = Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps();
    const QString collectAnswer = kCollectLine + QStringLiteral(" /F;CASH");

    QTest::newRow("same collection: nothing asked")
        << Step(okScreen, AddCollectScreen()) << AddCollectScreen() << false
        << Step(collectAnswer, kUpdated) + tail << QString();
    // No to the changed money drops the exchange with "IR" before the collection screen is
    // answered.
    QTest::newRow("other collection, No") << Step(okScreen, AddCollectScreen()) << bigCollect
                                          << false << ir << kMsgMoney.arg(kCollectLine, bigLine);
    QTest::newRow("other collection, Yes")
        << Step(okScreen, AddCollectScreen()) << bigCollect << true
        << Step(bigLine + QStringLiteral(" /F;CASH"), kUpdated) + tail
        << kMsgMoney.arg(kCollectLine, bigLine);
    // The preview was even but the OK pass sees a refund, so the question shows "-" before and the
    // refund line now.
    QTest::newRow("even before, refund now, No")
        << Step(okScreen, kEven) << RefundScreen(kProceed) << false << ir
        << kMsgMoney.arg(QStringLiteral("-"), kRefundLine);
    QTest::newRow("collection before, even now, No")
        << Step(okScreen, AddCollectScreen()) << kEven << false << ir
        << kMsgMoney.arg(kCollectLine, QStringLiteral("-"));
}

void TestExchangeConfirm::moneyMustAgreeWithPreview() {
    QFETCH(QStringList, preview);
    QFETCH(QStringList, okAnswer);
    QFETCH(bool, goOn);
    QFETCH(QStringList, rest);
    QFETCH(QString, asked);

    const QString okScreen = Submitted(Sent());
    const QStringList load = LoadSteps(Fields{}, preview);
    ConfirmWindow w(load + Step(okScreen, okAnswer) + rest);
    w.prompts.answers << goOn;
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.edFOP1->setText(QStringLiteral("CASH"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), EntriesOf(load) + QStringList{okScreen} + EntriesOf(rest));
    const QStringList questions = w.prompts.Texts(QStringLiteral("Question"));
    QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
    if (!asked.isEmpty())
        QCOMPARE(w.prompts.QuestionDefaults(), QStringList{QStringLiteral("No")});
    QCOMPARE(w.Errors(), QStringList());
    // The expected steps say whether the pass was dropped: "IR" alone means it was, and the dialog
    // is then not accepted.
    const bool dropped = rest == Step(kIR, kIgnored);
    QCOMPARE(c.result() == QDialog::Accepted, !dropped);
}

// A changed form of payment is sent even when nothing else changed; forms of payment under
// Multi FOP without a collection to take them are not sent, and the agent is told.
void TestExchangeConfirm::paymentChangeAlone_data() {
    QTest::addColumn<bool>("multiFop");
    QTest::addColumn<QStringList>("modifierEntries");
    QTest::addColumn<QStringList>("told");

    // Only the form of payment changed: one modifier entry with the new form and the old one's
    // deletion.
    QTest::newRow("cash to cheque")
        << false << QStringList{QStringLiteral("TMU1FCHECK/F@")} << QStringList();
    // Multi FOP without a collection to take the payments: no modifier entry, and an information
    // box tells the agent.
    QTest::newRow("Multi FOP without a collection")
        << true << QStringList() << QStringList{kMsgMultiFop};
}

void TestExchangeConfirm::paymentChangeAlone() {
    QFETCH(bool, multiFop);
    QFETCH(QStringList, modifierEntries);
    QFETCH(QStringList, told);

    const QString okScreen = Submitted(Sent());
    QStringList modifierSteps;
    for (const QString& entry : modifierEntries)
        modifierSteps += Step(entry, kUpdated);
    ConfirmWindow w(LoadSteps() + Step(okScreen, kEven) + modifierSteps +
                    Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps());
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    // The filed fare's own endorsement and commission, untouched.
    c.edEDM1->setText(QStringLiteral("NONREF"));
    c.edCom->setText(QStringLiteral("0"));
    c.Chk_FOP->setChecked(multiFop);
    c.edFOP1->setText(multiFop ? QStringLiteral("CHECK$1000") : QStringLiteral("CHECK"));
    if (multiFop)
        c.edFOP2->setText(QStringLiteral("CASH$500"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(
        w.Replay().SentEntries(),
        ((LoadEntries() + QStringList{okScreen} + modifierEntries +
          QStringList{QStringLiteral("TMU1/DTD"), QStringLiteral("R.P"), QStringLiteral("ER")})));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")), told);
    QCOMPARE(w.Errors(), QStringList());
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

// An exchange screen the confirmation cannot write into as the host reads it is never sent: the
// preview's box, and at OK "IR" and the box again.
void TestExchangeConfirm::malformedScreenIsNotSent_data() {
    QTest::addColumn<QStringList>("screen");
    QTest::addColumn<QString>("problem");

    QStringList cut = ScreenRows(Fields{});
    // Chopping the tab stop and the coupon count from the ticket-number row leaves a row too short
    // for the NO.CPNS field. The expected problem quotes the row in ";" form.
    cut[4].chop(QStringLiteral("   \t02").size()); // the coupon count's field is gone
    QTest::newRow("row cut short")
        << RawRows(cut)
        << QStringLiteral("the field NO.CPNS is not at columns 93 to 94 of the line \"%1\"")
               .arg(QString(cut[4]).replace(u'\t', u';'));
    const QStringList rows = ScreenRows(Fields{});
    // Repeating the rows from TTL VALUE on gives a second TTL VALUE and a second *ORIG ISSUE*,
    // which the program reports together.
    QTest::newRow("a second page") << RawRows(rows + rows.mid(8))
                                   << QStringLiteral("the line TTL VALUE comes 2 times; the line "
                                                     "*ORIG ISSUE* comes 2 times");
    // Rows 0 to 8 end at TTL VALUE, so *ORIG ISSUE* is missing.
    QTest::newRow("no original issue")
        << RawRows(rows.mid(0, 9)) << QStringLiteral("the line *ORIG ISSUE* is missing");
}

void TestExchangeConfirm::malformedScreenIsNotSent() {
    QFETCH(QStringList, screen);
    QFETCH(QString, problem);

    // A screen that cannot be written is never submitted. Both the load and the OK pass fetch it
    // and drop it with "IR".
    ConfirmWindow w(Step(kFetch, screen) + Step(kIR, kIgnored) + Step(kFetch, screen) +
                    Step(kIR, kIgnored));
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), (QStringList{kFetch, kIR, kFetch, kIR}));
    const QString box = UnsentScreenBox(kMsgScreen.arg(problem), screen);
    QCOMPARE(w.Errors(), (QStringList{box, box}));
    QVERIFY(c.isVisible());
    QVERIFY(c.result() != QDialog::Accepted);
}

// An end of transaction the host refuses three times: the box with its answer, the dialog stays
// open and is not accepted.
void TestExchangeConfirm::transactionNotEnded() {
    const QString okScreen = Submitted(Sent());
    const QStringList simultaneous = Msg(QStringLiteral("SIMULTANEOUS CHANGES TO PNR"));
    // Three refused "ER" entries, then nothing more. The transcript ends there, so a fourth try or
    // an "IR" would be a mismatch.
    ConfirmWindow w(LoadSteps() + Step(okScreen, kEven) + Step(kCommission, kUpdated) +
                    Step(QStringLiteral("TMU1/DTD"), kUpdated) +
                    Step(QStringLiteral("R.P"), Msg(QStringLiteral("RECEIVED FROM - P"))) +
                    Step(QStringLiteral("ER"), simultaneous) +
                    Step(QStringLiteral("ER"), simultaneous) +
                    Step(QStringLiteral("ER"), simultaneous));
    TFmExchangeConfirm c(*w.main, w.handOver);
    GiveTaxes(c);
    Open(c);
    c.edCom->setText(QStringLiteral("3"));
    c.BtnOk->click();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(
        w.Errors(),
        (QStringList{CheckError(kMsgNotEnded.arg(QStringLiteral("SIMULTANEOUS CHANGES TO PNR")))}));
    QVERIFY(c.isVisible());
    QVERIFY(c.result() != QDialog::Accepted);
}

// The EMD refund endorsement refuses the screen's markers as typed and is sent as typed: a "--"
// or "//" the agent types is not cleaned into another character.
void TestExchangeConfirm::refundEndorsementTakesNoMarkers() {
    TFmRefundEMD refund(nullptr);
    // Semicolons, angle brackets and "@" are dropped as typed, so none can reach the screen as a
    // marker.
    QTest::keyClicks(refund.edEDM1, QStringLiteral("VIA;EMD<ONLY>@"));
    QCOMPARE(refund.edEDM1->text(), QStringLiteral("VIAEMDONLY"));

    QStringList lines = EmdRows();
    // The EMD rows in the form the program's screen lines take: ";" for tab stops, a header line
    // and the closing ">".
    lines.replaceInStrings(QStringLiteral("\t"), QStringLiteral(";"));
    lines.prepend(QStringLiteral(">EMDRB HEADER"));
    lines << QStringLiteral(">");
    // The third endorsement line is left empty. "--" and "//" must reach the entry as typed.
    QVERIFY(PutRefundEndorsement(lines, QStringLiteral("NO--REF"), QStringLiteral("A//B"), {}));
    const QString entry = RefundScreenEntry(lines);
    QVERIFY2(entry.contains(QStringLiteral(" ENDORSEMENT ;NO--REF")), qPrintable(entry));
    QVERIFY2(entry.contains(QStringLiteral(" ;A//B")), qPrintable(entry));
    QVERIFY(!entry.contains(u'@'));
}

// ---- the result view -------------------------------------------------------------------------

const QString kMoneyLine = QStringLiteral("*MR TOTAL AMOUNT RECEIVABLE  TWD     1500");
QStringList MoneyScreen(const QStringList& rows) {
    return RawRows(QStringList{kMoneyLine} + rows);
}
// A payment field as the money screen shows it, padded with dots to 59 columns. An empty form of
// payment is a field of dots alone.
QString PaymentRow(const QString& fop) {
    return QStringLiteral(" /F\t") + fop.leftJustified(59, u'.');
}

// The booking's ticket list ("*HTE") as the host shows it: a link line per ticket, the name at
// column 9 and the number at column 28.
QStringList TicketList(const QList<std::pair<QString, QString>>& tickets) {
    QStringList rows{QStringLiteral("ELECTRONIC TICKET LIST BY *HTE")};
    int item = 0;
    for (const auto& [name, number] : tickets) {
        // Tickets are numbered "*TE001", "*TE002" and so on, and the name is cut to 18 characters.
        QString row = Row({{1, QStringLiteral(">")},
                           {2, QStringLiteral("*TE%1").arg(++item, 3, 10, QLatin1Char('0'))},
                           {9, name.left(18)},
                           {28, number}});
        // The row's first column is replaced with the start tag, so each ticket row opens with its
        // own tag, besides the one RawRows gives the first row.
        rows << row.replace(0, 1, QStringLiteral("<SOM/>"));
    }
    rows << QStringLiteral("END OF LIST");
    return RawRows(rows);
}

const QString kNewTicket = QStringLiteral("1602401399001");

// The list after the exchange: the old ticket, another passenger's, and the new one.
QStringList ListAfterExchange() {
    // Only the old ticket is listed before the exchange. The other passenger's ticket is also new
    // to the list, so the new ticket must be found by passenger, not merely as an unlisted number.
    return TicketList({{kPassenger, kTicket},
                       {QStringLiteral("CHEN/TAIWEI MR"), QStringLiteral("1602401398000")},
                       {kPassenger, kNewTicket}});
}

void TestExchangeConfirm::resultView_data() {
    QTest::addColumn<bool>("addCollect");
    QTest::addColumn<QString>("equiv");
    QTest::addColumn<QStringList>("tail"); // the steps after "*EX1/1"
    QTest::addColumn<QStringList>("fops");
    QTest::addColumn<QString>("shownEquiv");

    // After reading the screen (and the money screen, where there is one) the view sends "IR",
    // then lists the tickets to find the new one.
    const QStringList ir = Step(kIR, kIgnored) + Step(QStringLiteral("*HTE"), ListAfterExchange());
    const QString mr = QStringLiteral("*MR1/1");
    QTest::newRow("no collection")
        << false << QStringLiteral("USD      560") << ir
        << QStringList{QStringLiteral("CASH"), QString(), QString()} << QStringLiteral("USD/560");
    // Without an equivalent fare, the currency and amount are joined by "/" with nothing on either
    // side.
    QTest::newRow("no equivalent fare")
        << false << Dots(12) << ir << QStringList{QStringLiteral("CASH"), QString(), QString()}
        << QStringLiteral("/");
    QTest::newRow("collection paid two ways")
        << true << QStringLiteral("USD      560")
        << Step(mr, MoneyScreen({PaymentRow(QStringLiteral("CASH$1000")),
                                 PaymentRow(QStringLiteral("CK$500")), PaymentRow(QString())})) +
               ir
        << QStringList{QStringLiteral("CASH$1000"), QStringLiteral("CK$500"), QString()}
        << QStringLiteral("USD/560");
    // The first row under the money line is not a payment, so the first form of payment keeps the
    // hand-over's CASH. Only the second is taken from the screen.
    QTest::newRow("second line not a form of payment")
        << true << QStringLiteral("USD      560")
        << Step(mr, MoneyScreen({QStringLiteral(" RECEIVED FROM P"),
                                 PaymentRow(QStringLiteral("VI4111111111111111/1228$1500"))})) +
               ir
        << QStringList{QStringLiteral("CASH"), QStringLiteral("VI4111111111111111/1228$1500"),
                       QString()}
        << QStringLiteral("USD/560");
    // A refused money screen: its error box, no "IR"; the exchange screen's fields stay.
    QTest::newRow("*MR refused") << true << QStringLiteral("USD      560")
                                 << Step(mr, Msg(QStringLiteral("NO DATA")))
                                 << QStringList{QStringLiteral("CASH"), QString(), QString()}
                                 << QStringLiteral("USD/560");
}

// The result view reads the exchange as the host now holds it, and the money screen only after
// an additional collection.
void TestExchangeConfirm::resultView() {
    QFETCH(bool, addCollect);
    QFETCH(QString, equiv);
    QFETCH(QStringList, tail);
    QFETCH(QStringList, fops);
    QFETCH(QString, shownEquiv);

    Fields issued = Sent();
    issued.equiv = equiv;
    ConfirmWindow w(Step(QStringLiteral("*EX1/1"), Screen(issued)) + tail);
    TFmExchangeResultView v(*w.main, w.handOver);
    // The flag is set before reading: the money screen is read only after an additional
    // collection.
    v.AddCollectEntered = addCollect;
    v.show();
    v.FirstLoadTimer->stop();
    v.ReadExchangeScreen();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QStringList entries{QStringLiteral("*EX1/1")};
    for (const QString& line : tail) {
        if (line.startsWith(u'>'))
            entries << line.mid(1);
    }
    QCOMPARE(w.Replay().SentEntries(), entries);
    // A refused money screen is followed by no "IR", so after a collection a missing "IR" means
    // the money screen was refused and no new ticket was looked for.
    const bool mrRefused = addCollect && !entries.contains(kIR);
    // The new ticket is the passenger's that the desk did not list before.
    QCOMPARE(v.NewTicket(), mrRefused ? QString() : kNewTicket);
    QCOMPARE(w.Errors(), (mrRefused ? QStringList{HostErrorBox(Msg(QStringLiteral("NO DATA")))}
                                    : QStringList()));

    QCOMPARE(v.lbPSGRList->text(), QStringLiteral("01/01"));
    // The view joins the currency and amount with "/", and shows the coupon fields without the
    // dots the confirmation keeps.
    QCOMPARE(v.edNewFare->text(), QStringLiteral("TWD/17900"));
    QCOMPARE(v.edEquivFare->text(), shownEquiv);
    QCOMPARE(v.lbOrigTaxList->text(), kNewTaxLine.trimmed());
    QCOMPARE(Texts({v.edTicketNo1, v.edThru, v.edTicketNo2, v.edNoCpns}),
             ((QStringList{kTicket, QStringLiteral("X"), QStringLiteral("1602401384757"),
                           QStringLiteral("02")})));
    QCOMPARE(Texts({v.edTkt[0], v.edTkt[1], v.edTkt[2], v.edTkt[3]}),
             ((QStringList{QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("5"),
                           QStringLiteral("6")})));
    QCOMPARE(Texts({v.edTTL, v.edBSR, v.edFop}),
             ((QStringList{QStringLiteral("TWD18500"), QStringLiteral("31.50"),
                           QStringLiteral("CASH")})));
    QCOMPARE(Texts({v.edTicketNo, v.edOrgDes, v.edCity, v.edDate, v.edIATA}),
             ((QStringList{kOrigTicket, QStringLiteral("TPE/TPE"), QStringLiteral("TPE"),
                           QStringLiteral("02MAR26"), QStringLiteral("3431234")})));
    QCOMPARE(Texts({v.edFOP[0], v.edFOP[1], v.edFOP[2]}), fops);
}

void TestExchangeConfirm::resultViewKeys_data() {
    QTest::addColumn<int>("key"); // pressed on the focused OK; 0: the title bar's close
    QTest::addColumn<bool>("closeProgram");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("result");

    const int accepted = QDialog::Accepted;
    // The result for Yes to kExchangeOk. Enter and Escape both ask, and only a Yes gives this
    // result.
    const int no = TFmExchangeResultView::CloseProgramResult;
    QTest::newRow("Enter, stay") << int(Qt::Key_Return) << false << true << accepted;
    QTest::newRow("Enter, close") << int(Qt::Key_Return) << true << true << no;
    QTest::newRow("Escape, stay") << int(Qt::Key_Escape) << false << true << accepted;
    QTest::newRow("Escape, close") << int(Qt::Key_Escape) << true << true << no;
    QTest::newRow("title bar's close") << 0 << false << false << int(QDialog::Rejected);
}

// The view opens on its OK, Enter's default. Escape asks as OK does, "ExchangeOK", whose No
// keeps the program running; only the title bar's close ends the view unasked (and with it the
// program). The keys send nothing.
void TestExchangeConfirm::resultViewKeys() {
    QFETCH(int, key);
    QFETCH(bool, closeProgram);
    QFETCH(bool, asked);
    QFETCH(int, result);

    ConfirmWindow w(Step(QStringLiteral("*EX1/1"), Screen(Sent())) + Step(kIR, kIgnored) +
                    Step(QStringLiteral("*HTE"), ListAfterExchange()));
    TFmExchangeResultView v(*w.main, w.handOver);
    v.show();
    v.FirstLoadTimer->stop();
    v.ReadExchangeScreen();
    v.activateWindow();
    QApplication::setActiveWindow(&v);
    QTRY_COMPARE(QApplication::activeWindow(), &v);
    QCOMPARE(QApplication::focusWidget(), v.BtnOK);
    QVERIFY(v.BtnOK->isDefault());
    w.prompts.answers << closeProgram;
    // Starting from -1 makes the check prove that the view set its result itself, Rejected
    // included.
    v.setResult(-1);
    if (key)
        QTest::keyClick(v.BtnOK, Qt::Key(key));
    else
        v.close();

    QCOMPARE(v.result(), result);
    QVERIFY(!v.isVisible());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")),
             asked ? QStringList{kExchangeOk} : QStringList());
    QCOMPARE(w.prompts.QuestionDefaults(),
             asked ? QStringList{QStringLiteral("No")} : QStringList());
    QCOMPARE(w.Replay().SentEntries(),
             (QStringList{QStringLiteral("*EX1/1"), kIR, QStringLiteral("*HTE")}));
    QVERIFY(w.Replay().AtEnd());
}

// No exchange screen for "*EX": its error box and nothing more; the view keeps the original form
// of payment and the taxes.
void TestExchangeConfirm::resultViewWithoutExchangeScreen() {
    const QStringList refusal = Msg(QStringLiteral("NO EXCHANGE DATA"));
    ConfirmWindow w(Step(QStringLiteral("*EX1/1"), refusal));
    TFmExchangeResultView v(*w.main, w.handOver);
    v.AddCollectEntered = true;
    // Set before reading. A refused exchange screen must leave them and the form of payment as
    // they were, and every screen field empty.
    v.edTax[0]->setText(QStringLiteral("300"));
    v.edTaxCode[0]->setText(QStringLiteral("TW"));
    v.show();
    v.FirstLoadTimer->stop();
    v.ReadExchangeScreen();

    QCOMPARE(w.Replay().Mismatch(), QString());
    QVERIFY(w.Replay().AtEnd());
    QCOMPARE(w.Replay().SentEntries(), QStringList{QStringLiteral("*EX1/1")});
    QCOMPARE(w.Errors(), QStringList{HostErrorBox(refusal)});
    QCOMPARE(Texts({v.edFOP[0], v.edNewFare, v.edEquivFare, v.edTicketNo1, v.edTTL, v.edTicketNo}),
             (QStringList{QStringLiteral("CASH"), QString(), QString(), QString(), QString(),
                          QString()}));
    QCOMPARE(v.lbPSGRList->text(), QString());
    QCOMPARE(Texts({v.edTax[0], v.edTaxCode[0]}),
             (QStringList{QStringLiteral("300"), QStringLiteral("TW")}));
}

// ---- the chain -------------------------------------------------------------------------------

void TestExchangeConfirm::chainHandsOverTheTaxes_data() {
    QTest::addColumn<QStringList>("original"); // the worksheet's original taxes, code=amount
    QTest::addColumn<bool>("modTTL");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("codes");

    // A tax of exactly "0" is left out, while "0.00" is kept. The slots after the three taxes stay
    // empty up to 20.
    QTest::newRow("a zero of exactly 0 left out, total fixed")
        << QStringList{QStringLiteral("YQ=15.00"), QStringLiteral("XT=0.00"),
                       QStringLiteral("XX=0"), QStringLiteral("TW=300")}
        << false
        << QStringList{QStringLiteral("15.00"), QStringLiteral("0.00"), QStringLiteral("300")} +
               QStringList(17)
        << QStringList{QStringLiteral("YQ"), QStringLiteral("XT"), QStringLiteral("TW")} +
               QStringList(17);
    QStringList many;
    QStringList amounts;
    QStringList codes;
    // Codes are a letter chosen by i/10 followed by i's last digit: A1 to A9, then B0 to B9, then
    // C0 to C3. The skipped third moves the rest up, so the 20 slots take i = 1, 2 and 4 to 21.
    for (int i = 1; i <= 23; ++i) {
        const QString code = QStringLiteral("%1%2").arg(QChar(u'A' + i / 10)).arg(i % 10);
        many << code + QStringLiteral("=") + QString::number(i);
        if (i == 3) // "0" is skipped and the rest move up
            continue;
        if (codes.size() < 20) {
            codes << code;
            amounts << QString::number(i);
        }
    }
    // The third tax becomes "0", matching the one the loop left out.
    many[2] = QStringLiteral("A3=0");
    QTest::newRow("more than 20: the first 20, total editable") << many << true << amounts << codes;
}

// The chain opens the confirmation with the worksheet's taxes in its slots and its total
// editable only where the country allows it.
void TestExchangeConfirm::chainHandsOverTheTaxes() {
    QFETCH(QStringList, original);
    QFETCH(bool, modTTL);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, codes);

    Country country;
    country.modTTL = modTTL;
    ConfirmWindow w({}, country);
    // The worksheet, handed over as the filing of fare 1 leaves it, with its original taxes, then
    // accepted.
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        // Handed over as the filing of fare 1 leaves it.
        ConfirmWindow::HandOver(sheet.HandOver());
        for (const QString& tax : original)
            sheet.gdOriTax->AddRow(tax.section(u'=', 0, 0), tax.section(u'=', 1));
        sheet.accept();
    };
    QStringList shownAmounts;
    QStringList shownCodes;
    bool readOnly = false;
    QColor colour;
    // The confirmation: its timer is stopped before it can load, its slots and total are read, and
    // it is cancelled, which ends the chain as Stopped.
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        c.FirstLoadTimer->stop();
        shownAmounts = TaxTexts(c.edTax);
        shownCodes = TaxTexts(c.edTaxCode);
        readOnly = c.edTTL->isReadOnly();
        colour = c.edTTL->palette().color(QPalette::Base);
        c.BtnCancel->click();
    };
    ExchangeChain chain(*w.main);
    QCOMPARE(chain.Run(), ExchangeChain::Ending::Stopped);

    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             ((QStringList{QStringLiteral("FmExchange"), QStringLiteral("FmExchageConfirm")})));
    QCOMPARE(shownAmounts, amounts);
    QCOMPARE(shownCodes, codes);
    QCOMPARE(readOnly, !modTTL);
    QCOMPARE(colour, modTTL ? QColor(Qt::white) : QColor(239, 239, 239));
    // Cancelled before the timer: nothing sent.
    QCOMPARE(w.Replay().SentEntries(), QStringList());
    // The worksheet's filed fare stays in the booking, and the agent is told which.
    const QStringList warnings = w.prompts.Texts(QStringLiteral("Warning"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("filed fare 1 of ") + kPassenger),
             qPrintable(warnings[0]));
}

void TestExchangeConfirm::chainEnds_data() {
    QTest::addColumn<bool>("collection");
    QTest::addColumn<bool>("closeProgram"); // the agent's answer to "ExchangeOK"

    QTest::newRow("even exchange, program kept: reloaded") << false << false;
    QTest::newRow("collection, program closed") << true << true;
    QTest::newRow("collection, program kept: reloaded") << true << false;
}

// From the Exchange button to the end: the result view gets the confirmation's slots and flag;
// Yes to "ExchangeOK" closes the main window, No reloads the booking.
void TestExchangeConfirm::chainEnds() {
    QFETCH(bool, collection);
    QFETCH(bool, closeProgram);

    Fields sent = Sent();
    // The agent types 320 into the first slot, so the OK pass submits a screen that differs from
    // the preview's 300.
    sent.amounts[0] = QStringLiteral("320.00..");
    const QString okScreen = Submitted(sent);
    const QString answer = kCollectLine + QStringLiteral(" /F;CASH");
    QStringList okPass = collection ? Step(okScreen, AddCollectScreen()) + Step(answer, kUpdated)
                                    : Step(okScreen, kEven);
    okPass += Step(kCommission, kUpdated) + Step(QStringLiteral("TMU1/DTD"), kUpdated) + EndSteps();
    QStringList view = Step(QStringLiteral("*EX1/1"), Screen(sent));
    if (collection)
        view +=
            Step(QStringLiteral("*MR1/1"), MoneyScreen({PaymentRow(QStringLiteral("CASH$1500"))}));
    view += Step(kIR, kIgnored) + Step(QStringLiteral("*HTE"), ListAfterExchange());
    // The preview sees the same collection.
    const QStringList load =
        collection ? LoadSteps(Fields{}, Step(Submitted(Sent()), AddCollectScreen())) : LoadSteps();
    ConfirmWindow w(load + okPass + view + (closeProgram ? QStringList() : ReloadSteps()));
    // With no record locator the ticket-number dialog comes first. It is accepted as typed.
    w.main->Selection().RecordLocator.clear();
    // No ticket listed: the number dialog first, taken as typed.
    w.prompts.dialogs << [](QDialog& d) { d.accept(); };
    w.prompts.dialogs << [&](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        ConfirmWindow::HandOver(sheet.HandOver());
        // The worksheet's taxes. The "0" is left out, so the confirmation's slots begin 320 and
        // 650, then empty.
        for (const auto& [code, amount] :
             {std::pair{"TW", "300"}, std::pair{"YQ", "650"}, std::pair{"XX", "0"}})
            sheet.gdOriTax->AddRow(QLatin1String(code), QLatin1String(amount));
        sheet.accept();
    };
    QStringList confirmationSlots;
    // The confirmation loads at once rather than waiting for its timer, takes the agent's changes
    // and OK, and records its slots after the pass.
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        c.FirstLoadTimer->stop();
        c.LoadExchangeScreen();
        c.edTax[0]->setText(QStringLiteral("320"));
        c.edFOP1->setText(QStringLiteral("CASH"));
        c.edCom->setText(QStringLiteral("3"));
        c.BtnOk->click();
        confirmationSlots = TaxTexts(c.edTax) + TaxTexts(c.edTaxCode);
    };
    QStringList viewSlots;
    bool viewFlag = !collection;
    QString viewFop;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& v = static_cast<TFmExchangeResultView&>(d);
        viewSlots = TaxTexts(v.edTax) + TaxTexts(v.edTaxCode);
        viewFlag = v.AddCollectEntered;
        v.FirstLoadTimer->stop();
        v.ReadExchangeScreen();
        viewFop = v.edFOP[0]->text();
        v.BtnOK->click();
        // Closing the main window releases the host: what it was sent is read here.
        QCOMPARE(w.Replay().Mismatch(), QString());
        // When the program stays open the reload's entries are still to come: the query and "*R".
        QCOMPARE(w.Replay().Remaining(),
                 ((closeProgram ? QStringList()
                                : QStringList{QStringLiteral("Request"), QStringLiteral("*R")})));
    };
    w.prompts.answers << closeProgram;
    QSignalSpy closed(w.main.get(), &TFmMain::Closed);
    w.main->BtnExchangeClick();

    QCOMPARE(
        w.prompts.Texts(QStringLiteral("Dialog")),
        ((QStringList{QStringLiteral("FmExchangeTkNo"), QStringLiteral("FmExchange"),
                      QStringLiteral("FmExchageConfirm"), QStringLiteral("FmExchageConfirmR")})));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), (QStringList{kExchangeOk}));
    // Enter on the question keeps the program running.
    QCOMPARE(w.prompts.QuestionDefaults(), QStringList{QStringLiteral("No")});
    QVERIFY(w.prompts.unscripted.isEmpty());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Warning")), QStringList());
    QCOMPARE(w.Errors(), QStringList());
    // Twenty amounts and twenty codes. The view must receive exactly these.
    QCOMPARE(confirmationSlots.size(), 40);
    QCOMPARE(confirmationSlots.mid(0, 3),
             ((QStringList{QStringLiteral("320"), QStringLiteral("650"), QString()})));
    QCOMPARE(viewSlots, confirmationSlots);
    QCOMPARE(viewFlag, collection);
    QCOMPARE(viewFop, collection ? QStringLiteral("CASH$1500") : QStringLiteral("CASH"));
    QCOMPARE(closed.count(), closeProgram ? 1 : 0);
    // The exchange's row: done when its transaction ended, with the money the host took and the
    // new ticket the view found.
    const QList<JobRow> jobs = w.main->WorkRecordStore().Jobs({2000, 1, 1}, {2100, 1, 1});
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].kind, JobKind::Exchange);
    QCOMPARE(jobs[0].outcome, JobOutcome::Done);
    QCOMPARE(jobs[0].step, JobStep::kExchangeEnded);
    QCOMPARE(jobs[0].ticket, kTicket);
    QCOMPARE(jobs[0].newTicket, kNewTicket);
    QCOMPARE(jobs[0].recordLocator, QString());
    QCOMPARE(ReadExchangeMoney(jobs[0].figures.hostMoneyLine).kind,
             collection ? ExchangeMoney::Kind::Collected : ExchangeMoney::Kind::Even);
    QCOMPARE(jobs[0].figures.formsOfPayment, QStringLiteral("CASH"));
    if (closeProgram) {
        // Nothing was tried after the close.
        for (const QString& line : w.main->FmLog()->Lines())
            QVERIFY2(!line.startsWith(HostConversation::kErrorPrefix), qPrintable(line));
    } else {
        // Reloaded: the booking's current-PNR query and "*R".
        QCOMPARE(w.Replay().Mismatch(), QString());
        QVERIFY(w.Replay().AtEnd());
        QCOMPARE(w.main->Selection().RecordLocator, QStringLiteral("Q7DKZ2"));
    }
}

// ---- the exchange with the host without a window ---------------------------------------------

void TestExchangeConfirm::serviceLoads_data() {
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("moneyLine");

    const QString screen = QStringLiteral("screen ") + kTicket;
    // An even load notes the screen twice: after the first fetch (@1) and after the second (@4).
    QTest::newRow("even") << LoadSteps() << true
                          << QStringList{screen + QStringLiteral(" @1"),
                                         screen + QStringLiteral(" @4")}
                          << QString();
    // The preview's money line is noted after its submission (@2), and stays as MoneyLine once
    // loaded.
    QTest::newRow("additional collection")
        << LoadSteps({}, Step(Submitted(Sent()), AddCollectScreen())) << true
        << QStringList{screen + QStringLiteral(" @1"),
                       QStringLiteral("amount ") + kCollectLine + QStringLiteral(" @2"),
                       screen + QStringLiteral(" @4")}
        << kCollectLine;
    // The preview answers the refund question No without asking.
    QTest::newRow("refund due") << LoadSteps({}, RefundPreview(kProceed)) << true
                                << QStringList{screen + QStringLiteral(" @1"),
                                               QStringLiteral("amount ") + kRefundLine +
                                                   QStringLiteral(" @2"),
                                               screen + QStringLiteral(" @5")}
                                << kRefundLine;
    const QStringList refusal = Msg(QStringLiteral("NO FARE FILED FOR TICKET"));
    // The refusal is noted at @2, after the "IR": the work is dropped before the agent is told.
    QTest::newRow("fetch refused: dropped, then refused")
        << Step(kFetch, refusal) + Step(kIR, kIgnored) << false
        << QStringList{QStringLiteral("refused ") + refusal.join(QStringLiteral("\r\n")) +
                       QStringLiteral("\r\n @2")}
        << QString();
}

void TestExchangeConfirm::serviceLoads() {
    QFETCH(QStringList, transcript);
    QFETCH(bool, loaded);
    QFETCH(QStringList, told);
    QFETCH(QString, moneyLine);

    // The holder owns the replayed host whose record is read through `replay`, so the holder must
    // live until the checks. Its pending connection moves into the conversation.
    AnsweringHostHolder holder(transcript);
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));
    ScriptedConfirmationAnswers answers(host);
    ExchangeConfirmation exchange(host.conversation, answers, ServiceSetup());

    QCOMPARE(exchange.Load(), loaded);

    QCOMPARE(replay.Mismatch(), QString());
    QVERIFY(replay.AtEnd());
    QCOMPARE(host.Entries(), EntriesOf(transcript));
    QCOMPARE(answers.told, told);
    QCOMPARE(exchange.MoneyLine(), moneyLine);
    QVERIFY(!exchange.AddCollectEntered());
}

void TestExchangeConfirm::serviceSubmits_data() {
    QTest::addColumn<QStringList>("load");    // the loading's steps
    QTest::addColumn<QStringList>("okSteps"); // the OK pass's
    QTest::addColumn<QString>("tourCode");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("cancelRefund");
    QTest::addColumn<bool>("submitted");
    QTest::addColumn<QStringList>("told"); // after the loading's
    QTest::addColumn<QString>("refusal");

    const QString ok = Submitted(Sent());
    // Nothing differs from the filed modifiers, so no modifier entry comes between the screen (@5)
    // and the end. R.P and ER bring the count to 7.
    QTest::newRow("even: ended") << LoadSteps() << Step(ok, kEven) + EndSteps() << QString()
                                 << false << false << true
                                 << QStringList{QStringLiteral("submitted @5"),
                                                QStringLiteral("option  @5"),
                                                QStringLiteral("ended @7")}
                                 << QString();
    // The tour code together with an AI code fails its check before anything is sent, so the note
    // comes at the load's 4 entries.
    QTest::newRow("a check fails: nothing sent")
        << LoadSteps() << QStringList{} << QStringLiteral("TC1") << false << false << false
        << QStringList{QStringLiteral("check MsgTC edTC @4")} << QString();
    const QStringList collect = AddCollectScreen();
    // The preview saw no money, so the "before" side is empty. No to the collection drops the pass
    // with "IR".
    QTest::newRow("money not previewed: dropped on No")
        << LoadSteps() << Step(ok, collect) + Step(kIR, kIgnored) << QString() << false << false
        << false << QStringList{QStringLiteral("money  -> ") + kCollectLine + QStringLiteral(" @5")}
        << QString();
    QTest::newRow("refund question cancelled: nothing more sent")
        << LoadSteps({}, RefundPreview(kProceed)) << Step(ok, RefundScreen(kProceed)) << QString()
        << false << true << false
        << QStringList{QStringLiteral("submitted @6"),
                       QStringLiteral("question PROCEED WITH E-TICKET EXCHANGE Y/N? @6")}
        << QString();
    const QStringList notEnded = Msg(QStringLiteral("FINISH OR IGNORE"));
    // The end is refused three times: 4 load entries, the screen, R.P and three ERs make 9. The
    // last refusal is kept as LastRefusal.
    QTest::newRow("end refused")
        << LoadSteps()
        << Step(ok, kEven) + Step(QStringLiteral("R.P"), Msg(QStringLiteral("RECEIVED FROM - P"))) +
               Step(QStringLiteral("ER"), notEnded) + Step(QStringLiteral("ER"), notEnded) +
               Step(QStringLiteral("ER"), notEnded)
        << QString() << false << false << false
        << QStringList{QStringLiteral("submitted @5"), QStringLiteral("option  @5"),
                       QStringLiteral("not ended FINISH OR IGNORE @9")}
        << notEnded.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TestExchangeConfirm::serviceSubmits() {
    QFETCH(QStringList, load);
    QFETCH(QStringList, okSteps);
    QFETCH(QString, tourCode);
    QFETCH(bool, goOn);
    QFETCH(bool, cancelRefund);
    QFETCH(bool, submitted);
    QFETCH(QStringList, told);
    QFETCH(QString, refusal);

    AnsweringHostHolder holder(load + okSteps);
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));
    ScriptedConfirmationAnswers answers(host);
    ExchangeConfirmation exchange(host.conversation, answers, ServiceSetup());
    QVERIFY(exchange.Load());
    // Notes made by the load are skipped, so only the OK pass's notes are compared.
    const qsizetype toldAtLoad = answers.told.size();

    answers.goOn = goOn;
    if (cancelRefund)
        answers.refundAnswer.reset();
    answers.agent.payment.tc = tourCode;
    // An AI code is given only with a tour code, which is what makes the tour-code row's check
    // fail.
    answers.agent.payment.ai = tourCode.isEmpty() ? QString() : QStringLiteral("AI");
    QCOMPARE(exchange.Submit(ExchangeConfirmation::Pass::Ok), submitted);

    QCOMPARE(replay.Mismatch(), QString());
    QVERIFY(replay.AtEnd());
    QCOMPARE(host.Entries(), EntriesOf(load + okSteps));
    QCOMPARE(answers.told.mid(toldAtLoad), told);
    QCOMPARE(exchange.LastRefusal(), refusal);
}

void TestExchangeConfirm::serviceReadsTheResult_data() {
    QTest::addColumn<bool>("addCollect");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<int>("outcome"); // ExchangeResult::Outcome
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("fops"); // the money screen's, "-" for one not present

    const QStringList screen = Step(QStringLiteral("*EX1/1"), Screen(Sent()));
    const QStringList ir = Step(kIR, kIgnored) + Step(QStringLiteral("*HTE"), ListAfterExchange());
    const QString mr = QStringLiteral("*MR1/1");
    const auto read = static_cast<int>(ExchangeResult::Outcome::Read);
    // One "-" per payment field, for a result without money-screen payments.
    const QStringList none{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    QTest::newRow("no collection") << false << screen + ir << read << QString() << none;
    QTest::newRow("collection paid two ways")
        << true
        << screen +
               Step(mr,
                    MoneyScreen({PaymentRow(QStringLiteral("CASH$1000")),
                                 PaymentRow(QStringLiteral("CK$500")), PaymentRow(QString())})) +
               ir
        << read << QString()
        << QStringList{QStringLiteral("CASH$1000"), QStringLiteral("CK$500"), QString()};
    const QStringList noData = Msg(QStringLiteral("NO DATA"));
    // A refused exchange screen ends the reading: no money screen, no "IR" and no ticket list.
    QTest::newRow("exchange screen refused: nothing more asked")
        << true << Step(QStringLiteral("*EX1/1"), noData)
        << static_cast<int>(ExchangeResult::Outcome::ScreenRefused)
        << noData.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") << none;
    // A refused money screen ends the reading without "IR", and the exchange screen's fields
    // already read remain.
    QTest::newRow("money screen refused: no IR")
        << true << screen + Step(mr, noData)
        << static_cast<int>(ExchangeResult::Outcome::MoneyScreenRefused)
        << noData.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") << none;
}

void TestExchangeConfirm::serviceReadsTheResult() {
    QFETCH(bool, addCollect);
    QFETCH(QStringList, transcript);
    QFETCH(int, outcome);
    QFETCH(QString, refusal);
    QFETCH(QStringList, fops);

    AnsweringHostHolder holder(transcript);
    const ReplayHost& replay = holder.host->replay;
    LoggedConversation host(std::move(holder.pending));

    const ExchangeResult result =
        ReadExchangeResultFromHost(host.conversation, {.fareNo = QStringLiteral("1"),
                                                       .passengerNo = QStringLiteral("1"),
                                                       .addCollectEntered = addCollect,
                                                       .oldTicket = kTicket,
                                                       .passenger = kPassenger,
                                                       .listedTickets = {kTicket}});

    QCOMPARE(replay.Mismatch(), QString());
    QVERIFY(replay.AtEnd());
    QCOMPARE(host.Entries(), EntriesOf(transcript));
    QCOMPARE(static_cast<int>(result.outcome), outcome);
    QCOMPARE(result.refusal, refusal);
    QStringList paid;
    for (const MoneyScreenPayment& payment : result.payments)
        paid << (payment.present ? payment.fop : QStringLiteral("-"));
    QCOMPARE(paid, fops);
    const bool read = outcome == static_cast<int>(ExchangeResult::Outcome::Read);
    // The ticket list is read and a new ticket found only when the whole result was read.
    QCOMPARE(result.ticketLooked, read);
    QCOMPARE(result.newTicket, read ? kNewTicket : QString());
    // The screen's fields whenever the screen came.
    const bool screenCame = outcome != static_cast<int>(ExchangeResult::Outcome::ScreenRefused);
    QCOMPARE(result.fields.newFare, screenCame ? QStringLiteral("17900") : QString());
    QCOMPARE(result.fields.ticketNo2, screenCame ? QStringLiteral("1602401384757") : QString());
}

QTEST_MAIN(TestExchangeConfirm)
#include "tst_exchangeconfirm.moc"
