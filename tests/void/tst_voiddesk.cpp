// The void dialogs on a desk of their own: trying again after a partial void, the rows' outcome,
// and the real question box.
#include "TestDesk.h"
#include "VoidFixture.h"
#include "gui/Prompts.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kA = QStringLiteral("1572345678901");
const QString kB = QStringLiteral("1572345678902");
const QString kC = QStringLiteral("1572345678903");
const QString kTrvA = QStringLiteral("TRV/") + kA;
const QString kTrvB = QStringLiteral("TRV/") + kB;
const QString kTrveB = QStringLiteral("TRVE/") + kB;

QHash<QString, QString> Messages() {
    return {{QStringLiteral("Error"), kError},
            {QStringLiteral("TkNoLengthError"), kLengthError},
            {QStringLiteral("ConfirmDeleteTickets"), kConfirmTickets},
            {QStringLiteral("ConfirmDeleteTicket"), kConfirmTicket},
            {QStringLiteral("ConfirmSelectTickets"), kSelectTickets},
            {QStringLiteral("VoidOK"), kVoidOk},
            {QStringLiteral("VoidFail"), kVoidFail}};
}

// A desk over a replay host that plays the transcript, the tickets A, B and C listed.
struct VoidDesk {
    // The host pointer is read from pending before desk's initialiser moves pending away; this
    // works only because the members are declared in this order, since C++ initialises members in
    // declaration order, not in the order of the initialiser list.
    explicit VoidDesk(const QStringList& transcript)
        : pending(std::make_unique<ReplayHost>(transcript)), host(pending.get()),
          desk(std::move(pending), Messages()) {
        // Each entry gives the listed text, the number and the passenger; the dialog's rows follow
        // this order, so row 0 is A, row 1 is B and row 2 is C, which FirstOk and every status
        // check rely on.
        desk.tickets = {{QStringLiteral("CHEN/MEIMS ") + kA, kA, QStringLiteral("CHEN/MEIMS")},
                        {QStringLiteral("LIN/TAOMR ") + kB, kB, QStringLiteral("LIN/TAOMR")},
                        {QStringLiteral("WANG/YUMSTR ") + kC, kC, QStringLiteral("WANG/YUMSTR")}};
    }
    std::unique_ptr<ReplayHost> pending;
    ReplayHost* host;
    TestDesk desk;
};

// One ticket's part of the summary box, e.g. Block(kB, kVoidOk) is "Ticket
// Number:1572345678902\r\n" + kVoidOk + "\r\n\r\n"; a summary covering several tickets is these
// blocks joined, with no space after the colon.
QString Block(const QString& number, const QString& outcome) {
    return QStringLiteral("Ticket Number:") + number + QStringLiteral("\r\n") + outcome +
           QStringLiteral("\r\n\r\n");
}

// A row that was never tried gives an empty string, which the expectations write as {}.
QStringList Statuses(const TFmVoid& dialog) {
    QStringList statuses;
    for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
        statuses.append(dialog.ListView->topLevelItem(i)->text(TFmVoid::ColStatus));
    return statuses;
}

QList<Qt::CheckState> CheckStates(const TFmVoid& dialog) {
    QList<Qt::CheckState> states;
    for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
        states.append(dialog.ListView->topLevelItem(i)->checkState(TFmVoid::ColCheck));
    return states;
}

// The first OK of every case: A voided, B refused by both "TRV/" and "TRVE/", C not ticked.
QStringList FirstTry() {
    // The transcript pairs each expected entry with the host's reply in send order; B takes two
    // steps because its "TRV/" refusal is followed by a "TRVE/" attempt.
    return Step(kTrvA, VoidAccepted(kA)) + Step(kTrvB, TrvRefused()) + Step(kTrveB, TrveRefused());
}

// Ticks A and B, answers Yes and clicks OK.
void FirstOk(VoidDesk& f, TFmVoid& dialog) {
    // Rows 0 and 1 are A and B; C stays unticked, so the transcript has no step for it.
    dialog.ListView->topLevelItem(0)->setCheckState(TFmVoid::ColCheck, Qt::Checked);
    dialog.ListView->topLevelItem(1)->setCheckState(TFmVoid::ColCheck, Qt::Checked);
    // This Yes is taken by the confirmation question that the OK click raises.
    f.desk.prompts.answers << true;
    dialog.BtnOk->click();
}

} // namespace

class TestVoidDesk : public QObject {
    Q_OBJECT
  private slots:
    void secondOkTriesOnlyTheRefused_data();
    void secondOkTriesOnlyTheRefused();
    void voidedRowIsLocked();
    void enterOnTheQuestionSendsNothing_data();
    void enterOnTheQuestionSendsNothing();
    void eachTicketListedOnce();
};

// Each row scripts only the second OK: the host's replies for B, the entries that click alone
// sends, B's status afterwards, the second summary box and whether the dialog closes.
void TestVoidDesk::secondOkTriesOnlyTheRefused_data() {
    QTest::addColumn<QStringList>("secondTry");
    QTest::addColumn<QStringList>("entries"); // sent by the second OK
    QTest::addColumn<QString>("statusB");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("closed");

    QTest::newRow("B voided by TRV/") << Step(kTrvB, VoidAccepted(kB)) << QStringList{kTrvB}
                                      << QStringLiteral("VOID") << Block(kB, kVoidOk) << true;
    QTest::newRow("B voided by TRVE/")
        << Step(kTrvB, TrvRefused()) + Step(kTrveB, VoidAccepted(kB)) << QStringList{kTrvB, kTrveB}
        << QStringLiteral("VOID") << Block(kB, kVoidOk) << true;
    // A second refusal shows the same cleaned "TRVE/" text as the first try, and the dialog stays
    // open.
    QTest::newRow("B refused again")
        << Step(kTrvB, TrvRefused()) + Step(kTrveB, TrveRefused()) << QStringList{kTrvB, kTrveB}
        << QStringLiteral("FAILED") << Block(kB, kTrveRefusedClean) << false;
}

void TestVoidDesk::secondOkTriesOnlyTheRefused() {
    QFETCH(QStringList, secondTry);
    QFETCH(QStringList, entries);
    QFETCH(QString, statusB);
    QFETCH(QString, summary);
    QFETCH(bool, closed);

    // One transcript covers both clicks, so an entry sent out of order at any point shows up in
    // Mismatch().
    VoidDesk f(FirstTry() + secondTry);
    TFmVoid dialog(f.desk);
    dialog.show();
    QCOMPARE(dialog.parentWidget(), &f.desk.parent);
    FirstOk(f, dialog);

    QCOMPARE(f.host->Mismatch(), QString());
    QCOMPARE(f.desk.LoggedEntries(), (QStringList{kTrvA, kTrvB, kTrveB}));
    // A is done and unticked while B is FAILED and still ticked, which is why the second OK sends
    // only B's entries.
    QCOMPARE(Statuses(dialog), (QStringList{QStringLiteral("VOID"), QStringLiteral("FAILED"), {}}));
    QCOMPARE(CheckStates(dialog),
             (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    QVERIFY(dialog.isVisible());
    // AnyVoided already holds although the dialog is still open because B failed.
    QVERIFY(dialog.AnyVoided());

    f.desk.prompts.answers << true;
    dialog.BtnOk->click();

    QCOMPARE(f.host->Mismatch(), QString());
    QVERIFY(f.host->AtEnd());
    // A is not sent again; C was never ticked.
    QCOMPARE(f.desk.LoggedEntries(), (QStringList{kTrvA, kTrvB, kTrveB} + entries));
    QCOMPARE(Statuses(dialog), (QStringList{QStringLiteral("VOID"), statusB, {}}));
    QCOMPARE(f.desk.prompts.Texts(QStringLiteral("Question")),
             (QStringList{kConfirmTickets, kConfirmTickets}));
    // Both questions offer No as the default answer.
    QCOMPARE(f.desk.prompts.QuestionDefaults(),
             (QStringList{QStringLiteral("No"), QStringLiteral("No")}));
    // The first summary reports A and B; the second reports only B, as given by the row's summary.
    QCOMPARE(f.desk.prompts.Texts(QStringLiteral("Information")),
             (QStringList{Block(kA, kVoidOk) + Block(kB, kTrveRefusedClean), summary}));
    QCOMPARE(dialog.isVisible(), !closed);
    // In these cases the dialog is accepted only when B is finally voided; while B is still
    // refused it stays visible with a Rejected result.
    QCOMPARE(dialog.result(), closed ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(f.desk.prompts.unscripted, QStringList());
}

// A voided ticket is out of reach: neither "Select All" nor Space ticks it, and its outcome
// word fits the 60-pixel column.
void TestVoidDesk::voidedRowIsLocked() {
    VoidDesk f(FirstTry());
    TFmVoid dialog(f.desk);
    dialog.show();
    FirstOk(f, dialog);
    QTreeWidgetItem* voided = dialog.ListView->topLevelItem(0);
    // The voided row is disabled as well as not checkable, while B's row can still be ticked.
    QVERIFY(!(voided->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(voided->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(dialog.ListView->topLevelItem(1)->flags() & Qt::ItemIsUserCheckable);

    dialog.cbSelectAll->click();
    // Select All ticks B and C but passes over A.
    QCOMPARE(CheckStates(dialog), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Checked}));
    dialog.ListView->setFocus();
    // Making the voided row current and pressing Space tries the keyboard route, which does not go
    // through Select All.
    dialog.ListView->setCurrentItem(voided, TFmVoid::ColName);
    QTest::keyClick(dialog.ListView, Qt::Key_Space);
    QCOMPARE(voided->checkState(TFmVoid::ColCheck), Qt::Unchecked);

    // The item view's text margin on either side, as the style lays out a cell.
    QStyle* style = dialog.ListView->style();
    // Mirrors the item view's text margin: the focus frame margin plus one pixel on each side.
    // With a metric of 2 and a 60-pixel column, the word may be at most 54 pixels wide.
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dialog.ListView) + 1;
    const int width = dialog.ListView->columnWidth(TFmVoid::ColStatus);
    // Only A and B carry an outcome word; C's status is empty.
    for (const QString& word : Statuses(dialog).mid(0, 2))
        QVERIFY2(dialog.ListView->fontMetrics().horizontalAdvance(word) + 2 * margin <= width,
                 qPrintable(word));
    // Neither Select All nor Space sent anything more to the host.
    QCOMPARE(f.desk.LoggedEntries(), (QStringList{kTrvA, kTrvB, kTrveB}));
}

// Qt's own question box: Enter takes No, so nothing is sent and the dialog stays open.
void TestVoidDesk::enterOnTheQuestionSendsNothing_data() {
    // byNumber picks the number dialog with A typed in, or else the list with A ticked; the number
    // dialog's question adds "\r\nTicket Number: " and the number to its text.
    QTest::addColumn<bool>("byNumber");
    QTest::addColumn<QString>("question");
    QTest::newRow("ticked tickets") << false << kConfirmTickets;
    QTest::newRow("by number") << true
                               << kConfirmTicket + QStringLiteral("\r\nTicket Number: ") + kA;
}

void TestVoidDesk::enterOnTheQuestionSendsNothing() {
    QFETCH(bool, byNumber);
    QFETCH(QString, question);

    // With an empty transcript, SentEntries stays empty only if nothing at all is sent.
    VoidDesk f({});
    BoxPrompts boxes;
    // BoxPrompts makes the desk raise real QMessageBox questions instead of scripted answers.
    f.desk.ask = &boxes;
    // Both dialogs are held as QDialog so the checks are shared, and BtnOk is therefore found by
    // its object name.
    std::unique_ptr<QDialog> dialog;
    if (byNumber) {
        auto numberDialog = std::make_unique<TFmVoidNoPNR>(f.desk);
        numberDialog->show();
        numberDialog->EdNo->setText(kA);
        dialog = std::move(numberDialog);
    } else {
        auto list = std::make_unique<TFmVoid>(f.desk);
        list->show();
        list->ListView->topLevelItem(0)->setCheckState(TFmVoid::ColCheck, Qt::Checked);
        dialog = std::move(list);
    }

    // Every box that opens is noted and answered with Enter, so that a box after the question
    // (had it been answered Yes) cannot hold the test up.
    QStringList shownTexts;
    QList<bool> defaultIsNo;
    QTimer answer;
    // click() blocks inside the box's own event loop, so the answers must come from this timer;
    // each tick handles at most one visible box, then returns.
    connect(&answer, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            shownTexts.append(box->text());
            // Records false when the box has no No button at all, so a box with only an OK button
            // fails the check.
            defaultIsNo.append(box->button(QMessageBox::No) &&
                               box->defaultButton() == box->button(QMessageBox::No));
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
    });
    answer.start(10);
    dialog->findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    answer.stop();

    QCOMPARE(shownTexts, QStringList{question});
    QCOMPARE(defaultIsNo, QList<bool>{true});
    QCOMPARE(f.host->SentEntries(), QStringList());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

// A desk that lists a ticket twice still gets one row for it, so it is voided once.
void TestVoidDesk::eachTicketListedOnce() {
    // Only one step exists for each ticket, so a second "TRV/" for A would find nothing in the
    // transcript and show up as a mismatch.
    VoidDesk f(Step(kTrvA, VoidAccepted(kA)) + Step(kTrvB, VoidAccepted(kB)));
    // A is repeated as a third entry after B.
    f.desk.tickets = {f.desk.tickets[0], f.desk.tickets[1], f.desk.tickets[0]};
    TFmVoid dialog(f.desk);
    dialog.show();
    QCOMPARE(dialog.ListView->topLevelItemCount(), 2);
    dialog.cbSelectAll->click();
    f.desk.prompts.answers << true;
    dialog.BtnOk->click();

    QCOMPARE(f.host->Mismatch(), QString());
    QCOMPARE(f.desk.LoggedEntries(), (QStringList{kTrvA, kTrvB}));
    // AtEnd shows that both steps were used and none is left over.
    QVERIFY(f.host->AtEnd());
    QCOMPARE(f.desk.prompts.Texts(QStringLiteral("Information")),
             QStringList{Block(kA, kVoidOk) + Block(kB, kVoidOk)});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// QTEST_MAIN creates the application that the widgets, the key clicks and the timer-driven box
// handling need.
QTEST_MAIN(TestVoidDesk)
#include "tst_voiddesk.moc"
