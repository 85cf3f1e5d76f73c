// The files a practice host is started from, as the main window meets them: a training scenario
// or replay transcript that cannot be read is named with its reason, and the banner says that
// nothing is loaded; a termination signal that comes before the window exists still closes it in
// order.
#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "app/SignalClose.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const QString kEnglish = S("[Const]\nError=Error\nNoPno=No PNR is open.\n");

// A scenario that reads as JSON but breaks the screens: a remark wider than its row and a
// carriage return inside a ticket's name.
const QByteArray kSpoiltScenario = QByteArray(R"({"title":"Spoilt","pnr":{"recordLocator":"Q7DKZ2",
    "passengers":[{"name":"WU/JIAHAO MR"}],"remarks":[")") +
                                   QByteArray(58, 'R') +
                                   R"("]},"tickets":[{"number":"2972401118823",
    "name":"WU/JIAHAO\rMR","issued":"TODAY","coupons":[{"carrier":"BR","flight":"205","class":"K",
    "date":"TODAY+3","board":"TPE","off":"BKK","time":"0720","fareBasis":"KLOWTW"}],
    "fare":{"currency":"TWD","amount":"100"},"fareCalc":"TPE BR BKK 1.00NUC1.00END ROE1.0"}]})";

struct Window {
    ScriptedPrompts prompts;
    TestFolder folder;
    std::unique_ptr<TFmMain> main;

    void Start() {
        AppContext ctx;
        ctx.programFolder = folder.Path();
        ctx.prompts = &prompts;
        main = std::make_unique<TFmMain>(std::move(ctx)); // the host the settings name
    }
};

} // namespace

class TestHostFiles : public QObject {
    Q_OBJECT

  private slots:
    void unreadableHostFileIsNamed_data();
    void unreadableHostFileIsNamed();
    void terminationSignalBeforeTheWindowClosesIt();
};

void TestHostFiles::unreadableHostFileIsNamed_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("file");       // written under the program folder; empty: none
    QTest::addColumn<QByteArray>("content"); // the file's bytes; null: a file one byte too large
    QTest::addColumn<QString>("box");        // the error box of the first load, %1 the folder
    QTest::addColumn<QString>("banner");

    const QString training = S("[System]\nHost=training\nTrainingScenario=broken.json\n");
    const QString replay = S("[System]\nHost=replay\nReplayLog=replay.log\n");

    QTest::newRow("scenario that breaks the screens")
        << training << S("scenarios/broken.json") << kSpoiltScenario
        << S("Error: %1scenarios/broken.json is not a valid training scenario: pnr remarks 1: is "
             "wider than the 57 columns its screen row leaves it; ticket 1: \"name\" holds a line "
             "break or another control character")
        << S("TRAINING: NO SCENARIO LOADED");
    QTest::newRow("scenario that is not JSON")
        << training << S("scenarios/broken.json") << QByteArray("TKT: 297")
        << S("Error: %1scenarios/broken.json is not a training scenario: illegal value at offset "
             "1")
        << S("TRAINING: NO SCENARIO LOADED");
    QTest::newRow("scenario missing")
        << training << QString() << QByteArray()
        << S("Error: Cannot read the training scenario %1scenarios/broken.json: No such file or "
             "directory")
        << S("TRAINING: NO SCENARIO LOADED");
    QTest::newRow("scenario too large")
        << training << S("scenarios/broken.json") << QByteArray()
        << S("Error: Cannot read the training scenario %1scenarios/broken.json: it is larger "
             "than the 16.0 MB a file read whole may hold")
        << S("TRAINING: NO SCENARIO LOADED");
    QTest::newRow("transcript too large")
        << replay << S("replay.log") << QByteArray()
        << S("Error: Cannot read the transcript %1replay.log: it is larger than the 16.0 MB a "
             "file read whole may hold")
        << S("REPLAY: NO TRANSCRIPT LOADED");
    // No host at all is no broken file: the load reports no PNR, with no banner.
    QTest::newRow("no host") << S("[System]\nHost=none\n") << QString() << QByteArray()
                             << S("Error->No PNR is open.") << QString();
}

void TestHostFiles::unreadableHostFileIsNamed() {
    QFETCH(QString, settings);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, box);
    QFETCH(QString, banner);

    Window w;
    w.folder.Write(S("vardex.ini"), settings);
    w.folder.Write(S("EN.ini"), kEnglish);
    if (!file.isEmpty()) {
        w.folder.WriteBytes(file, content);
        if (content.isNull()) {
            QFile big(w.folder.FilePath(file));
            QVERIFY(big.resize(kWholeFileLimit + 1)); // sparse: nothing is written
        }
    }
    w.Start();
    TFmMain& main = *w.main;
    QCOMPARE(main.lbTraining->text(), banner);
    QCOMPARE(main.lbTraining->isVisibleTo(&main), !banner.isEmpty());

    main.LoadPnrTickets();
    const QString expected = box.contains(S("%1")) ? box.arg(w.folder.Path()) : box;
    QCOMPARE(w.prompts.Texts(S("Error")), QStringList{expected});
    // Each load says it again: the reason stays true until the program is started anew.
    main.LoadPnrTickets();
    QCOMPARE(w.prompts.Texts(S("Error")), (QStringList{expected, expected}));
    // The log has the reason too, and the failed calls give it rather than an absent terminal.
    if (!banner.isEmpty()) {
        const QString reason = expected.mid(S("Error: ").size());
        const QStringList log = main.FmLog()->Lines();
        QVERIFY2(log.contains(S("錯誤> ") + reason), qPrintable(log.join(u'\n')));
        QVERIFY2(!log.join(u'\n').contains(S("terminal is not available")),
                 qPrintable(log.join(u'\n')));
    }
}

void TestHostFiles::terminationSignalBeforeTheWindowClosesIt() {
    // The program takes the signals first thing; a SIGTERM comes before any file is read.
    CatchTerminationSignals();
    std::raise(SIGTERM);

    Window w;
    w.folder.Write(S("vardex.ini"), S("[System]\nHost=none\n"));
    w.folder.Write(S("EN.ini"), kEnglish);
    w.Start();
    TFmMain& main = *w.main;
    QSignalSpy closed(&main, &TFmMain::Closed);
    main.LogLine(S("before the close"));
    CloseOnTerminationSignals(&main);
    main.show();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 2000);
    QVERIFY(!main.isVisible());
    // Closed in order: the log was saved.
    QVERIFY2(w.folder.Read(S("vardex.log")).contains(S("before the close")),
             qPrintable(w.folder.Read(S("vardex.log"))));
}

QTEST_MAIN(TestHostFiles)
#include "tst_hostfiles.moc"
