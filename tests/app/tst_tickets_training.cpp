// The ticket list, the ticket view and "Get Ticket" on the training host: the program as the
// agent starts it, with the shipped settings, language file and scenarios.

#include "TestWindow.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "host/training/TrainingHost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The window of one scenario, shown as at start-up; its timer loads the booking.
struct TrainingWindow : TestWindow {
    explicit TrainingWindow(const QString& scenario)
        : TestWindow(TrainingHostFor(scenario, QDate(2025, 3, 10)), {}, {}) {}

    QList<QStringList> Records() const {
        QList<QStringList> records;
        for (int i = 0; i < main->cbTickets->count(); ++i)
            records << main->cbTickets->itemData(i).toStringList();
        return records;
    }

    QString ViewFirstLine() const {
        return main->TicketScreen->toPlainText().section(QLatin1Char('\n'), 0, 0);
    }

    // Scripts the next "ETicket Number" dialog: the number typed, then OK.
    void TypeNumberNext(const QString& number) {
        prompts.dialogs << [number](QDialog& d) {
            QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdNo")), number);
            d.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
        };
    }
};

// The header of a ticket display as the view shows it (trailing blanks of the row left out).
QString Header(const QString& printedNumber, const QString& name) {
    return QStringLiteral("TKT: ") + printedNumber + QStringLiteral("     NAME: ") + name;
}

} // namespace

class TstTicketsTraining : public QObject {
    Q_OBJECT
  private slots:
    void demoBooking();
    void singleTicketBooking();
    void noBookingOpen();
};

// Four tickets, one of them void: three are listed, the first is shown; choosing another shows
// it; "Get Ticket" of a listed ticket's number chooses it and shows it.
void TstTicketsTraining::demoBooking() {
    TrainingWindow w(QStringLiteral("demo.json"));
    w.main->show();
    // Shown, the window starts its one-second timer; its tick is run here at once.
    QVERIFY(w.main->FirstLoadTimer->isActive());
    w.main->DeferredFirstLoad();

    QCOMPARE(w.prompts.shown.size(), 0);
    QCOMPARE(w.main->Selection().RecordLocator, QStringLiteral("Q7DKZ2"));
    QCOMPARE(w.Records(),
             (QList<QStringList>{
                 {QStringLiteral("1602401384756"), QStringLiteral("CHEN/MEIHUA MS")},
                 {QStringLiteral("1602401384757"), QStringLiteral("LIN/CHIHHAO MR")},
                 {QStringLiteral("1602401384759"), QStringLiteral("LIN/CHENGEN MSTR")}}));
    QVERIFY(w.main->cbTickets->itemText(0).startsWith(QStringLiteral("CHEN/MEIHUA MS ")));
    QVERIFY(w.main->cbTickets->itemText(0).endsWith(QStringLiteral(" 160 2401 384756")));
    QCOMPARE(w.main->cbTickets->currentIndex(), 0);
    QCOMPARE(w.main->Selection().SelectedTicketNo, QStringLiteral("1602401384756"));

    // The load looks at every listed ticket once, unpaged; then the first one is fetched whole.
    const QStringList entries = w.LoggedEntries();
    const QStringList load{QStringLiteral("Request"),
                           QStringLiteral("Response"),
                           QStringLiteral("*R"),
                           QStringLiteral("*HTE"),
                           QStringLiteral("*TE/1602401384756"),
                           QStringLiteral("*TE/1602401384757"),
                           QStringLiteral("*TE/1602401384758"),
                           QStringLiteral("*TE/1602401384759"),
                           QStringLiteral("*TE/1602401384756")};
    QCOMPARE(entries.mid(0, load.size()), load);
    for (const QString& rest : entries.mid(load.size()))
        QCOMPARE(rest, QStringLiteral("MD"));

    const QString view = w.main->TicketScreen->toPlainText();
    QVERIFY2(w.ViewFirstLine().startsWith(
                 Header(QStringLiteral("160 2401 384756"), QStringLiteral("CHEN/MEIHUA MS"))),
             qPrintable(view));
    QVERIFY2(view.contains(QStringLiteral("FOP:CASH")), qPrintable(view));
    QVERIFY2(view.contains(QStringLiteral("\nRLOC")), qPrintable(view));
    QVERIFY2(!view.contains(QStringLiteral("<CARRIAGE_RETURN/>")) &&
                 !view.contains(QStringLiteral("<SOM/>")),
             qPrintable(view));

    w.main->cbTickets->setCurrentIndex(2);
    w.main->cbTicketsChange();
    QCOMPARE(w.main->Selection().SelectedTicketNo, QStringLiteral("1602401384759"));
    QCOMPARE(w.main->Selection().SelectedPassenger, QStringLiteral("LIN/CHENGEN MSTR"));
    QVERIFY(w.ViewFirstLine().startsWith(
        Header(QStringLiteral("160 2401 384759"), QStringLiteral("LIN/CHENGEN MSTR"))));

    w.TypeNumberNext(QStringLiteral("1602401384757"));
    w.main->BtnTktClick();
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    // Listed already: chosen where it stands, not listed twice.
    QCOMPARE(w.main->cbTickets->count(), 3);
    QCOMPARE(w.main->cbTickets->currentIndex(), 1);
    QCOMPARE(w.Records().at(1),
             (QStringList{QStringLiteral("1602401384757"), QStringLiteral("LIN/CHIHHAO MR")}));
    QCOMPARE(w.main->Selection().SelectedTicketNo, QStringLiteral("1602401384757"));
    QVERIFY(w.ViewFirstLine().startsWith(
        Header(QStringLiteral("160 2401 384757"), QStringLiteral("LIN/CHIHHAO MR"))));
}

// "*HTE" answers with the one ticket's display: no "*TE/" during the load.
void TstTicketsTraining::singleTicketBooking() {
    TrainingWindow w(QStringLiteral("single.json"));
    w.main->show();
    // Shown, the window starts its one-second timer; its tick is run here at once.
    QVERIFY(w.main->FirstLoadTimer->isActive());
    w.main->DeferredFirstLoad();

    QCOMPARE(w.prompts.shown.size(), 0);
    QCOMPARE(w.Records(), (QList<QStringList>{
                              {QStringLiteral("6952401118823"), QStringLiteral("WU/JIAHAO MR")}}));
    const QStringList entries = w.LoggedEntries();
    const QStringList load{QStringLiteral("Request"), QStringLiteral("Response"),
                           QStringLiteral("*R"), QStringLiteral("*HTE"),
                           QStringLiteral("*TE/6952401118823")};
    QCOMPARE(entries.mid(0, load.size()), load);
    QCOMPARE(entries.count(QStringLiteral("*TE/6952401118823")), 1);
    QVERIFY(w.ViewFirstLine().startsWith(
        Header(QStringLiteral("695 2401 118823"), QStringLiteral("WU/JIAHAO MR"))));
}

// Without a booking the load shows the no-PNR message and sends nothing more; a ticket can
// still be fetched by number.
void TstTicketsTraining::noBookingOpen() {
    TrainingWindow w(QStringLiteral("nopnr.json"));
    w.main->show();
    // Shown, the window starts its one-second timer; its tick is run here at once.
    QVERIFY(w.main->FirstLoadTimer->isActive());
    w.main->DeferredFirstLoad();

    const QString noPnr = w.main->MessageText(QStringLiteral("NoPno"));
    QVERIFY(!noPnr.isEmpty());
    QCOMPARE(
        w.prompts.Texts(QStringLiteral("Error")),
        QStringList{w.main->MessageText(QStringLiteral("Error")) + QStringLiteral("->") + noPnr});
    QCOMPARE(w.LoggedEntries(),
             (QStringList{QStringLiteral("Request"), QStringLiteral("Response")}));
    QCOMPARE(w.main->cbTickets->count(), 0);
    QCOMPARE(w.main->Selection().RecordLocator, QString());

    w.TypeNumberNext(QStringLiteral("2972401733001"));
    w.main->BtnTktClick();
    QCOMPARE(w.Records(), (QList<QStringList>{{QStringLiteral("2972401733001"),
                                               QStringLiteral("CHANG/YAWEN MS")}}));
    QVERIFY(w.ViewFirstLine().startsWith(
        Header(QStringLiteral("297 2401 733001"), QStringLiteral("CHANG/YAWEN MS"))));
}

QTEST_MAIN(TstTicketsTraining)
#include "tst_tickets_training.moc"
