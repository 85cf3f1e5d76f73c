// One error policy: the backend's HostError is the host's failure and is logged by the
// conversation; anything else that escapes a slot is caught by the application's last-resort
// handler, logged, and the program goes on. The busy state nests.

#include "TestWindow.h"
#include "app/Application.h"
#include "app/uLog.h"
#include "gui/BusyIndicator.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

class TestErrorPolicy : public QObject {
    Q_OBJECT
  private slots:
    void throwingSlotDuringEntryDoesNotCutTheResponse();
    void throwingSlotOutsideEntryKeepsProgramAlive();
    void busyStateNests();
};

namespace {
const QStringList kFiveLines = {QStringLiteral("LINE 1"), QStringLiteral("LINE 2"),
                                QStringLiteral("LINE 3"), QStringLiteral("LINE 4"),
                                QStringLiteral("LINE 5")};
} // namespace

// A slot of some other part of the program throws while the host's lines are read: the
// response is read whole, and the fault is logged as the program's, not the host's.
void TestErrorPolicy::throwingSlotDuringEntryDoesNotCutTheResponse() {
    ReplayWindow w(Step(QStringLiteral("*HTE"), kFiveLines), {}, {});
    FaroviaApplication::SetFaultLog([&w](const QString& line) { w.main->LogLine(line); });
    QTimer::singleShot(0, w.main.get(), [] { throw std::runtime_error("grid lost its table"); });

    const QString response = w.main->Conversation().HostEntry(QStringLiteral("*HTE"), true);
    QCOMPARE(response, kFiveLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const QStringList log = w.main->FmLog()->Lines();
    QVERIFY2(log.contains(QStringLiteral("錯誤> Unexpected error: grid lost its table")),
             qPrintable(log.join(QLatin1Char('\n'))));
    for (const QString& line : kFiveLines)
        QVERIFY(log.contains(line));
    FaroviaApplication::SetFaultLog(nullptr);
}

void TestErrorPolicy::throwingSlotOutsideEntryKeepsProgramAlive() {
    ReplayWindow w(Step(QStringLiteral("*R"), {QStringLiteral("ABC123/")}), {}, {});
    FaroviaApplication::SetFaultLog([&w](const QString& line) { w.main->LogLine(line); });
    // A slot run by the event loop, with no entry running, throws (a message that is not ASCII,
    // as the host's own texts may be).
    QTimer::singleShot(0, w.main.get(), [] { throw std::logic_error("\u5206\u9801 broken"); });
    QCoreApplication::processEvents();
    QVERIFY(w.main->FmLog()->Lines().contains(
        QStringLiteral("錯誤> Unexpected error: \u5206\u9801 broken")));
    // The program goes on: the next entry works.
    QCOMPARE(w.main->Conversation().HostEntry(QStringLiteral("*R"), true),
             QStringLiteral("ABC123/\r\n"));
    FaroviaApplication::SetFaultLog(nullptr);
}

// An entry started from a timer while another runs must not lift the hold on the agent's input
// (nor hide the busy animation) while the outer entry still runs.
void TestErrorPolicy::busyStateNests() {
    QLabel animation;
    BusyIndicator busy(&animation);
    QSignalSpy idle(&busy, &BusyIndicator::Idle);
    auto* target = new QPushButton;
    std::unique_ptr<QPushButton> owner(target);
    target->show();
    QSignalSpy clicked(target, &QPushButton::clicked);

    busy.Enter();
    busy.Enter(); // the nested entry
    busy.Leave(); // ... has ended
    QVERIFY(busy.Busy());
    QVERIFY(!animation.isHidden());
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(idle.count(), 0);

    busy.Leave(); // the outer entry has ended
    QVERIFY(!busy.Busy());
    QVERIFY(animation.isHidden());
    QCOMPARE(idle.count(), 1);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    busy.Leave(); // an unmatched end changes nothing
    QCOMPARE(idle.count(), 1);
}

int main(int argc, char** argv) {
    FaroviaApplication app(argc, argv);
    TestErrorPolicy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorpolicy.moc"
