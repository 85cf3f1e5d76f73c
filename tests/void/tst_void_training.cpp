// Both void dialogs from the main window's Void button, against the training host.
#include "TestWindow.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/TicketEntry.h"
#include "host/training/TrainingHost.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QCheckBox>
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
                     QStringLiteral("[System]\r\nLanguage=EN\r\n"), {}, kToday) {}

    QString Text(const char* key) const { return main->MessageText(QLatin1String(key)); }
};

} // namespace

class TestVoidTraining : public QObject {
    Q_OBJECT
  private slots:
    void voidsTickedTicketsOfTheDemoPnr();
    void voidsByNumberWithoutAPnr();
    void voidListOfTheDemoPnr();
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
    QVERIFY(!ShowsVoidTicket(w.main->TicketScreen->toPlainText()));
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
    QVERIFY(ShowsVoidTicket(w.main->TicketScreen->toPlainText()));
    QVERIFY(
        ShowsVoidTicket(w.main->Conversation().HostEntry(QStringLiteral("*TE/") + second, true)));
    QVERIFY(!ShowsVoidTicket(
        w.main->Conversation().HostEntry(QStringLiteral("*TE/1602401384759"), true)));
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
    QVERIFY(ShowsVoidTicket(w.main->TicketScreen->toPlainText()));
    QVERIFY(w.main->TicketScreen->toPlainText().startsWith(QStringLiteral("TKT: 297 2401 733002")));
    QVERIFY(!ShowsVoidTicket(
        w.main->Conversation().HostEntry(QStringLiteral("*TE/") + checkedIn, true)));
}

namespace {

// One row of the void list as the agent reads it: number, status, issue date, whether it can be
// ticked and whether it is marked as not issued today.
QString RowText(const QTreeWidgetItem* row) {
    const bool offered = row->flags() & Qt::ItemIsUserCheckable;
    const bool marked = !row->icon(TFmVoid::ColIssued).isNull();
    return QStringList{row->text(TFmVoid::ColTicketNumber), row->text(TFmVoid::ColStatus),
                       row->text(TFmVoid::ColIssued),
                       offered ? QStringLiteral("offered") : QStringLiteral("not offered"),
                       marked ? QStringLiteral("marked") : QStringLiteral("-")}
        .join(QLatin1Char(' '));
}

QStringList Rows(const TFmVoid& dialog) {
    QStringList rows;
    for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
        rows << RowText(dialog.ListView->topLevelItem(i));
    return rows;
}

} // namespace

// The demo booking's void list as the agent meets it: a listed ticket fetched again by number
// stays listed once, the void ticket fetched by number is listed but not offered, the ticket
// issued two days ago is marked, and a ticket voided here is offered no more the next time.
void TestVoidTraining::voidListOfTheDemoPnr() {
    TrainingWindow w(QStringLiteral("demo.json"));
    const QString first = QStringLiteral("1602401384756");
    const QString second = QStringLiteral("1602401384757");
    const QString voidAlready = QStringLiteral("1602401384758");
    w.main->LoadPnrTickets();
    QCOMPARE(w.main->cbTickets->count(), 3);
    const qsizetype loaded = w.LoggedEntries().size();

    for (const QString& number : {voidAlready, second}) {
        w.prompts.dialogs << [number](QDialog& d) {
            QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdNo")), number);
            d.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
        };
        w.main->BtnTktClick();
    }
    QCOMPARE(w.main->cbTickets->count(), 4);
    QCOMPARE(w.main->cbTickets->currentIndex(), 1);

    QStringList firstList;
    w.prompts.answers << true;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoid&>(d);
        firstList = Rows(dialog);
        dialog.ListView->topLevelItem(0)->setCheckState(TFmVoid::ColCheck, Qt::Checked);
        dialog.BtnOk->click();
    };
    w.main->BtnVoidClick();
    QCOMPARE(firstList, (QStringList{first + QStringLiteral(" OPEN 02MAR26 offered -"),
                                     second + QStringLiteral(" OPEN 02MAR26 offered -"),
                                     QStringLiteral("1602401384759 OPEN 28FEB26 offered marked"),
                                     voidAlready + QStringLiteral(" VOID 02MAR26 not offered -")}));

    // The next void list: the ticket voided a moment ago is not offered; "Select All" ticks the
    // two still open.
    QStringList secondList;
    QList<Qt::CheckState> ticks;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoid&>(d);
        secondList = Rows(dialog);
        dialog.cbSelectAll->click();
        for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
            ticks << dialog.ListView->topLevelItem(i)->checkState(TFmVoid::ColCheck);
        dialog.BtnCancel->click();
    };
    w.main->BtnVoidClick();
    QCOMPARE(secondList.value(0), first + QStringLiteral(" VOID 02MAR26 not offered -"));
    QCOMPARE(secondList.mid(1), firstList.mid(1));
    QCOMPARE(ticks,
             (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Unchecked}));

    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    // The lookups (each "*TE/" and the display shown), the void, the chosen ticket shown again.
    QCOMPARE(
        w.LoggedEntries().mid(loaded),
        (QStringList{QStringLiteral("*TE/") + voidAlready, QStringLiteral("*TE/") + voidAlready,
                     QStringLiteral("*TE/") + second, QStringLiteral("*TE/") + second,
                     QStringLiteral("TRV/") + first, QStringLiteral("*TE/") + second}));
}

QTEST_MAIN(TestVoidTraining)
#include "tst_void_training.moc"
