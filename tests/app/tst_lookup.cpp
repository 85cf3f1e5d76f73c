// The two "ETicket Number" dialogs: length check, the entries sent, the list entry they add,
// the ticket view, and a host answer that is not a ticket.

#include "TicketFixture.h"
#include "app/uExchangeTkNo.h"
#include "app/uRevalidateTkNo.h"
#include "gui/TicketNumberForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kChen = QStringLiteral("9999902702899");

std::unique_ptr<TicketNoDialog> MakeDialog(const QString& kind, TFmMain& main) {
    if (kind == QLatin1String("revalidate"))
        return std::make_unique<TFmRevalidateTkNo>(main);
    return std::make_unique<TFmTicketByNumber>(main);
}

// Types into the number field as the agent would, then clicks OK.
void TypeAndOk(QDialog& dialog, const QString& typed) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EdNo"));
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, typed);
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BtnOk"));
    QVERIFY(ok);
    ok->click();
}

} // namespace

class TstLookup : public QObject {
    Q_OBJECT
  private slots:
    void designTexts_data();
    void designTexts();
    void lengths_data();
    void lengths();
    void printedNumberPasted_data();
    void printedNumberPasted();
    void nameRules_data();
    void nameRules();
    void hostAnswerNotATicket_data();
    void hostAnswerNotATicket();
    void getTicketOfAListedTicket();
    void listedTicketChosenOnce_data();
    void listedTicketChosenOnce();
    void getTicketTexts_data();
    void getTicketTexts();
    void notFoundLeavesNoTicketChosen();
    void getTicketCancelled();
};

void TstLookup::designTexts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("revalidate") << QStringLiteral("revalidate")
                                << QStringLiteral("FmRevalidateTkNo")
                                << QStringLiteral("Input E-Ticket Number to revalidate.");
    QTest::newRow("exchange") << QStringLiteral("exchange") << QStringLiteral("FmExchangeTkNo")
                              << QStringLiteral("Input E-Ticket Number to exchange.");
}

void TstLookup::designTexts() {
    QFETCH(QString, kind);
    QFETCH(QString, formName);
    QFETCH(QString, prompt);
    TicketWindow w;
    const auto dialog = MakeDialog(kind, *w.main);
    QCOMPARE(dialog->objectName(), formName);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("ETicket Number"));
    QCOMPARE(dialog->lbInput->text(), prompt);
    QVERIFY(dialog->lbInput->font().bold());
    QCOMPARE(dialog->lbDes->text(),
             QStringLiteral(
                 "*E Tickets may only be voided on date of issue and must be at OPEN status."));
    // At most 17 digits; the field's own limit leaves room for the blanks of a pasted number.
    const auto* rule = qobject_cast<const TicketNumberValidator*>(dialog->EdNo->validator());
    QVERIFY(rule);
    QCOMPARE(rule->MaxDigits(), 17);
    QCOMPARE(dialog->BtnOk->text(), QStringLiteral("&OK"));
}

// 13 and 17 characters are looked up; other lengths are refused before anything is sent. The
// field takes digits only and at most 17 of them.
void TstLookup::lengths_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry"); // empty: refused

    const QString exchange = QStringLiteral("exchange");
    const QString revalidate = QStringLiteral("revalidate");
    QTest::newRow("12") << exchange << QStringLiteral("999990270289") << QString();
    QTest::newRow("13") << exchange << kChen << QStringLiteral("*TE/") + kChen;
    QTest::newRow("14") << exchange << QStringLiteral("99999027028991") << QString();
    QTest::newRow("17") << exchange << QStringLiteral("99999027028990102")
                        << QStringLiteral("*TE/99999027028990102");
    QTest::newRow("18 typed, 17 kept") << exchange << QStringLiteral("999990270289901023")
                                       << QStringLiteral("*TE/99999027028990102");
    QTest::newRow("blanks and letters not taken")
        << exchange << QStringLiteral("999 9902 70289X9") << QStringLiteral("*TE/") + kChen;
    QTest::newRow("revalidate 12") << revalidate << QStringLiteral("999990270289") << QString();
    QTest::newRow("revalidate 13") << revalidate << kChen << QStringLiteral("*TE/") + kChen;
    QTest::newRow("revalidate 14") << revalidate << QStringLiteral("99999027028991") << QString();
    QTest::newRow("revalidate 17") << revalidate << QStringLiteral("99999027028990102")
                                   << QStringLiteral("*TE/99999027028990102");
}

void TstLookup::lengths() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, entry);

    const QStringList display = TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"));
    const bool accepted = !entry.isEmpty();
    QStringList transcript;
    if (accepted)
        transcript = Step(entry, display) + Step(QStringLiteral("*TE/") + kChen, display);
    TicketWindow w(transcript);
    const auto dialog = MakeDialog(kind, *w.main);
    dialog->show();
    TypeAndOk(*dialog, typed);

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    if (!accepted) {
        QCOMPARE(w.host->SentEntries(), QStringList());
        QCOMPARE(w.prompts.Texts(QStringLiteral("Error")),
                 QStringList{kError + QStringLiteral("->") + kLengthError});
        QVERIFY(dialog->isVisible());
        QCOMPARE(w.main->cbTickets->count(), 0);
        return;
    }
    // The list takes the number as the host printed it, whatever was typed.
    QCOMPARE(w.host->SentEntries(), (QStringList{entry, QStringLiteral("*TE/") + kChen}));
    QCOMPARE(w.prompts.shown.size(), 0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(w.Records(), (QList<QStringList>{{kChen, QStringLiteral("CHEN/WEIMR")}}));
    QCOMPARE(w.main->cbTickets->currentIndex(), 0);
    QCOMPARE(w.main->Selection().SelectedTicketNo, kChen);
    QCOMPARE(w.main->Selection().SelectedPassenger, QStringLiteral("CHEN/WEIMR"));
    QCOMPARE(w.main->TicketScreen->toPlainText(), ViewText(display));
}

// The number as the ticket view prints it, pasted into either lookup, is looked up without its
// blanks; a conjunction number of 17 digits too.
void TstLookup::printedNumberPasted_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("entry");

    const QString printed = QStringLiteral("999 9902 702899");
    QTest::newRow("exchange") << QStringLiteral("exchange") << printed
                              << QStringLiteral("*TE/") + kChen;
    QTest::newRow("revalidate") << QStringLiteral("revalidate") << printed
                                << QStringLiteral("*TE/") + kChen;
    QTest::newRow("17 digits with blanks")
        << QStringLiteral("exchange") << QStringLiteral("999 9902 702899 01 02")
        << QStringLiteral("*TE/99999027028990102");
}

void TstLookup::printedNumberPasted() {
    QFETCH(QString, kind);
    QFETCH(QString, pasted);
    QFETCH(QString, entry);

    const QStringList display = TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"));
    TicketWindow w(Step(entry, display) + Step(QStringLiteral("*TE/") + kChen, display));
    const auto dialog = MakeDialog(kind, *w.main);
    dialog->show();
    QApplication::clipboard()->setText(pasted);
    dialog->EdNo->paste();
    QCOMPARE(dialog->EdNo->text(), entry.mid(4));
    dialog->BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.prompts.shown.size(), 0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

// The revalidation lookup reads the name from columns 32 to 63, the exchange lookup to the end
// of the first line.
void TstLookup::nameRules_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("itemText");
    QTest::addColumn<QString>("passenger");

    const QString printed = QStringLiteral(" 999 9902 702899");
    const QString shortName = QStringLiteral("CHEN/WEIMR");
    const QString longName = QStringLiteral("VANDERBERGHE/ALEXANDRAMARGARETMRS"); // to column 64
    QTest::newRow("revalidate, short name")
        << QStringLiteral("revalidate") << shortName
        << shortName + QString(22, QLatin1Char(' ')) + printed << shortName;
    QTest::newRow("exchange, short name")
        << QStringLiteral("exchange") << shortName
        << shortName + QString(23, QLatin1Char(' ')) + printed << shortName;
    QTest::newRow("revalidate, name to column 64")
        << QStringLiteral("revalidate") << longName << longName.left(32) + printed
        << longName.left(32);
    QTest::newRow("exchange, name to column 64")
        << QStringLiteral("exchange") << longName << longName + printed << longName;
}

void TstLookup::nameRules() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, itemText);
    QFETCH(QString, passenger);

    const QStringList display = TicketDisplay(kChen, name);
    TicketWindow w(Step(QStringLiteral("*TE/") + kChen, display) +
                   Step(QStringLiteral("*TE/") + kChen, display));
    const auto dialog = MakeDialog(kind, *w.main);
    dialog->show();
    TypeAndOk(*dialog, kChen);

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.main->cbTickets->count(), 1);
    QCOMPARE(w.main->cbTickets->itemText(0), itemText);
    QCOMPARE(w.Records(), (QList<QStringList>{{kChen, passenger}}));
    QCOMPARE(w.main->Selection().SelectedPassenger, passenger);
}

// Anything but a ticket display: the view shows it, the error box shows it, the list stays as
// it was and the dialog stays open; the agent can then look up another number.
void TstLookup::hostAnswerNotATicket_data() {
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("view");

    QTest::newRow("unknown number")
        << QStringList{QStringLiteral("<SOM/>TICKET NUMBER NOT FOUND<CARRIAGE_RETURN/>"),
                       QStringLiteral("CHECK NUMBER AND REENTER<EOM/>")}
        << QStringList{kError +
                       QStringLiteral(
                           ":\r\nTICKET NUMBER NOT FOUND\r\nCHECK NUMBER AND REENTER<EOM/>\r\n")}
        << QStringLiteral(">TICKET NUMBER NOT FOUND\nCHECK NUMBER AND REENTER<\n");
    QTest::newRow("nobody signed in")
        << QStringList{QStringLiteral("SIGN IN A")}
        << QStringList{QStringLiteral("Please sign in Galileo Desktop!"),
                       kError + QStringLiteral(":\r\n")}
        << QString();
}

void TstLookup::hostAnswerNotATicket() {
    QFETCH(QStringList, answer);
    QFETCH(QStringList, errors);
    QFETCH(QString, view);

    const QString other = QStringLiteral("1601234567890");
    const QStringList display = TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"));
    TicketWindow w(Step(QStringLiteral("*TE/") + other, answer) +
                   Step(QStringLiteral("*TE/") + kChen, display) +
                   Step(QStringLiteral("*TE/") + kChen, display));
    w.main->AddTicket({QStringLiteral("LEE/AMR 160 1234 567891"), QStringLiteral("1601234567891"),
                       QStringLiteral("LEE/AMR")});
    w.main->cbTickets->setCurrentIndex(0);
    TFmTicketByNumber dialog(*w.main);
    dialog.show();
    TypeAndOk(dialog, other);

    QCOMPARE(w.host->SentEntries(), QStringList{QStringLiteral("*TE/") + other});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), errors);
    QCOMPARE(w.main->TicketScreen->toPlainText(), view);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(w.Records(),
             (QList<QStringList>{{QStringLiteral("1601234567891"), QStringLiteral("LEE/AMR")}}));
    QCOMPARE(w.main->Selection().SelectedTicketNo, QString());

    TypeAndOk(dialog, kChen);
    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(w.main->cbTickets->count(), 2);
    QCOMPARE(w.main->cbTickets->currentIndex(), 1);
    QCOMPARE(w.main->Selection().SelectedTicketNo, kChen);
}

// "Get Ticket" of a ticket the list holds already chooses its entry: every ticket is listed
// once (and so offered once for a void). The entries sent are those of any lookup.
void TstLookup::getTicketOfAListedTicket() {
    const QString lee = QStringLiteral("1601234567891");
    const QStringList chen = TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"));
    const QStringList leeDisplay = TicketDisplay(lee, QStringLiteral("LEE/AMR"));
    QStringList transcript;
    for (int i = 0; i < 4; ++i)
        transcript += Step(QStringLiteral("*TE/") + kChen, chen);
    transcript += Step(QStringLiteral("*TE/") + lee, leeDisplay) +
                  Step(QStringLiteral("*TE/") + lee, leeDisplay);
    TicketWindow w(transcript);
    w.main->AddTicket({QStringLiteral("LEE/AMR 160 1234 567891"), lee, QStringLiteral("LEE/AMR")});
    for (const QString& number : {kChen, kChen, lee})
        w.prompts.dialogs << [number](QDialog& d) { TypeAndOk(d, number); };

    w.main->BtnTktClick();
    QCOMPARE(w.main->cbTickets->currentIndex(), 1);
    w.main->BtnTktClick();
    QCOMPARE(w.main->cbTickets->currentIndex(), 1);
    QCOMPARE(w.main->Selection().SelectedTicketNo, kChen);
    w.main->BtnTktClick();

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             QStringList(3, QStringLiteral("FmExchangeTkNo")));
    QCOMPARE(w.Records(), (QList<QStringList>{{lee, QStringLiteral("LEE/AMR")},
                                              {kChen, QStringLiteral("CHEN/WEIMR")}}));
    QCOMPARE(w.main->cbTickets->currentIndex(), 0);
    QCOMPARE(w.main->Selection().SelectedTicketNo, lee);
    QCOMPARE(w.main->Selection().SelectedPassenger, QStringLiteral("LEE/AMR"));
    QCOMPARE(w.main->TicketScreen->toPlainText(), ViewText(leeDisplay));
    // The display fetched tells the listed ticket's issue date and status.
    QCOMPARE(w.main->Tickets().value(0).issued, QStringLiteral("21MAY24"));
    QCOMPARE(w.main->Tickets().value(0).status, QStringLiteral("OPEN"));
}

// Either lookup of a listed ticket chooses that ticket where it stands, whichever it is.
void TstLookup::listedTicketChosenOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("revalidate") << QStringLiteral("revalidate");
    QTest::newRow("exchange") << QStringLiteral("exchange");
}

void TstLookup::listedTicketChosenOnce() {
    QFETCH(QString, kind);
    const QString lee = QStringLiteral("1601234567891");
    const QStringList display = TicketDisplay(kChen, QStringLiteral("CHEN/WEIMR"), true);
    TicketWindow w(Step(QStringLiteral("*TE/") + kChen, display) +
                   Step(QStringLiteral("*TE/") + kChen, display));
    w.main->AddTicket({QStringLiteral("LEE/AMR 160 1234 567891"), lee, QStringLiteral("LEE/AMR")});
    const QString chenText = QStringLiteral("CHEN/WEIMR") + QString(23, QLatin1Char(' ')) +
                             QStringLiteral(" 999 9902 702899");
    w.main->AddTicket({chenText, kChen, QStringLiteral("CHEN/WEIMR"), QStringLiteral("21MAY24"),
                       QStringLiteral("OPEN")});
    w.main->cbTickets->setCurrentIndex(0);
    const auto dialog = MakeDialog(kind, *w.main);
    dialog->show();
    TypeAndOk(*dialog, kChen);

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(w.main->cbTickets->count(), 2);
    QCOMPARE(w.main->cbTickets->currentIndex(), 1);
    QCOMPARE(w.main->cbTickets->itemText(1), chenText);
    QCOMPARE(w.main->Selection().SelectedTicketNo, kChen);
    // Voided since it was listed: the list now knows.
    QCOMPARE(w.main->Tickets().value(1).status, QStringLiteral("VOID"));
}

// "Get Ticket" reads as a look-up, in the agent's language: its own title and prompt from the
// language file (the program's English where the file has none), and no void rule. The same
// dialog opened for an exchange is captioned from its section of the language file.
void TstLookup::getTicketTexts_data() {
    QTest::addColumn<QString>("language"); // the shipped file of that code; empty: a test file
    QTest::addColumn<bool>("lookUp");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("look-up, English")
        << QStringLiteral("EN") << true << QStringLiteral("ETicket Lookup")
        << QStringLiteral("Input E-Ticket Number to look up.");
    QTest::newRow("look-up, Traditional Chinese")
        << QStringLiteral("ZH_TW") << true << QStringLiteral("電子機票查詢")
        << QStringLiteral("請輸入要查詢的電子機票號碼。");
    QTest::newRow("look-up, a language file without its texts")
        << QString() << true << QStringLiteral("ETicket Lookup")
        << QStringLiteral("Input E-Ticket Number to look up.");
    QTest::newRow("exchange, Traditional Chinese")
        << QStringLiteral("ZH_TW") << false << QStringLiteral("電子機票號碼")
        << QStringLiteral("請輸入要換票的電子機票號碼。");
    QTest::newRow("exchange, English")
        << QStringLiteral("EN") << false << QStringLiteral("ETicket Number")
        << QStringLiteral("Input E-Ticket Number to exchange.");
}

void TstLookup::getTicketTexts() {
    QFETCH(QString, language);
    QFETCH(bool, lookUp);
    QFETCH(QString, title);
    QFETCH(QString, prompt);

    // The test language file names an exchange section of its own: the look-up keeps its own
    // title and prompt over it.
    ReplayWindow w({},
                   QStringLiteral("[System]\r\nLanguage=%1\r\n")
                       .arg(language.isEmpty() ? QStringLiteral("EN") : language),
                   language.isEmpty() ? QStringLiteral("[FmExchangeTkNo]\r\nCaption=Ticket by "
                                                       "number\r\nlbInput=Translated prompt\r\n")
                                      : QString());
    if (language == QLatin1String("ZH_TW"))
        w.folder.CopyShipped(QStringLiteral("ZH_TW.ini"));

    QString seenTitle;
    QString seenPrompt;
    bool ruleShown = false;
    const auto look = [&](QDialog& d) {
        seenTitle = d.windowTitle();
        seenPrompt = d.findChild<QLabel*>(QStringLiteral("lbInput"))->text();
        ruleShown = d.findChild<QLabel*>(QStringLiteral("lbDes"))->isVisible();
        d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    };
    w.prompts.dialogs << look;
    if (lookUp)
        w.main->BtnTktClick();
    else
        w.main->BtnExchangeClick(); // nothing listed: the exchange asks for the number first

    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             QStringList{QStringLiteral("FmExchangeTkNo")});
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenPrompt, prompt);
    QCOMPARE(ruleShown, !lookUp);
    QCOMPARE(w.host->SentEntries(), QStringList());
}

// A lookup the host answers with "TICKET NUMBER NOT FOUND" leaves no ticket chosen: the view
// shows the host's answer, so the list must not go on naming the passenger shown before.
// Revalidation and exchange then ask for the number, as with nothing listed.
void TstLookup::notFoundLeavesNoTicketChosen() {
    const QString lee = QStringLiteral("1601234567891");
    const QString unknown = QStringLiteral("1601234567899");
    const QStringList answer{QStringLiteral("<SOM/>TICKET NUMBER NOT FOUND<EOM/>")};
    TicketWindow w(
        Step(QStringLiteral("*TE/") + lee, TicketDisplay(lee, QStringLiteral("LEE/AMR"))) +
        Step(QStringLiteral("*TE/") + unknown, answer));
    w.main->AddTicket({QStringLiteral("LEE/AMR 160 1234 567891"), lee, QStringLiteral("LEE/AMR")});
    w.main->cbTickets->setCurrentIndex(0);
    w.main->cbTicketsChange();
    QCOMPARE(w.main->Selection().SelectedPassenger, QStringLiteral("LEE/AMR"));

    w.prompts.dialogs << [&](QDialog& d) {
        TypeAndOk(d, unknown);
        d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    };
    w.main->BtnTktClick();

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.main->TicketScreen->toPlainText(), QStringLiteral(">TICKET NUMBER NOT FOUND<\n"));
    QCOMPARE(w.main->cbTickets->currentIndex(), -1);
    QCOMPARE(w.main->cbTickets->currentText(), QString());
    QCOMPARE(w.main->Selection().SelectedTicketNo, QString());
    QCOMPARE(w.main->Selection().SelectedPassenger, QString());
    QCOMPARE(w.Records(), (QList<QStringList>{{lee, QStringLiteral("LEE/AMR")}}));

    // No ticket chosen: each flow asks for its number first (cancelled here, nothing sent).
    for (int i = 0; i < 2; ++i)
        w.prompts.dialogs <<
            [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click(); };
    w.main->BtnRevalidateClick();
    w.main->BtnExchangeClick();
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             (QStringList{QStringLiteral("FmExchangeTkNo"), QStringLiteral("FmRevalidateTkNo"),
                          QStringLiteral("FmExchangeTkNo")}));
    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.host->SentEntries().size(), 2);
}

void TstLookup::getTicketCancelled() {
    TicketWindow w;
    w.prompts.dialogs << [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EdNo"))->setText(QStringLiteral("9999902702899"));
        d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    };
    w.main->BtnTktClick();
    QCOMPARE(w.host->SentEntries(), QStringList());
    QCOMPARE(w.main->cbTickets->count(), 0);
    QCOMPARE(w.prompts.shown.size(), 1); // the dialog itself, no box
}

QTEST_MAIN(TstLookup)
#include "tst_lookup.moc"
