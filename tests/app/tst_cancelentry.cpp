// Stopping a running entry: Escape, the Cancel button beside the main window's busy animation,
// or the one on a dialog's strip get through while the agent's other input is held, and the
// entry ends like a failure, with what the host had sent so far.

#include "AnsweringHost.h"
#include "TestWindow.h"
#include "app/uLog.h"
#include "gui/BusyIndicator.h"
#include "gui/HostActivityBar.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString kCont = kContinuationLine;
const QString kCancelled = QStringLiteral("錯誤> Cancelled by the agent");

// A long listing cut short: "*HTE" with two further pages, then "*R". The transcript has no
// third "MD": an entry that is not stopped asks for it and fails on the strict replay.
const QStringList kTranscript = Step(QStringLiteral("*HTE"), {QStringLiteral("LINE 1"), kCont}) +
                                Step(QStringLiteral("MD"), {QStringLiteral("LINE 2"), kCont}) +
                                Step(QStringLiteral("MD"), {QStringLiteral("LINE 3"), kCont}) +
                                Step(QStringLiteral("*R"), {QStringLiteral("ABC123/")});

// The main window shown over an answering host, its start-up load held back.
struct CancelWindow : AnsweringHostHolder, TestWindow {
    CancelWindow() : AnsweringHostHolder(kTranscript), TestWindow(std::move(pending), {}, {}) {
        main->show();
        main->FirstLoadTimer->stop();
    }
    QStringList LogLines() const { return main->FmLog()->Lines(); }
};

enum class Stop {
    EscapeInMain,
    EscapeInDialog,
    CancelButton,
    CancelButtonThroughWindow,
    CancelInDialog
};

} // namespace

Q_DECLARE_METATYPE(Stop)

class TestCancelEntry : public QObject {
    Q_OBJECT
  private slots:
    void agentStopsRunningEntry_data();
    void agentStopsRunningEntry();
    void cancelRequestLastsOneBusySpell();
    void windowsKeepTheirPlaceWhileBusy();
    void mnemonicsHeldWhileBusy_data();
    void mnemonicsHeldWhileBusy();
};

void TestCancelEntry::agentStopsRunningEntry_data() {
    QTest::addColumn<Stop>("stop");
    QTest::newRow("Escape in the main window") << Stop::EscapeInMain;
    QTest::newRow("Escape in an open dialog") << Stop::EscapeInDialog;
    QTest::newRow("Cancel button") << Stop::CancelButton;
    QTest::newRow("Cancel button, clicked through its window") << Stop::CancelButtonThroughWindow;
    QTest::newRow("Cancel on an open dialog's strip") << Stop::CancelInDialog;
}

// The agent acts while the host answers the second "MD": that page is read whole, the entry
// stops before asking for the next one, the log ends with the cancel, and the lines of the
// three pages read are returned. Other input stays held meanwhile, and the next entry runs whole.
void TestCancelEntry::agentStopsRunningEntry() {
    QFETCH(Stop, stop);
    CancelWindow w;
    TFmMain& main = *w.main;
    if (stop == Stop::CancelButtonThroughWindow)
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    auto* strip = new HostActivityBar(&dialog);
    main.AttachActivityBar(strip);
    if (stop == Stop::EscapeInDialog || stop == Stop::CancelInDialog)
        dialog.show();
    QSignalSpy reloads(main.BtnReLoad, &QPushButton::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    int mds = 0;
    bool cancelShownWhileBusy = false;
    bool stripShownWhileBusy = false;
    w.host->whileAnswering = [&](const QString& entry) {
        if (entry != QLatin1String("MD"))
            return;
        if (++mds == 1) {
            cancelShownWhileBusy = main.BtnCancel->isVisible() && main.BtnCancel->isEnabled();
            // The dialog's strip shows the running entry, the animation and its Cancel.
            stripShownWhileBusy = !strip->pbBusy->isHidden() &&
                                  !strip->BtnCancelEntry->isHidden() &&
                                  strip->lbEntry->text() == QLatin1String(">*HTE");
            // Any other click is still held.
            QTest::mouseClick(main.BtnReLoad, Qt::LeftButton);
            return;
        }
        // The agent's action arrives while the host answers; the program sees it at its next
        // turn of the event loop.
        QTimer::singleShot(0, &main, [&] {
            switch (stop) {
            case Stop::EscapeInMain:
                QTest::keyClick(&main, Qt::Key_Escape);
                break;
            case Stop::EscapeInDialog:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case Stop::CancelButton:
                QTest::mouseClick(main.BtnCancel, Qt::LeftButton);
                break;
            case Stop::CancelInDialog:
                QTest::mouseClick(strip->BtnCancelEntry, Qt::LeftButton);
                break;
            case Stop::CancelButtonThroughWindow:
                QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {},
                                  main.BtnCancel->mapTo(&main, main.BtnCancel->rect().center()));
                break;
            }
        });
    };

    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*HTE"), true),
             QStringLiteral("LINE 1\r\nLINE 2\r\nLINE 3\r\n"));
    QCOMPARE(w.host->replay.SentEntries(),
             (QStringList{QStringLiteral("*HTE"), QStringLiteral("MD"), QStringLiteral("MD")}));
    QCOMPARE(w.LogLines(),
             (QStringList{QStringLiteral(">*HTE"), QStringLiteral("LINE 1"), kCont,
                          QStringLiteral(">MD"), QStringLiteral("LINE 2"), kCont,
                          QStringLiteral(">MD"), QStringLiteral("LINE 3"), kCont, kCancelled}));
    QVERIFY(cancelShownWhileBusy);
    QVERIFY(stripShownWhileBusy);
    QVERIFY(strip->pbBusy->isHidden());
    QVERIFY(strip->BtnCancelEntry->isHidden());
    QCOMPARE(reloads.count(), 0);
    QVERIFY(main.BtnCancel->isHidden());
    QVERIFY(main.BusyBar->isHidden());
    QVERIFY(w.prompts.shown.isEmpty());
    if (stop == Stop::EscapeInDialog) {
        // Escape stopped the entry; it did not also close the dialog.
        QVERIFY(dialog.isVisible());
        QCOMPARE(rejected.count(), 0);
    }

    // Escape while nothing runs is no cancel kept for the next entry.
    QTest::keyClick(&main, Qt::Key_Escape);
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*R"), true),
             QStringLiteral("ABC123/\r\n"));
    QCOMPARE(w.LogLines().mid(10), (QStringList{QStringLiteral(">*R"), QStringLiteral("ABC123/")}));
    QVERIFY(w.host->replay.AtEnd());
    QCOMPARE(w.host->replay.Mismatch(), QString());
}

// The busy state's cancel request: only while busy, shown on the Cancel button, gone when the
// busy state lifts, and a new busy state starts without one. Escape raises it and is held.
// An entry starting, a long one shown and the entry ending move nothing in the main window nor in
// an open dialog: the status panel and the dialog's strip keep their size.
void TestCancelEntry::windowsKeepTheirPlaceWhileBusy() {
    CancelWindow w;
    TFmMain& main = *w.main;
    QDialog dialog(&main);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    auto* strip = new HostActivityBar(&dialog);
    layout->addWidget(strip);
    main.AttachActivityBar(strip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto place = [&] {
        QCoreApplication::processEvents();
        return QList<QRect>{main.TicketScreen->geometry(), main.LbMsg->geometry(),
                            QRect(QPoint(), dialog.size()), strip->geometry()};
    };
    const QList<QRect> idle = place();

    HostUi& ui = main;
    ui.SetBusy(true);
    const QList<QRect> busy = place();
    QVERIFY(main.BtnCancel->isVisible());
    QCOMPARE(busy[0], idle[0]);
    QCOMPARE(busy[1].height(), idle[1].height());
    QCOMPARE(busy.mid(2), idle.mid(2));
    ui.ShowEntry(QStringLiteral(">") + QString(200, QLatin1Char('W')));
    QCOMPARE(place().mid(2), idle.mid(2));
    ui.SetBusy(false);
    QCOMPARE(place(), idle);
}

void TestCancelEntry::cancelRequestLastsOneBusySpell() {
    QWidget window;
    auto* animation = new QLabel(&window);
    auto* cancelButton = new QPushButton(&window);
    QPushButton& cancel = *cancelButton;
    BusyIndicator busy(animation, cancelButton);
    window.show();
    QVERIFY(cancel.isHidden());

    busy.RequestCancel(); // nothing runs: nothing to cancel
    QVERIFY(!busy.CancelRequested());

    busy.Enter();
    QVERIFY(!cancel.isHidden());
    QVERIFY(cancel.isEnabled());
    QTest::keyClick(&window, Qt::Key_A);
    QVERIFY(!busy.CancelRequested());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(busy.CancelRequested());
    QVERIFY(!cancel.isEnabled()); // the request is taken

    busy.Enter(); // a nested entry keeps the request of the outer one
    busy.Leave();
    QVERIFY(busy.CancelRequested());
    busy.Leave();
    QVERIFY(!busy.CancelRequested());
    QVERIFY(cancel.isHidden());

    busy.Enter();
    QVERIFY(!busy.CancelRequested());
    QVERIFY(cancel.isEnabled());
    cancel.click();
    QVERIFY(busy.CancelRequested());
    busy.Leave();
}

void TestCancelEntry::mnemonicsHeldWhileBusy_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("letter");
    QTest::newRow("Void") << QStringLiteral("BtnVoid") << int(Qt::Key_V);
    QTest::newRow("ReValiDate") << QStringLiteral("BtnRevalidate") << int(Qt::Key_R);
    QTest::newRow("Exchange") << QStringLiteral("BtnExchange") << int(Qt::Key_E);
    QTest::newRow("Get Ticket") << QStringLiteral("BtnTkt") << int(Qt::Key_G);
    QTest::newRow("ReLoad") << QStringLiteral("BtnReLoad") << int(Qt::Key_L);
}

// A button's mnemonic is held as a click is while an entry runs: no flow starts in the middle
// of another's entry. Once the entry has ended the same keys press the button.
void TestCancelEntry::mnemonicsHeldWhileBusy() {
    QFETCH(QString, button);
    QFETCH(int, letter);
    CancelWindow w;
    TFmMain& main = *w.main;
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    auto* pressedButton = main.findChild<QPushButton*>(button);
    QVERIFY(pressedButton);
    QSignalSpy pressed(pressedButton, &QPushButton::pressed);

    // The mnemonic while the host answers the first "MD"; Escape at the second ends the listing.
    int mds = 0;
    w.host->whileAnswering = [&](const QString& entry) {
        if (entry != QLatin1String("MD"))
            return;
        if (++mds == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter), Qt::AltModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*HTE"), true),
             QStringLiteral("LINE 1\r\nLINE 2\r\nLINE 3\r\n"));
    QCOMPARE(mds, 2);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(w.prompts.shown.isEmpty());
    QCOMPARE(w.LogLines().constLast(), kCancelled);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter), Qt::AltModifier);
    QCOMPARE(pressed.count(), 1);
}

QTEST_MAIN(TestCancelEntry)
#include "tst_cancelentry.moc"
