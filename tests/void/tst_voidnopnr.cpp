// The void-by-number dialog against transcripts.
#include "VoidFixture.h"
#include "void/ui/uVoidNoPnr.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// k13 and k14 are the two lengths the dialog accepts, as the length test shows: 12 digits are
// refused, while 13 and 14 are sent.
const QString k13 = QStringLiteral("1572345678901");
const QString k14 = QStringLiteral("15723456789012");

// The question before the void: the message, then the ticket it is about.
QString Question(const QString& number) {
    // The text must match the prompt exactly, so the CRLF and label are part of it; for k13 the
    // question ends "\r\nTicket Number: 1572345678901".
    return kConfirmTicket + QStringLiteral("\r\nTicket Number: ") + number;
}

} // namespace

// Each slot builds its own VoidWindow and dialog, so no host transcript, prompt answers or field
// text carry over from one test or data row to the next.
class TestVoidNoPnr : public QObject {
    Q_OBJECT
  private slots:
    void numberFieldTakesDigitsOnly_data();
    void numberFieldTakesDigitsOnly();
    void printedNumberIsTakenWithoutBlanks_data();
    void printedNumberIsTakenWithoutBlanks();
    void lengthIsCheckedBeforeAnythingIsSent_data();
    void lengthIsCheckedBeforeAnythingIsSent();
    void voidsTheTicket_data();
    void voidsTheTicket();
    void answerNoSendsNothing();
};

// The field keeps only digits and stops at 14. "157 2345-67a89012" loses the blank, the hyphen and
// the "a", which leaves exactly the 14 digits of k14. Sixteen typed digits keep their first 14.
void TestVoidNoPnr::numberFieldTakesDigitsOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << k13 << k13;
    QTest::newRow("letters, blanks and signs dropped")
        << QStringLiteral("157 2345-67a89012") << k14;
    QTest::newRow("at most 14") << QStringLiteral("1572345678901234") << k14;
}

void TestVoidNoPnr::numberFieldTakesDigitsOnly() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // No transcript is scripted, because this test only types into the field and never presses OK.
    VoidWindow w;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    // keyClicks sends one key event per character, so the field's filter judges each character on
    // its own.
    QTest::keyClicks(dialog.EdNo, typed);
    QCOMPARE(dialog.EdNo->text(), kept);
}

// A number copied from the ticket view, as the host prints it, goes in without its blanks
// however it arrives; other characters still keep the whole paste out, and at most 14 digits
// are taken.
void TestVoidNoPnr::printedNumberIsTakenWithoutBlanks_data() {
    QTest::addColumn<QString>("how"); // "paste", "keys" or "setText"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");

    // The printed form groups the 13 digits as 3, 4 and 6 with blanks; digits is the same number
    // with the blanks taken out.
    const QString printed = QStringLiteral("297 2401 733001");
    const QString digits = QStringLiteral("2972401733001");
    QTest::newRow("pasted") << QStringLiteral("paste") << printed << digits;
    QTest::newRow("typed") << QStringLiteral("keys") << printed << digits;
    QTest::newRow("set as a paste sets it") << QStringLiteral("setText") << printed << digits;
    QTest::newRow("pasted with blanks around")
        << QStringLiteral("paste") << QStringLiteral(" 297 2401 733001 ") << digits;
    QTest::newRow("14 digits and blanks pasted")
        << QStringLiteral("paste") << QStringLiteral("157 2345 6789012") << k14;
    // Refused pastes expect an empty field. The whole clipboard text is kept out, rather than the
    // hyphen being dropped as typing does.
    QTest::newRow("paste with a hyphen refused")
        << QStringLiteral("paste") << QStringLiteral("297 2401-733001") << QString();
    // 3 + 4 + 8 digits make 15, one over the limit, so the paste is refused even though it holds
    // only digits and blanks.
    QTest::newRow("paste of 15 digits refused")
        << QStringLiteral("paste") << QStringLiteral("297 2401 73300199") << QString();
}

void TestVoidNoPnr::printedNumberIsTakenWithoutBlanks() {
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, kept);

    const QString entry = QStringLiteral("TRV/") + kept;
    // Refused rows script no host step and return before OK, so only the field's contents are
    // checked for them.
    VoidWindow w(kept.isEmpty() ? QStringList() : Step(entry, VoidAccepted(kept)));
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(text);
        // This confirms the clipboard really holds the text before pasting, so a clipboard that
        // failed to take it is not read as a refused paste.
        QCOMPARE(QApplication::clipboard()->text(), text);
        dialog.EdNo->paste();
    } else if (how == QLatin1String("keys")) {
        QTest::keyClicks(dialog.EdNo, text);
    } else {
        dialog.EdNo->setText(text);
    }
    QCOMPARE(dialog.EdNo->text(), kept);
    if (kept.isEmpty())
        return;

    // The number is sent as the field holds it.
    w.prompts.answers << true;
    dialog.BtnOk->click();
    QCOMPARE(w.host->Mismatch(), QString());
    // The single sent entry is "TRV/" followed by the bare digits, for example
    // "TRV/2972401733001", with no blanks.
    QCOMPARE(w.host->SentEntries(), QStringList{entry});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestVoidNoPnr::lengthIsCheckedBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("accepted");
    // The length is checked when OK is pressed. Empty and 12 characters fail it; 13 and 14 pass.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("12 characters") << QStringLiteral("157234567890") << false;
    QTest::newRow("13 characters") << k13 << true;
    QTest::newRow("14 characters") << k14 << true;
}

void TestVoidNoPnr::lengthIsCheckedBeforeAnythingIsSent() {
    QFETCH(QString, number);
    QFETCH(bool, accepted);
    const QString entry = QStringLiteral("TRV/") + number;
    // Rows that fail the check script no host step, and SentEntries must then stay empty.
    VoidWindow w(accepted ? Step(entry, VoidAccepted(number)) : QStringList());
    w.prompts.answers << true;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    // setText skips the key-by-key filter, so a too-short number reaches OK and the length check
    // is what gets tested.
    dialog.EdNo->setText(number);
    dialog.BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), accepted ? QStringList{entry} : QStringList());
    if (accepted) {
        QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
        QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{Question(number)});
    } else {
        // Only the error box: no question, and the field keeps its text for correction.
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.prompts.shown[0].kind, QStringLiteral("Error"));
        // The error box reads kError, then "->", then kLengthError.
        QCOMPARE(w.prompts.shown[0].text, kError + QStringLiteral("->") + kLengthError);
        QCOMPARE(dialog.EdNo->text(), number);
    }
    // A refused length leaves the dialog open, so its result is still Rejected.
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestVoidNoPnr::voidsTheTicket_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("information");
    QTest::addColumn<QString>("error");

    const QString trv = QStringLiteral("TRV/") + k13;
    const QString trve = QStringLiteral("TRVE/") + k13;
    const QString voided =
        QStringLiteral("Ticket Number: ") + k13 + QStringLiteral("\r\n") + kVoidOk;
    QTest::newRow("TRV/ accepted")
        << k13 << Step(trv, VoidAccepted(k13)) << QStringList{trv} << voided << QString();
    // When "TRV/" is refused, the dialog sends "TRVE/" with the same number. Both entries appear,
    // in that order.
    QTest::newRow("TRV/ refused, TRVE/ accepted")
        << k13 << Step(trv, TrvRefused()) + Step(trve, VoidAccepted(k13)) << QStringList{trv, trve}
        << voided << QString();
    // The error box: the "Error" heading, then the ticket, the failure text and the TRVE/
    // response with its start-of-message and carriage-return tags taken out.
    QTest::newRow("both refused") << k13 << Step(trv, TrvRefused()) + Step(trve, TrveRefused())
                                  << QStringList{trv, trve} << QString()
                                  << kError + QStringLiteral(":\r\nTicket Number: ") + k13 +
                                         QStringLiteral("\r\n") + kVoidFail +
                                         QStringLiteral(
                                             "\r\n\r\nUNABLE TO VOID--NOT ISSUED TODAY\r\n"
                                             "ISSUED 02MAR//SEE *TE<EOM/>\r\n");
    // The 14-digit number goes unchanged into both entries; it is not shortened to 13.
    const QString trv14 = QStringLiteral("TRV/") + k14;
    const QString trve14 = QStringLiteral("TRVE/") + k14;
    QTest::newRow("14 characters sent as typed")
        << k14 << Step(trv14, TrvRefused()) + Step(trve14, VoidAccepted(k14))
        << QStringList{trv14, trve14}
        << QStringLiteral("Ticket Number: ") + k14 + QStringLiteral("\r\n") + kVoidOk << QString();
}

void TestVoidNoPnr::voidsTheTicket() {
    QFETCH(QString, number);
    QFETCH(QStringList, transcript);
    QFETCH(QStringList, entries);
    QFETCH(QString, information);
    QFETCH(QString, error);

    // Only the transcript of this row is served, one scripted step per entry.
    VoidWindow w(transcript);
    w.prompts.answers << true;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    QTest::keyClicks(dialog.EdNo, number);
    dialog.BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), entries);
    // AtEnd shows every scripted step was used, so no expected entry was left unsent.
    QVERIFY(w.host->AtEnd());
    // The question names the ticket and defaults to No: a void cannot be taken back.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{Question(number)});
    QCOMPARE(w.prompts.QuestionDefaults(), QStringList{QStringLiteral("No")});
    // A row with an error text is a failed void. It expects no Information box, and the dialog
    // stays visible with result Rejected.
    const bool voided = error.isEmpty();
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             voided ? QStringList{information} : QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), voided ? QStringList() : QStringList{error});
    QCOMPARE(dialog.result(), voided ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // A successful void closes the dialog; a failed one keeps it open for another number.
    QCOMPARE(dialog.isVisible(), !voided);
    // AnyVoided mirrors the outcome: true only when an Information box reported the void.
    QCOMPARE(dialog.AnyVoided(), voided);
}

// Answering No to the question sends nothing and shows no further box. The dialog stays visible
// with result Rejected.
void TestVoidNoPnr::answerNoSendsNothing() {
    VoidWindow w;
    w.prompts.answers << false;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    dialog.EdNo->setText(k13);
    dialog.BtnOk->click();
    QCOMPARE(w.host->SentEntries(), QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{Question(k13)});
    QCOMPARE(w.prompts.shown.size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// QTEST_MAIN creates the QApplication that the widgets, key events and clipboard need, then runs
// each private slot in turn.
QTEST_MAIN(TestVoidNoPnr)
#include "tst_voidnopnr.moc"
