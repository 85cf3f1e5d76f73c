// Both void dialogs from the main window's Void button, against the training host.
#include "TestWindow.h"
#include "app/shell/TicketEntry.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "host/training/TrainingHost.h"
#include "void/uVoid.h"
#include "void/uVoidNoPnr.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The training host's business date; the scenarios' "TODAY" tickets are issued on it.
const QDate kToday(2026, 3, 2);

struct TrainingWindow : TestWindow {
    explicit TrainingWindow(const QString& scenario)
        : TestWindow(TrainingHostFor(scenario, kToday),
                     QStringLiteral("[System]\r\nLanguage=EN\r\n"), {}) {}

    QString Text(const char* key) const { return main->MessageText(QLatin1String(key)); }
};

} // namespace

class TestVoidTraining : public QObject {
    Q_OBJECT
  private slots:
    void voidsTickedTicketsOfTheDemoPnr();
    void voidsByNumberWithoutAPnr();
};

// The demo booking lists three tickets (the fourth is void already): the first voids with
// "TRV/", the second only with "TRVE/".
void TestVoidTraining::voidsTickedTicketsOfTheDemoPnr() {
    TrainingWindow w(QStringLiteral("demo.json"));
    const QString first = QStringLiteral("1602401384756");
    const QString second = QStringLiteral("1602401384757");
    w.main->LoadPnrTickets();
    QCOMPARE(w.main->Selection().RecordLocator, QStringLiteral("Q7DKZ2"));
    QCOMPARE(w.main->cbTickets->count(), 3);
    QVERIFY(!ShowsVoidTicket(w.main->MmLog->toPlainText()));
    const qsizetype loaded = w.LoggedEntries().size();

    QStringList listed;
    w.prompts.answers << true;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoid&>(d);
        for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = dialog.ListView->topLevelItem(i);
            const QString number = row->text(TFmVoid::ColTicketNumber);
            listed.append(number);
            if (number == first || number == second)
                row->setCheckState(TFmVoid::ColCheck, Qt::Checked);
        }
        dialog.BtnOk->click();
    };
    w.main->BtnVoidClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), QStringList{QStringLiteral("FmVoid")});
    QCOMPARE(listed, (QStringList{first, second, QStringLiteral("1602401384759")}));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")),
             QStringList{w.Text("ConfirmDeleteTickets")});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             QStringList{QStringLiteral("Ticket Number:") + first + QStringLiteral("\r\n") +
                         w.Text("VoidOK") + QStringLiteral("\r\n\r\nTicket Number:") + second +
                         QStringLiteral("\r\n") + w.Text("VoidOK") + QStringLiteral("\r\n\r\n")});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(w.LoggedEntries().mid(loaded),
             (QStringList{QStringLiteral("TRV/") + first, QStringLiteral("TRV/") + second,
                          QStringLiteral("TRVE/") + second, QStringLiteral("*TE/") + first}));

    // The dialog ended with OK, so the ticket view shows the first ticket again: void now.
    QCOMPARE(w.main->Selection().SelectedTicketNo, first);
    QVERIFY(ShowsVoidTicket(w.main->MmLog->toPlainText()));
    QVERIFY(ShowsVoidTicket(w.main->HostEntry(QStringLiteral("*TE/") + second, true)));
    QVERIFY(!ShowsVoidTicket(w.main->HostEntry(QStringLiteral("*TE/1602401384759"), true)));
}

// Without a booking the Void button asks for the number. A ticket whose passenger has checked
// in is refused; the dialog stays open, the agent types another number and it is voided.
void TestVoidTraining::voidsByNumberWithoutAPnr() {
    TrainingWindow w(QStringLiteral("nopnr.json"));
    w.main->LoadPnrTickets();
    QCOMPARE(w.main->Selection().RecordLocator, QString());
    QCOMPARE(w.main->cbTickets->count(), 0);
    w.prompts.shown.clear();
    const qsizetype loaded = w.LoggedEntries().size();

    const QString checkedIn = QStringLiteral("2972401733004");
    const QString trveOnly = QStringLiteral("2972401733002");
    bool openAfterRefusal = false;
    w.prompts.answers << true << true;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoidNoPNR&>(d);
        QTest::keyClicks(dialog.EdNo, checkedIn);
        dialog.BtnOk->click();
        openAfterRefusal = dialog.isVisible() && dialog.result() == QDialog::Rejected;
        dialog.EdNo->clear();
        QTest::keyClicks(dialog.EdNo, trveOnly);
        dialog.BtnOk->click();
    };
    w.main->BtnVoidClick();

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), QStringList{QStringLiteral("FmVoidNoPNR")});
    QVERIFY(openAfterRefusal);
    QCOMPARE(w.LoggedEntries().mid(loaded),
             (QStringList{QStringLiteral("TRV/") + checkedIn, QStringLiteral("TRVE/") + checkedIn,
                          QStringLiteral("TRV/") + trveOnly, QStringLiteral("TRVE/") + trveOnly,
                          QStringLiteral("*TE/") + trveOnly}));
    const QStringList errors = w.prompts.Texts(QStringLiteral("Error"));
    QCOMPARE(errors.size(), 1);
    const QString errorHead = w.Text("Error") + QStringLiteral(":\r\nTicket Number: ") + checkedIn +
                              QStringLiteral("\r\n") + w.Text("VoidFail") +
                              QStringLiteral("\r\n\r\n");
    QVERIFY2(errors[0].startsWith(errorHead), qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(QLatin1String("UNABLE TO VOID")), qPrintable(errors[0]));
    QVERIFY(!errors[0].contains(QLatin1String("<SOM/>")));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             QStringList{QStringLiteral("Ticket Number: ") + trveOnly + QStringLiteral("\r\n") +
                         w.Text("VoidOK")});

    // Nothing is listed, so the ticket view shows the voided ticket in its new state.
    QVERIFY(ShowsVoidTicket(w.main->MmLog->toPlainText()));
    QVERIFY(w.main->MmLog->toPlainText().startsWith(QStringLiteral("TKT: 297 2401 733002")));
    QVERIFY(!ShowsVoidTicket(w.main->HostEntry(QStringLiteral("*TE/") + checkedIn, true)));
}

QTEST_MAIN(TestVoidTraining)
#include "tst_void_training.moc"
