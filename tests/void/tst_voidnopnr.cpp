// The void-by-number dialog against transcripts.
#include "VoidFixture.h"
#include "void/uVoidNoPnr.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString k13 = QStringLiteral("1572345678901");
const QString k14 = QStringLiteral("15723456789012");

} // namespace

class TestVoidNoPnr : public QObject {
    Q_OBJECT
  private slots:
    void numberFieldTakesDigitsOnly_data();
    void numberFieldTakesDigitsOnly();
    void lengthIsCheckedBeforeAnythingIsSent_data();
    void lengthIsCheckedBeforeAnythingIsSent();
    void voidsTheTicket_data();
    void voidsTheTicket();
    void answerNoSendsNothing();
};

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
    VoidWindow w;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    QTest::keyClicks(dialog.EdNo, typed);
    QCOMPARE(dialog.EdNo->text(), kept);
}

void TestVoidNoPnr::lengthIsCheckedBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("12 characters") << QStringLiteral("157234567890") << false;
    QTest::newRow("13 characters") << k13 << true;
    QTest::newRow("14 characters") << k14 << true;
}

void TestVoidNoPnr::lengthIsCheckedBeforeAnythingIsSent() {
    QFETCH(QString, number);
    QFETCH(bool, accepted);
    const QString entry = QStringLiteral("TRV/") + number;
    VoidWindow w(accepted ? Step(entry, VoidAccepted(number)) : QStringList());
    w.prompts.answers << true;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    dialog.EdNo->setText(number);
    dialog.BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), accepted ? QStringList{entry} : QStringList());
    if (accepted) {
        QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
        QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{kConfirmTicket});
    } else {
        // Only the error box: no question, and the field keeps its text for correction.
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.prompts.shown[0].kind, QStringLiteral("Error"));
        QCOMPARE(w.prompts.shown[0].text, kError + QStringLiteral("->") + kLengthError);
        QCOMPARE(dialog.EdNo->text(), number);
    }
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

    VoidWindow w(transcript);
    w.prompts.answers << true;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    QTest::keyClicks(dialog.EdNo, number);
    dialog.BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), entries);
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{kConfirmTicket});
    const bool voided = error.isEmpty();
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             voided ? QStringList{information} : QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), voided ? QStringList() : QStringList{error});
    QCOMPARE(dialog.result(), voided ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.isVisible(), !voided);
}

void TestVoidNoPnr::answerNoSendsNothing() {
    VoidWindow w;
    w.prompts.answers << false;
    TFmVoidNoPNR dialog(*w.main);
    dialog.show();
    dialog.EdNo->setText(k13);
    dialog.BtnOk->click();
    QCOMPARE(w.host->SentEntries(), QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{kConfirmTicket});
    QCOMPARE(w.prompts.shown.size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestVoidNoPnr)
#include "tst_voidnopnr.moc"
