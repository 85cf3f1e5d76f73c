// The update entry of the main window: it refreshes the signed settings and language files from
// the built-in location over HTTPS, then starts the updater beside the program with the new
// executable's address, the executable's path, the program's version and arguments, and reports
// a refused file, a plain HTTP location and an updater that cannot be started.

#include "HttpTestServer.h"
#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "UpdateTestKit.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/VersionInfo.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const QDateTime kServerDate(QDate(2025, 3, 4), QTime(10, 0, 10), Qt::UTC);

// Stands in for the updater: writes the arguments it was started with, one a line.
const QByteArray kRecordingUpdater =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
    "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n";

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Keeps the search path away from any updater installed on this machine for one test.
class SearchPathWithout {
  public:
    explicit SearchPathWithout(const QString& folder) : saved_(qgetenv("PATH")) {
        qputenv("PATH", folder.toLocal8Bit());
    }
    ~SearchPathWithout() { qputenv("PATH", saved_); }

  private:
    QByteArray saved_;
};

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT
  private:
    // A main window over no host, its settings file without Language, its update location the
    // test server.
    std::unique_ptr<TFmMain> Window(const QStringList& arguments = {}) {
        AppContext context;
        context.programFolder = folder_->Path();
        context.arguments = arguments;
        context.prompts = &prompts_;
        context.updateLocation = server_->Location();
        context.updateReadTimeoutMs = 2000;
        context.updateKeys = {signer_->PublicKey()};
        return std::make_unique<TFmMain>(std::move(context));
    }
    // A file and its signature for its own name, as the publisher puts them on the server.
    void ServeSigned(const QString& name, const QByteArray& bytes, const QDateTime& date) {
        server_->Serve(name, {200, bytes, date});
        server_->Serve(name + QStringLiteral(".minisig"), {200, signer_->SignFor(bytes, name)});
    }
    static QString Version() { return GetFileVersion(QApplication::applicationFilePath()); }
    void InstallUpdater(QFileDevice::Permissions permissions) {
        folder_->WriteBytes(QStringLiteral("Patcher"), kRecordingUpdater);
        QVERIFY(QFile::setPermissions(folder_->FilePath(QStringLiteral("Patcher")), permissions));
    }
    QStringList UpdaterArguments() {
        const QString path = folder_->FilePath(QStringLiteral("args"));
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 5000))
            return {QStringLiteral("<the updater did not start>")};
        return QString::fromUtf8(ReadBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::unique_ptr<TestFolder> folder_;
    std::unique_ptr<HttpTestServer> server_;
    std::unique_ptr<TestSigner> signer_;
    ScriptedPrompts prompts_;
    const QFileDevice::Permissions kExecutable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

  private slots:
    void initTestCase() {
        TrustTestCa();
        signer_ = std::make_unique<TestSigner>();
    }
    void init() {
        folder_ = std::make_unique<TestFolder>();
        server_ = std::make_unique<HttpTestServer>();
        prompts_.shown.clear();
        folder_->Write(QStringLiteral("vardex.ini"), QStringLiteral("[System]\nHost=none\n"));
        folder_->Write(QStringLiteral("EN.ini"), QStringLiteral("[Const]\nError=Old\n"));
        for (const QString& name : {QStringLiteral("vardex.ini"), QStringLiteral("EN.ini")}) {
            QFile file(folder_->FilePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
            QVERIFY(file.setFileTime(kServerDate.addDays(-1), QFileDevice::FileModificationTime));
        }
    }

    void updateEntryEnabled() {
        const auto main = Window();
        QVERIFY(main->AtnUpdate->isEnabled());
    }

    // Newer signed files on the server replace both local ones; the new vardex.ini decides where
    // the updater looks for the executable, never where the settings files come from. The
    // updater gets the running version and, for the restart, the program's arguments.
    void refreshesFilesAndStartsUpdater_data() {
        QTest::addColumn<QString>("serverSettings");
        QTest::addColumn<QString>("executableLocation"); // empty: where the settings came from
        QTest::addColumn<QStringList>("programArguments");

        QTest::newRow("no UpdateURL")
            << QStringLiteral("[System]\nHost=none\n") << QString() << QStringList{};
        QTest::newRow("UpdateURL elsewhere")
            << QStringLiteral("[System]\nHost=none\nUpdateURL=https://desk.example/new/\n")
            << QStringLiteral("https://desk.example/new") << QStringList{};
        QTest::newRow("started with -d") << QStringLiteral("[System]\nHost=none\n") << QString()
                                         << QStringList{QStringLiteral("-d")};
    }
    void refreshesFilesAndStartsUpdater() {
        QFETCH(QString, serverSettings);
        QFETCH(QString, executableLocation);
        QFETCH(QStringList, programArguments);
        if (executableLocation.isEmpty())
            executableLocation = server_->Location();
        InstallUpdater(kExecutable);
        const QByteArray english = "[Const]\nError=New\n";
        ServeSigned(QStringLiteral("en.ini"), english, kServerDate);
        ServeSigned(QStringLiteral("vardex.ini"), serverSettings.toUtf8(), kServerDate);
        const auto main = Window(programArguments);

        main->AtnUpdate->trigger();

        QCOMPARE(prompts_.Texts(QStringLiteral("Error")), QStringList());
        // The language code defaults to "en" for the download; the local file is EN.ini.
        QCOMPARE(
            server_->requests,
            (QStringList{QStringLiteral("HEAD /d/en.ini"), QStringLiteral("GET /d/en.ini"),
                         QStringLiteral("GET /d/en.ini.minisig"),
                         QStringLiteral("HEAD /d/vardex.ini"), QStringLiteral("GET /d/vardex.ini"),
                         QStringLiteral("GET /d/vardex.ini.minisig")}));
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("EN.ini"))), english);
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("vardex.ini"))),
                 serverSettings.toUtf8());
        QCOMPARE(QFileInfo(folder_->FilePath(QStringLiteral("vardex.ini"))).lastModified().toUTC(),
                 kServerDate);
        QStringList expected = {executableLocation + QStringLiteral("/vardex"),
                                folder_->FilePath(QStringLiteral("vardex")), Version()};
        if (!programArguments.isEmpty())
            expected << QStringLiteral("--") << programArguments;
        QCOMPARE(UpdaterArguments(), expected);
        QVERIFY(main->AtnUpdate->isEnabled());
    }

    // A settings file whose signature does not hold is refused: the box and the log name the file
    // and why, the local file stays as it was, and the updater (which checks the executable's
    // own signature) is still started.
    void refusedSettingsFileIsReported() {
        InstallUpdater(kExecutable);
        const QByteArray published = "[System]\nHost=none\n";
        server_->Serve(QStringLiteral("en.ini"), {200, "[Const]\n", kServerDate.addDays(-2)});
        server_->Serve(QStringLiteral("vardex.ini"),
                       {200, published + "UpdateURL=https://elsewhere.example/x\n", kServerDate});
        server_->Serve(QStringLiteral("vardex.ini.minisig"),
                       {200, signer_->SignFor(published, QStringLiteral("vardex.ini"))});
        const QByteArray before = ReadBytes(folder_->FilePath(QStringLiteral("vardex.ini")));
        const auto main = Window();

        main->AtnUpdate->trigger();

        const QString why =
            QStringLiteral("vardex.ini refused: its signature does not match its content (the file "
                           "was changed "
                           "after it was signed, or the signature belongs to another file) (") +
            server_->Location() + QStringLiteral("/vardex.ini.minisig)");
        QCOMPARE(prompts_.Texts(QStringLiteral("Error")),
                 QStringList{QStringLiteral("Error(Update ini file)->") + why});
        QVERIFY2(main->FmLog()->Lines().contains(QStringLiteral("錯誤> ") + why),
                 qPrintable(main->FmLog()->Lines().join(QLatin1Char('\n'))));
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("vardex.ini"))), before);
        QCOMPARE(UpdaterArguments().value(0), server_->Location() + QStringLiteral("/vardex"));
    }

    // A plain HTTP UpdateURL is refused with a box before the updater is started.
    void plainHttpUpdateUrlRefused() {
        InstallUpdater(kExecutable);
        folder_->Write(QStringLiteral("vardex.ini"),
                       QStringLiteral("[System]\nHost=none\nUpdateURL=http://desk.example/new\n"));
        server_->Serve(QStringLiteral("en.ini"), {200, "[Const]\n", kServerDate.addDays(-2)});
        server_->Serve(QStringLiteral("vardex.ini"), {200, "[System]\n", kServerDate.addDays(-2)});
        const auto main = Window();

        main->AtnUpdate->trigger();

        const QString error = QStringLiteral(
            "UpdateURL: the update location http://desk.example/new is refused: updates are "
            "fetched over HTTPS only (https://)");
        QCOMPARE(prompts_.Texts(QStringLiteral("Error")), QStringList{error});
        const QStringList log = main->FmLog()->Lines();
        QVERIFY2(log.contains(QStringLiteral("錯誤> ") + error), qPrintable(log.join(u'\n')));
        for (const QString& line : log)
            QVERIFY2(!line.startsWith(QStringLiteral("Starting ")), qPrintable(line));
        QVERIFY(main->AtnUpdate->isEnabled());
    }

    // A failed download is reported and the updater is still started.
    void downloadErrorStillStartsUpdater() {
        InstallUpdater(kExecutable);
        server_->Serve(QStringLiteral("en.ini"), {500, "oops", kServerDate});
        const auto main = Window();

        main->AtnUpdate->trigger();

        const QStringList errors = prompts_.Texts(QStringLiteral("Error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("Error(Update ini file)->HTTP 500")),
                 qPrintable(errors.first()));
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("EN.ini"))),
                 QByteArray("\xEF\xBB\xBF[Const]\nError=Old\n"));
        QCOMPARE(UpdaterArguments().size(), 3);
    }

    // An updater that is missing or cannot be started: the box with the shell's code and the
    // command line; the program goes on.
    void updaterCannotStart_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("code");
        QTest::newRow("not found") << false << 2;
        QTest::newRow("not executable") << true << 5;
    }
    void updaterCannotStart() {
        QFETCH(bool, installed);
        QFETCH(int, code);
        if (installed)
            InstallUpdater(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        server_->Serve(QStringLiteral("en.ini"), {200, "[Const]\n", kServerDate.addDays(-2)});
        server_->Serve(QStringLiteral("vardex.ini"), {200, "[System]\n", kServerDate.addDays(-2)});
        const SearchPathWithout path(folder_->Path() + QStringLiteral("empty"));
        const auto main = Window();

        main->AtnUpdate->trigger();

        const QString location = server_->Location();
        QCOMPARE(prompts_.Texts(QStringLiteral("Error")),
                 QStringList{QStringLiteral("執行更新程式失敗(%1)!\r\n").arg(code) +
                             QStringLiteral("Patcher \"") + location +
                             QStringLiteral("/vardex\" \"") +
                             folder_->FilePath(QStringLiteral("vardex")) + QStringLiteral("\" \"") +
                             Version() + QLatin1Char('"')});
        QVERIFY(main->AtnUpdate->isEnabled());
        QVERIFY(!QFileInfo::exists(folder_->FilePath(QStringLiteral("args"))));
    }
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
