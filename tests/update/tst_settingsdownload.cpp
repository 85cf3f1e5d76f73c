// The download of the language file and vardex.ini from the update location, against a real
// HTTPS server on 127.0.0.1 with files signed by the real minisign tool: when a file is fetched or
// kept, its date, and that no failed answer and no file without a good signature for its name
// ever replaces a file.

#include "HttpTestServer.h"
#include "TestFolder.h"
#include "UpdateTestKit.h"
#include "update/SettingsDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// The server's date for the fetched files. Its seconds value, 10, is even, so the date starts a
// two-second step; the rows of fetchOrKeep depend on that.
const QDateTime kServerDate(QDate(2025, 3, 4), QTime(10, 0, 10), Qt::UTC);
// The old and new contents differ, so reading a file back shows which version is on disk.
const QByteArray kOldEnglish = "[Const]\nError=Old error\n";
const QByteArray kNewEnglish = "[Const]\nError=New error\n";
const QByteArray kOldSettings = "[System]\nLanguage=EN\n";
const QByteArray kNewSettings = "[System]\nLanguage=EN\nCountry=TW\n";

// Returns "<missing>" when the file cannot be opened, so comparing a file that does not exist
// against expected content fails with a readable value.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opens the file in Append mode so its bytes stay as they are; the file has to be open before its
// modification time can be set.
void SetDate(const QString& path, const QDateTime& date) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QVERIFY(file.setFileTime(date, QFileDevice::FileModificationTime));
}

// The files of a folder, hidden ones too, sorted with upper case first.
QStringList Files(const QString& folder) {
    // QDir::Hidden also lists dot-files, so a hidden partial file left by the download would show
    // up in the comparisons.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

QDateTime Date(const QString& path) {
    // Converts the date to UTC so it compares equal to kServerDate and the other UTC dates
    // whatever the machine's time zone is.
    return QFileInfo(path).lastModified().toUTC();
}

// Every file of a folder with its bytes and date.
QMap<QString, QPair<QByteArray, QDateTime>> Snapshot(const QString& folder) {
    // Keyed by file name, so comparing two snapshots checks names, bytes and dates together, and
    // an extra or missing file also makes them differ.
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    for (const QString& name : Files(folder))
        files.insert(name, {ReadBytes(folder + name), Date(folder + name)});
    return files;
}

} // namespace

// Tests DownloadSettingsFiles against an HttpTestServer that records each request as "METHOD
// path". init gives every test and data row an empty TestFolder and a fresh server. initTestCase
// creates the two signers once, so the _data functions can already sign with them. Each test
// serves files with ScriptedAnswer, calls DownloadSettingsFiles once, and then checks three
// things: the recorded requests, the bytes and dates on disk, and the result's error, fetched and
// kept lists.
class TestSettingsDownload : public QObject {
    Q_OBJECT
  private:
    // An empty code means the language file is EN. The 64 KiB cap is the 65536 named in the
    // "larger than" errors. Only signer_'s key is trusted, so signatures made by other_ are
    // refused.
    SettingsDownloadRequest Request(const QString& location, const QString& code = {}) const {
        SettingsDownloadRequest request;
        request.location = location;
        request.programFolder = folder_->Path();
        request.languageCode = code.isEmpty() ? QStringLiteral("EN") : code;
        request.limits.readTimeoutMs = 2000;
        request.limits.maxBytes = 64 * 1024;
        request.trustedKeys = {signer_->PublicKey()};
        return request;
    }

    // A file and its signature for its own name, as the publisher puts them on the server.
    void ServeSigned(const QString& name, const QByteArray& bytes, const QDateTime& date = {}) {
        // The date becomes the answer's Last-Modified, and an invalid date sends none. The
        // signature is served without a date.
        server_->Serve(name, {200, bytes, date});
        server_->Serve(name + QStringLiteral(".minisig"), {200, signer_->SignFor(bytes, name)});
    }

    // folder_ and server_ are recreated in init before every row. signer_ and other_ live for the
    // whole run.
    std::unique_ptr<TestFolder> folder_;
    std::unique_ptr<HttpTestServer> server_;
    std::unique_ptr<TestSigner> signer_;
    std::unique_ptr<TestSigner> other_;

  private slots:
    void initTestCase() {
        // Runs once, before any _data function. refusesUnsigned_data signs with signer_ and
        // other_, so both must already exist at that point.
        TrustTestCa();
        signer_ = std::make_unique<TestSigner>();
        other_ = std::make_unique<TestSigner>();
    }
    void init() {
        // Replacing the server also clears its recorded requests, which lets each row compare
        // server_->requests from empty.
        folder_ = std::make_unique<TestFolder>();
        server_ = std::make_unique<HttpTestServer>();
    }

    // Fetched when the local copy is missing or older, at two-second resolution; a server
    // without Last-Modified counts as the earliest date.
    void fetchOrKeep_data() {
        // QDateTime() stands for "none" in both date columns.
        QTest::addColumn<QDateTime>("remoteDate"); // invalid: no Last-Modified
        QTest::addColumn<QDateTime>("localDate");  // invalid: no local file
        QTest::addColumn<bool>("fetched");

        const QDateTime even = kServerDate;
        QTest::newRow("local missing") << even << QDateTime() << true;
        QTest::newRow("local older by two seconds") << even << even.addSecs(-2) << true;
        QTest::newRow("local older by a day") << even << even.addDays(-1) << true;
        // The remote date is the odd second after the local one, and both fall in the same
        // two-second step. At that resolution the local copy is not older, so it is kept.
        QTest::newRow("local one second older, same two-second step")
            << even.addSecs(1) << even << false;
        QTest::newRow("local equal") << even << even << false;
        QTest::newRow("local later") << even << even.addSecs(60) << false;
        // A missing Last-Modified counts as the earliest date, so any existing local file is at
        // least as new as the server's copy.
        QTest::newRow("no Last-Modified, local exists") << QDateTime() << even << false;
        QTest::newRow("no Last-Modified, local missing") << QDateTime() << QDateTime() << true;
    }
    void fetchOrKeep() {
        QFETCH(QDateTime, remoteDate);
        QFETCH(QDateTime, localDate);
        QFETCH(bool, fetched);
        const QString english = folder_->FilePath(QStringLiteral("EN.ini"));
        const QString settings = folder_->FilePath(QStringLiteral("vardex.ini"));
        // Local files are written only for rows that have a local date, and both files get the
        // same date.
        if (localDate.isValid()) {
            folder_->WriteBytes(QStringLiteral("EN.ini"), kOldEnglish);
            folder_->WriteBytes(QStringLiteral("vardex.ini"), kOldSettings);
            SetDate(english, localDate);
            SetDate(settings, localDate);
        }
        // Both files carry the same remote date, so a row's outcome is the same for each of them.
        ServeSigned(QStringLiteral("EN.ini"), kNewEnglish, remoteDate);
        ServeSigned(QStringLiteral("vardex.ini"), kNewSettings, remoteDate);

        const SettingsDownloadResult result = DownloadSettingsFiles(Request(server_->Location()));

        QCOMPARE(result.error, QString());
        // The expected order is the language file before vardex.ini. For each file the HEAD comes
        // first, and the file and its .minisig are only GET when the HEAD date makes the file due.
        QStringList expected = {QStringLiteral("HEAD /d/EN.ini")};
        if (fetched)
            expected << QStringLiteral("GET /d/EN.ini") << QStringLiteral("GET /d/EN.ini.minisig");
        expected << QStringLiteral("HEAD /d/vardex.ini");
        if (fetched)
            expected << QStringLiteral("GET /d/vardex.ini")
                     << QStringLiteral("GET /d/vardex.ini.minisig");
        QCOMPARE(server_->requests, expected);
        QCOMPARE(ReadBytes(english), fetched ? kNewEnglish : kOldEnglish);
        QCOMPARE(ReadBytes(settings), fetched ? kNewSettings : kOldSettings);
        const QStringList both = {english, settings};
        // fetched and kept hold full local paths, language file first. A row puts both files in
        // exactly one of the two lists.
        QCOMPARE(result.fetched, fetched ? both : QStringList());
        QCOMPARE(result.kept, fetched ? QStringList() : both);
        // A fetched file takes the server's date. When there was no Last-Modified the new date is
        // left unchecked.
        if (fetched && remoteDate.isValid()) {
            QCOMPARE(Date(english), remoteDate);
            QCOMPARE(Date(settings), remoteDate);
        } else if (!fetched) {
            QCOMPARE(Date(english), localDate);
            QCOMPARE(Date(settings), localDate);
        }
    }

    // An answer that is not a whole, non-empty file of a reasonable size stops the download and
    // leaves the local file as it was; the second file is not even asked for.
    void failedFetchKeepsFile_data() {
        QTest::addColumn<ScriptedAnswer>("get");
        QTest::addColumn<int>("headStatus");
        QTest::addColumn<QString>("errorPart");

        // 200 KiB is larger than the 64 KiB cap set by Request.
        const QByteArray big(200 * 1024, 'x');
        // The HEAD fails here, so the GET answer is never used and stays an empty ScriptedAnswer.
        QTest::newRow("404 on HEAD") << ScriptedAnswer{} << 404 << QStringLiteral("HTTP 404");
        QTest::newRow("500 on HEAD") << ScriptedAnswer{} << 500 << QStringLiteral("HTTP 500");
        QTest::newRow("404 on GET")
            << ScriptedAnswer(404, "gone") << 200 << QStringLiteral("HTTP 404 Not Found");
        QTest::newRow("500 on GET") << ScriptedAnswer(500, "oops") << 200
                                    << QStringLiteral("HTTP 500 Internal Server Error");
        // Sends ten body bytes and then closes the connection, while the announced length covers
        // the whole doubled body.
        QTest::newRow("connection closed mid-body")
            << ScriptedAnswer(200, kNewEnglish + kNewEnglish).CutAfter(10) << 200
            << QStringLiteral("the connection closed before the whole file arrived");
        QTest::newRow("huge body, announced")
            << ScriptedAnswer(200, big) << 200 << QStringLiteral("larger than 65536 bytes");
        // Without a Content-Length the size cap can only be enforced while the body is being read.
        QTest::newRow("huge body, unannounced") << ScriptedAnswer(200, big).WithoutLength() << 200
                                                << QStringLiteral("larger than 65536 bytes");
        QTest::newRow("empty body")
            << ScriptedAnswer(200, "") << 200 << QStringLiteral("the file is empty");
        // The 1500 ms delay is far longer than the 300 ms read timeout that the test sets on the
        // request.
        QTest::newRow("silent server") << ScriptedAnswer(200, kNewEnglish).Delayed(1500) << 200
                                       << QStringLiteral("no answer within 300 ms");
    }
    void failedFetchKeepsFile() {
        QFETCH(ScriptedAnswer, get);
        QFETCH(int, headStatus);
        QFETCH(QString, errorPart);
        const QString english = folder_->FilePath(QStringLiteral("EN.ini"));
        const QString settings = folder_->FilePath(QStringLiteral("vardex.ini"));
        folder_->WriteBytes(QStringLiteral("EN.ini"), kOldEnglish);
        folder_->WriteBytes(QStringLiteral("vardex.ini"), kOldSettings);
        // One day older than the HEAD date, so EN.ini is due and the scripted GET is actually
        // made.
        const QDateTime localDate = kServerDate.addDays(-1);
        SetDate(english, localDate);
        // HEAD and GET are scripted separately, so the HEAD can succeed while the GET fails, or
        // the reverse.
        server_->Serve("HEAD", QStringLiteral("EN.ini"), {headStatus, {}, kServerDate});
        server_->Serve("GET", QStringLiteral("EN.ini"), get);
        // The signature covers the exact GET body, so each row fails because of the answer itself
        // and not because of the signature.
        server_->Serve(QStringLiteral("EN.ini.minisig"),
                       {200, signer_->SignFor(get.body, QStringLiteral("EN.ini"))});
        // vardex.ini is served correctly, so the absence of any vardex.ini request below shows the
        // download stopped after the first failure.
        ServeSigned(QStringLiteral("vardex.ini"), kNewSettings, kServerDate);

        SettingsDownloadRequest request = Request(server_->Location());
        // 300 matches the "no answer within 300 ms" expected in the silent-server row.
        request.limits.readTimeoutMs = 300;
        const SettingsDownloadResult result = DownloadSettingsFiles(request);

        // The error has to contain both the row's reason and the file's full address.
        QVERIFY2(result.error.contains(errorPart, Qt::CaseInsensitive), qPrintable(result.error));
        QVERIFY(result.error.contains(server_->Location() + QStringLiteral("/EN.ini")));
        QCOMPARE(ReadBytes(english), kOldEnglish);
        QCOMPARE(Date(english), localDate);
        QCOMPARE(ReadBytes(settings), kOldSettings);
        QVERIFY(result.fetched.isEmpty());
        for (const QString& r : server_->requests)
            QVERIFY2(!r.contains(QStringLiteral("vardex.ini")), qPrintable(r));
        // Nothing half-written is left beside the files.
        QCOMPARE(Files(folder_->Path()),
                 (QStringList{QStringLiteral("EN.ini"), QStringLiteral("vardex.ini")}));
    }

    // The language file fetched before vardex.ini failed stays fetched.
    void secondFileFailsFirstStays() {
        // No local EN.ini exists, so the language file is fetched and written before vardex.ini is
        // tried.
        ServeSigned(QStringLiteral("EN.ini"), kNewEnglish, kServerDate);
        server_->Serve("HEAD", QStringLiteral("vardex.ini"), {200, {}, kServerDate});
        server_->Serve("GET", QStringLiteral("vardex.ini"), {500, "oops"});
        folder_->WriteBytes(QStringLiteral("vardex.ini"), kOldSettings);
        // A day older than the server's date, so vardex.ini is due and its GET hits the 500.
        SetDate(folder_->FilePath(QStringLiteral("vardex.ini")), kServerDate.addDays(-1));

        const SettingsDownloadResult result = DownloadSettingsFiles(Request(server_->Location()));

        // The first file's success does not clear the error from the second file, and
        // result.fetched still lists the first file.
        QVERIFY2(result.error.startsWith(QStringLiteral("HTTP 500")), qPrintable(result.error));
        QCOMPARE(result.fetched, QStringList{folder_->FilePath(QStringLiteral("EN.ini"))});
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("EN.ini"))), kNewEnglish);
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("vardex.ini"))), kOldSettings);
    }

    void unreachableServer() {
        folder_->WriteBytes(QStringLiteral("EN.ini"), kOldEnglish);
        const SettingsDownloadResult result =
            DownloadSettingsFiles(Request(HttpTestServer::UnreachableLocation()));
        QVERIFY2(result.error.contains(QStringLiteral("refused"), Qt::CaseInsensitive),
                 qPrintable(result.error));
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("EN.ini"))), kOldEnglish);
        // Nothing was downloaded, so no vardex.ini is created in the folder.
        QVERIFY(!QFileInfo::exists(folder_->FilePath(QStringLiteral("vardex.ini"))));
    }

    // A redirect to the same kind of address is followed; the file keeps its own name here.
    void redirectFollowed() {
        // A relative Location to another path on the same server.
        server_->Serve(QStringLiteral("EN.ini"),
                       ScriptedAnswer(301, {}).WithHeader("Location", "/d/moved/EN.ini"));
        server_->Serve(QStringLiteral("moved/EN.ini"), {200, kNewEnglish, kServerDate});
        // The signature is asked for beside the original name and signed for "EN.ini", not for
        // moved/EN.ini.
        server_->Serve(QStringLiteral("EN.ini.minisig"),
                       {200, signer_->SignFor(kNewEnglish, QStringLiteral("EN.ini"))});
        ServeSigned(QStringLiteral("vardex.ini"), kNewSettings, kServerDate);
        const SettingsDownloadResult result = DownloadSettingsFiles(Request(server_->Location()));
        QCOMPARE(result.error, QString());
        QCOMPARE(ReadBytes(folder_->FilePath(QStringLiteral("EN.ini"))), kNewEnglish);
        // The file takes the Last-Modified date of the answer it was redirected to.
        QCOMPARE(Date(folder_->FilePath(QStringLiteral("EN.ini"))), kServerDate);
    }

    // The language code names the first file. It is matched to a local file of any letter case,
    // and a code that is not a plain name is refused before anything is asked.
    void languageFile_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("localName"); // the local file beforehand, empty for none
        // An empty value means no request at all is expected.
        QTest::addColumn<QString>("firstRequest");
        QTest::addColumn<QStringList>("filesAfter");

        // The code keeps its letter case on the server ("en.ini"), but the bytes go into the
        // existing EN.ini rather than a new en.ini.
        QTest::newRow("en finds EN.ini")
            << QStringLiteral("en") << QStringLiteral("EN.ini") << QStringLiteral("HEAD /d/en.ini")
            << QStringList{QStringLiteral("EN.ini"), QStringLiteral("vardex.ini")};
        QTest::newRow("ZH_TW, none local")
            << QStringLiteral("ZH_TW") << QString() << QStringLiteral("HEAD /d/ZH_TW.ini")
            << QStringList{QStringLiteral("ZH_TW.ini"), QStringLiteral("vardex.ini")};
        // "../EN" is refused before any request, so the local EN.ini keeps its old content and no
        // vardex.ini is created.
        QTest::newRow("a path is refused") << QStringLiteral("../EN") << QStringLiteral("EN.ini")
                                           << QString() << QStringList{QStringLiteral("EN.ini")};
    }
    void languageFile() {
        QFETCH(QString, code);
        QFETCH(QString, localName);
        QFETCH(QString, firstRequest);
        QFETCH(QStringList, filesAfter);
        if (!localName.isEmpty()) {
            folder_->WriteBytes(localName, kOldEnglish);
            SetDate(folder_->FilePath(localName), kServerDate.addDays(-1));
        }
        // Every candidate name is served signed for itself, so only the code decides which file is
        // asked for and written.
        for (const QString& name :
             {QStringLiteral("en.ini"), QStringLiteral("ZH_TW.ini"), QStringLiteral("vardex.ini")})
            ServeSigned(name, kNewEnglish, kServerDate);

        const SettingsDownloadResult result =
            DownloadSettingsFiles(Request(server_->Location(), code));

        // value(0) gives an empty string when nothing was requested, which matches the refused
        // row.
        QCOMPARE(server_->requests.value(0), firstRequest);
        // The error is empty exactly when a request was made, and set only for the refused code.
        QCOMPARE(result.error.isEmpty(), !firstRequest.isEmpty());
        QCOMPARE(Files(folder_->Path()), filesAfter);
        if (!localName.isEmpty())
            QCOMPARE(ReadBytes(folder_->FilePath(localName)),
                     firstRequest.isEmpty() ? kOldEnglish : kNewEnglish);
    }

    // A file without a good signature for its own name by a trusted key, or from a plain HTTP
    // location, is refused: the download stops, every file stays as it was, and the error names
    // the file and why.
    void refusesUnsigned_data() {
        QTest::addColumn<QString>("name"); // the file refused
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<ScriptedAnswer>("signature");
        QTest::addColumn<bool>("plainHttp");
        QTest::addColumn<QString>("error");

        const QString settings = QStringLiteral("vardex.ini");
        const QString english = QStringLiteral("EN.ini");
        // A valid signature of kNewSettings for vardex.ini, reused in the row where the content no
        // longer matches it.
        const ScriptedAnswer good(200, signer_->SignFor(kNewSettings, settings));
        // UpdateURL moved elsewhere, under the signature of the file as published.
        const QByteArray moved = kNewSettings + "UpdateURL=https://elsewhere.example/x\n";
        QTest::newRow("tampered vardex.ini")
            << settings << moved << good << false
            << QStringLiteral("vardex.ini refused: its signature does not match its content");
        // The served bytes are changed while the signature still covers the original text.
        QTest::newRow("tampered language file")
            << english << QByteArray(kNewEnglish).replace("New", "Pay")
            << ScriptedAnswer(200, signer_->SignFor(kNewEnglish, english)) << false
            << QStringLiteral("EN.ini refused: its signature does not match its content");
        // other_'s key is not in trustedKeys, and the error names that key's id.
        QTest::newRow("vardex.ini signed by another key")
            << settings << kNewSettings
            << ScriptedAnswer(200, other_->SignFor(kNewSettings, settings)) << false
            << QStringLiteral("vardex.ini refused: it is signed with key ") + other_->KeyId();
        QTest::newRow("vardex.ini without a signature")
            << settings << kNewSettings << ScriptedAnswer(404, "gone") << false
            << QStringLiteral("vardex.ini refused: its signature could not be fetched: HTTP 404");
        QTest::newRow("vardex.ini with an empty signature")
            << settings << kNewSettings << ScriptedAnswer(200, "") << false
            << QStringLiteral("vardex.ini refused: its signature could not be fetched: the file "
                              "is empty");
        // Sixty-four characters and a newline, which is not the shape of a minisign signature
        // file.
        QTest::newRow("vardex.ini with a checksum for a signature")
            << settings << kNewSettings << ScriptedAnswer(200, QByteArray(64, 'a') + "\n") << false
            << QStringLiteral("vardex.ini refused: its signature is not in minisign's form");
        // The language file, well signed as such, served in place of the settings.
        QTest::newRow("language file as vardex.ini")
            << settings << kNewEnglish
            << ScriptedAnswer(200, signer_->SignFor(kNewEnglish, english)) << false
            << QStringLiteral("vardex.ini refused: its signature was made for another file, "
                              "\"EN.ini\"");
        // The trusted comment names the file but carries no version.
        QTest::newRow("vardex.ini signed without a version")
            << settings << kNewSettings
            << ScriptedAnswer(200, signer_->Sign(kNewSettings, QStringLiteral("file:vardex.ini")))
            << false << QStringLiteral("vardex.ini refused: its trusted comment names no version");
        QTest::newRow("plain HTTP location")
            << english << kNewEnglish << ScriptedAnswer(200, signer_->SignFor(kNewEnglish, english))
            << true << QStringLiteral("is refused: updates are fetched over HTTPS only (https://)");
    }
    void refusesUnsigned() {
        QFETCH(QString, name);
        QFETCH(QByteArray, served);
        QFETCH(ScriptedAnswer, signature);
        QFETCH(bool, plainHttp);
        QFETCH(QString, error);
        folder_->WriteBytes(QStringLiteral("EN.ini"), kOldEnglish);
        folder_->WriteBytes(QStringLiteral("vardex.ini"), kOldSettings);
        // Both local files are a day older than kServerDate, so the refused file is due for
        // download.
        SetDate(folder_->FilePath(QStringLiteral("EN.ini")), kServerDate.addDays(-1));
        SetDate(folder_->FilePath(QStringLiteral("vardex.ini")), kServerDate.addDays(-1));
        // A second server, used only by the plain HTTP row.
        HttpTestServer plain(false);
        HttpTestServer& server = plainHttp ? plain : *server_;
        // The other file is not newer on the server, so only the refused one is fetched.
        for (const QString& file : {QStringLiteral("EN.ini"), QStringLiteral("vardex.ini")}) {
            if (file != name)
                server.Serve(file, {200, "not fetched", kServerDate.addDays(-2)});
        }
        server.Serve(name, {200, served, kServerDate});
        server.Serve(name + QStringLiteral(".minisig"), signature);
        // Taken after the server is set up, so any change made by the download, such as bytes,
        // dates or an extra file, shows up.
        const auto before = Snapshot(folder_->Path());

        const SettingsDownloadResult result = DownloadSettingsFiles(Request(server.Location()));

        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QCOMPARE(Snapshot(folder_->Path()), before);
        QVERIFY(result.fetched.isEmpty());
        if (plainHttp) {
            // Nothing was asked, though the server would have answered.
            QCOMPARE(plain.requests, QStringList());
            // Fetches the file outside the download code, to show the server was really offering
            // it.
            QCOMPARE(DirectGet(plain.Location() + QLatin1Char('/') + name), served);
        }
    }
};

// Runs the tests with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSettingsDownload)
#include "tst_settingsdownload.moc"
