// Files read whole: the size limit and its message, and the readers that use it.
#include "core/WholeFile.h"
#include "host/ReplayHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Every literal in these tests goes through here, so expected messages and paths are built from
// UTF-8 text as QStrings.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// True only when the file opened for writing and every byte went out. A short write returns false,
// so a row whose content could not be set up fails at its QVERIFY and is not blamed on the reader.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT

  private slots:
    void sizesAroundTheLimit_data();
    void sizesAroundTheLimit();
    void whatIsNoFileIsRefused();
    void oversizedTranscriptIsRefused();
};

// Rows bracket the limit from both sides. A file exactly as long as the limit is read, one byte
// more is refused, and an empty file still reads as an empty array rather than as a failure.
void TestWholeFile::sizesAroundTheLimit_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty file") << QByteArray() << qint64(10) << true;
    QTest::newRow("below the limit") << QByteArray("ABCDEFGHI") << qint64(10) << true;
    QTest::newRow("at the limit") << QByteArray("ABCDEFGHIJ") << qint64(10) << true;
    QTest::newRow("one byte past") << QByteArray("ABCDEFGHIJK") << qint64(10) << false;
    // Read in pieces of a mebibyte: the limit is kept across them.
    QTest::newRow("several pieces, at the limit")
        << QByteArray(3 * 1024 * 1024 + 5, 'x') << qint64(3 * 1024 * 1024 + 5) << true;
    // The large pair spans several of those pieces, and the limit ends five bytes into the last
    // one, so the refusal cannot come from the size of any single piece.
    QTest::newRow("several pieces, one byte past")
        << QByteArray(3 * 1024 * 1024 + 6, 'x') << qint64(3 * 1024 * 1024 + 5) << false;
}

void TestWholeFile::sizesAroundTheLimit() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, limit);
    QFETCH(bool, read);

    QTemporaryDir dir;
    const QString path = dir.filePath(S("file.txt"));
    QVERIFY(WriteFile(path, content));
    // Preset so the success branch can show that the reader leaves the error out-parameter
    // unwritten when it returns bytes.
    QString error = S("untouched");
    const std::optional<QByteArray> bytes = ReadWholeFile(path, S("the test file"), &error, limit);
    QCOMPARE(bytes.has_value(), read);
    if (read) {
        QCOMPARE(*bytes, content);
        QCOMPARE(error, S("untouched"));
    } else {
        // The message prints the limit in its own unit. The 10-byte rows show "10 bytes" and the
        // rows of 3 MiB plus 5 show "3.0 MB", so large limits appear in mebibytes to one decimal.
        // The ternary only picks which expected text applies.
        QCOMPARE(error, S("Cannot read the test file %1: it is larger than the %2 a file read "
                          "whole may hold")
                            .arg(path, limit < 1024 ? S("10 bytes") : S("3.0 MB")));
    }
}

// A path that does not exist fails at open, and its message ends with a system reason whose
// wording varies, so only that the reason is there is checked. A directory, a FIFO and a device
// each get the same fixed refusal instead.
void TestWholeFile::whatIsNoFileIsRefused() {
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(S("missing.json"));
    QVERIFY(!ReadWholeFile(missing, S("the scenario"), &error));
    QVERIFY2(error.startsWith(S("Cannot read the scenario ") + missing + S(": ")),
             qPrintable(error));
    QVERIFY(error.size() > (S("Cannot read the scenario ") + missing + S(": ")).size());

    QVERIFY(!ReadWholeFile(dir.path(), S("the scenario"), &error));
    QCOMPARE(error, S("Cannot read the scenario %1: it is not a file").arg(dir.path()));

    // A pipe with no writer would hold the open for ever.
    const QString fifo = dir.filePath(S("pipe"));
    // mkfifo returns 0 on success. The pipe is owner read-write, and nothing opens its write end
    // during the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!ReadWholeFile(fifo, S("the scenario"), &error));
    QCOMPARE(error, S("Cannot read the scenario %1: it is not a file").arg(fifo));

    // A device never ends.
    QVERIFY(!ReadWholeFile(S("/dev/zero"), S("the scenario"), &error));
    QCOMPARE(error, S("Cannot read the scenario /dev/zero: it is not a file"));
}

// The transcript reader shares the whole-file limit. Its refusal reaches the caller as a HostError
// whose message names the file and prints the limit as 16.0 MB.
void TestWholeFile::oversizedTranscriptIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(S("replay.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(kWholeFileLimit + 1)); // sparse: nothing is written
    file.close();
    QString failure;
    // If FromFile does not throw, failure stays empty and the QCOMPARE below fails.
    try {
        ReplayHost::FromFile(path);
    } catch (const HostError& e) {
        failure = e.message();
    }
    QCOMPARE(failure, S("Cannot read the transcript %1: it is larger than the 16.0 MB a file "
                        "read whole may hold")
                          .arg(path));

    // At the limit it is read.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Shrinking the same sparse file by one byte puts it exactly at the limit, which the reader
    // must accept.
    QVERIFY(file.resize(kWholeFileLimit));
    file.close();
    std::unique_ptr<ReplayHost> host;
    try {
        host = ReplayHost::FromFile(path);
    } catch (const HostError& e) {
        // Any throw here fails the test with the reader's own message.
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY(host != nullptr);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
