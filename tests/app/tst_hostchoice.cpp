// The host the settings file chooses: on this machine the terminal's automation objects cannot be
// had, so "terminal" gives a host whose every call fails, with the reason to log.
#include "app/HostFactory.h"

#include <QtTest>

class TestHostChoice : public QObject {
    Q_OBJECT

  private slots:
    void unusableChoices_data();
    void unusableChoices();
};

// Each row pairs a settings kind with the exact reason CreateHostAccess must report. The second
// row expects the same failure for " Terminal " as for "terminal", so the kind is matched
// regardless of surrounding blanks and letter case.
void TestHostChoice::unusableChoices_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure");

    const QString noTerminal = QStringLiteral(
        "The reservation terminal's automation objects are not available on this machine");
    QTest::newRow("terminal") << QStringLiteral("terminal") << noTerminal;
    QTest::newRow("terminal, any case and blanks") << QStringLiteral(" Terminal ") << noTerminal;
    QTest::newRow("none") << QStringLiteral("none") << QStringLiteral("No host is configured");
    // An unrecognised kind is quoted back in the reason just as it was written.
    QTest::newRow("unknown") << QStringLiteral("galileo")
                             << QStringLiteral("Unknown host \"galileo\"");
}

void TestHostChoice::unusableChoices() {
    QFETCH(QString, kind);
    QFETCH(QString, failure);

    HostChoice choice;
    choice.kind = kind;
    QString reason;
    // Even for an unusable choice the factory must return a non-null host, and it reports why it
    // cannot be used through the reason out-pointer.
    const std::unique_ptr<HostAccess> host = CreateHostAccess(choice, &reason);
    QCOMPARE(reason, failure);
    QVERIFY(host);
    // All four access calls must throw HostError, so a caller meets the failure as a host error
    // and not as a missing host.
    QVERIFY_THROWS_EXCEPTION(HostError, host->MakeEntry(QStringLiteral("<FORMAT>*R</FORMAT>")));
    QVERIFY_THROWS_EXCEPTION(HostError, host->NumResponseLines());
    QVERIFY_THROWS_EXCEPTION(HostError, host->ResponseLine(0));
    QVERIFY_THROWS_EXCEPTION(HostError,
                             host->ExecuteXMLQuery(QStringLiteral("<A/>"), QStringLiteral("<H/>")));
}

// QTEST_GUILESS_MAIN runs the test under a QCoreApplication, since no widget is created here.
QTEST_GUILESS_MAIN(TestHostChoice)
#include "tst_hostchoice.moc"
