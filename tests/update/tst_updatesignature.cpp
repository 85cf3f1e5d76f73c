// The check of an update file's signature, against signatures made by the real minisign tool with
// throwaway keys: what holds, and every way a signature can fail to.

#include "UpdateTestKit.h"
#include "update/UpdateSignature.h"

#include <QtTest>

#include <memory>

namespace {

const QByteArray kContent = "[System]\r\nHost=training\r\nUpdateURL=https://u.example/v\r\n";

// The signature file with its line `index` (0 to 3) replaced.
QByteArray WithLine(const QByteArray& signature, int index, const QByteArray& line) {
    QList<QByteArray> lines = signature.split('\n');
    lines[index] = line;
    return lines.join('\n');
}

// The signature file with one bit of its signature line's decoded bytes flipped.
QByteArray FlipSignatureBit(const QByteArray& signature, int byte) {
    QByteArray blob = QByteArray::fromBase64(signature.split('\n').at(1));
    blob[byte] = static_cast<char>(blob.at(byte) ^ 0x01);
    return WithLine(signature, 1, blob.toBase64());
}

// The signature file with its algorithm bytes set to `algorithm` ("Ed" or "ED").
QByteArray WithAlgorithm(const QByteArray& signature, const QByteArray& algorithm) {
    QByteArray blob = QByteArray::fromBase64(signature.split('\n').at(1));
    blob.replace(0, 2, algorithm);
    return WithLine(signature, 1, blob.toBase64());
}

QByteArray Flipped(QByteArray content, qsizetype byte) {
    content[byte] = static_cast<char>(content.at(byte) ^ 0x01);
    return content;
}

} // namespace

class TestUpdateSignature : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<TestSigner> signer_;
    std::unique_ptr<TestSigner> other_;

  private slots:
    void initTestCase() {
        signer_ = std::make_unique<TestSigner>();
        other_ = std::make_unique<TestSigner>();
    }

    // Both of minisign's forms hold and say what was signed; the key is found among two.
    void knownGood_data() {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("secondKey");
        QTest::newRow("pre-hashed") << false << false;
        QTest::newRow("legacy") << true << false;
        QTest::newRow("pre-hashed, second of two keys") << false << true;
    }
    void knownGood() {
        QFETCH(bool, legacy);
        QFETCH(bool, secondKey);
        const TestSigner& signer = secondKey ? *other_ : *signer_;
        const QByteArray signature =
            signer.Sign(kContent, QStringLiteral("file:vardex.ini version:1.4.0"), legacy);
        const QStringList keys = secondKey ? QStringList{signer_->PublicKey(), other_->PublicKey()}
                                           : QStringList{signer_->PublicKey()};

        const SignedFile result = VerifySignature(kContent, signature, keys);

        QCOMPARE(result.error, QString());
        QCOMPARE(result.trustedComment, QStringLiteral("file:vardex.ini version:1.4.0"));
        QCOMPARE(result.fileName, QStringLiteral("vardex.ini"));
        QCOMPARE(result.version, QVersionNumber(1, 4, 0));
        QCOMPARE(result.prehashed, !legacy);
        QCOMPARE(result.keyId, signer.KeyId());
    }

    // Every change to the file, the signature or its comment, and every key but the right one, is
    // refused with the reason.
    void refused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("otherKeyOnly"); // trust only the other key
        QTest::addColumn<QString>("errorPart");

        const QString comment = QStringLiteral("file:vardex.ini version:1.4.0");
        const QByteArray hashed = signer_->Sign(kContent, comment);
        const QByteArray legacy = signer_->Sign(kContent, comment, true);
        const QString mismatch = QStringLiteral("does not match its content");
        QTest::newRow("pre-hashed, flipped bit in the file")
            << Flipped(kContent, 9) << hashed << false << mismatch;
        QTest::newRow("legacy, flipped bit in the file")
            << Flipped(kContent, 9) << legacy << false << mismatch;
        QTest::newRow("pre-hashed, a byte added") << kContent + "\n" << hashed << false << mismatch;
        QTest::newRow("flipped bit in the signature")
            << kContent << FlipSignatureBit(hashed, 40) << false << mismatch;
        // A legacy signature is over the file itself, a pre-hashed one over its BLAKE2b-512: one
        // passed off as the other does not hold.
        QTest::newRow("legacy signature relabelled pre-hashed")
            << kContent << WithAlgorithm(legacy, "ED") << false << mismatch;
        QTest::newRow("pre-hashed signature relabelled legacy")
            << kContent << WithAlgorithm(hashed, "Ed") << false << mismatch;
        QTest::newRow("unknown algorithm") << kContent << WithAlgorithm(hashed, "Xx") << false
                                           << QStringLiteral("unknown algorithm");
        QTest::newRow("trusted comment changed")
            << kContent << WithLine(hashed, 2, "trusted comment: file:vardex.ini version:9.9.9")
            << false << QStringLiteral("trusted comment does not hold");
        QTest::newRow("signed by another key")
            << kContent << other_->Sign(kContent, comment) << false
            << QStringLiteral("signed with key ") + other_->KeyId() +
                   QStringLiteral(", which this program does not trust");
        QTest::newRow("key id changed") << kContent << FlipSignatureBit(hashed, 3) << false
                                        << QStringLiteral("which this program does not trust");
        QTest::newRow("only another key trusted")
            << kContent << hashed << true << QStringLiteral("which this program does not trust");
        QTest::newRow("empty") << kContent << QByteArray() << false
                               << QStringLiteral("not in minisign's form");
        QTest::newRow("without the trusted comment's lines")
            << kContent << hashed.left(hashed.lastIndexOf("trusted")) << false
            << QStringLiteral("not in minisign's form");
        QTest::newRow("signature line not base64")
            << kContent << WithLine(hashed, 1, "RUS*notbase64*") << false
            << QStringLiteral("not base64 of the right length");
        QTest::newRow("signature line cut short")
            << kContent << WithLine(hashed, 1, hashed.split('\n').at(1).left(40)) << false
            << QStringLiteral("not base64 of the right length");
        QTest::newRow("no untrusted comment") << kContent << WithLine(hashed, 0, "comment: x")
                                              << false << QStringLiteral("not in minisign's form");
        QTest::newRow("a checksum instead") << kContent << QByteArray(64, 'a') + "  vardex.ini\n"
                                            << false << QStringLiteral("not in minisign's form");
    }
    void refused() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, signature);
        QFETCH(bool, otherKeyOnly);
        QFETCH(QString, errorPart);
        const QStringList keys =
            otherKeyOnly ? QStringList{other_->PublicKey()} : QStringList{signer_->PublicKey()};

        const SignedFile result = VerifySignature(content, signature, keys);

        QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
        QVERIFY(!result.Ok());
        QVERIFY(result.fileName.isEmpty());
        QVERIFY(result.version.isNull());
    }

    // A signature that holds still needs a trusted comment naming one file and one version.
    void trustedComment_data() {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("fileName"); // empty: refused
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("name and version")
            << QStringLiteral("file:vardex version:1.4.0") << QStringLiteral("vardex")
            << QStringLiteral("1.4.0") << QString();
        QTest::newRow("other words, tabs")
            << QStringLiteral("timestamp:1700000000\tfile:EN.ini\tversion:2.10\thashed")
            << QStringLiteral("EN.ini") << QStringLiteral("2.10") << QString();
        QTest::newRow("minisign's own comment, no version")
            << QStringLiteral("timestamp:1700000000\tfile:vardex\thashed") << QString() << QString()
            << QStringLiteral("names no version");
        QTest::newRow("no file") << QStringLiteral("version:1.4.0") << QString() << QString()
                                 << QStringLiteral("names no file");
        QTest::newRow("empty file") << QStringLiteral("file: version:1.4.0") << QString()
                                    << QString() << QStringLiteral("names no file");
        QTest::newRow("two files") << QStringLiteral("file:vardex file:EN.ini version:1.4.0")
                                   << QString() << QString() << QStringLiteral("twice");
        QTest::newRow("two versions") << QStringLiteral("file:vardex version:1.4.0 version:9.0.0")
                                      << QString() << QString() << QStringLiteral("twice");
        QTest::newRow("version with a suffix")
            << QStringLiteral("file:vardex version:1.4.0-beta") << QString() << QString()
            << QStringLiteral("names no version");
        QTest::newRow("version not a number")
            << QStringLiteral("file:vardex version:new") << QString() << QString()
            << QStringLiteral("names no version");
    }
    void trustedComment() {
        QFETCH(QString, comment);
        QFETCH(QString, fileName);
        QFETCH(QString, version);
        QFETCH(QString, errorPart);

        const SignedFile result =
            VerifySignature(kContent, signer_->Sign(kContent, comment), {signer_->PublicKey()});

        QCOMPARE(result.trustedComment, comment);
        if (errorPart.isEmpty()) {
            QCOMPARE(result.error, QString());
            QCOMPARE(result.fileName, fileName);
            QCOMPARE(result.version, QVersionNumber::fromString(version));
        } else {
            QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
            QVERIFY(result.version.isNull());
        }
    }

    // The name signed must be the file's own, letter case aside; the refusal names the file.
    void fileName_data() {
        QTest::addColumn<QString>("signedName");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << QStringLiteral("vardex.ini") << QStringLiteral("vardex.ini")
                              << true;
        QTest::newRow("other case") << QStringLiteral("EN.ini") << QStringLiteral("en.ini") << true;
        QTest::newRow("language file as settings")
            << QStringLiteral("EN.ini") << QStringLiteral("vardex.ini") << false;
        QTest::newRow("settings as executable")
            << QStringLiteral("vardex.ini") << QStringLiteral("vardex") << false;
        QTest::newRow("Windows executable as Linux one")
            << QStringLiteral("vardex.exe") << QStringLiteral("vardex") << false;
    }
    void fileName() {
        QFETCH(QString, signedName);
        QFETCH(QString, fileName);
        QFETCH(bool, accepted);

        const SignedFile result = CheckUpdateFile(
            fileName, kContent, signer_->SignFor(kContent, signedName), {signer_->PublicKey()});

        if (accepted) {
            QCOMPARE(result.error, QString());
        } else {
            QCOMPARE(result.error, fileName +
                                       QStringLiteral(" refused: its signature was made for "
                                                      "another file, \"") +
                                       signedName + QLatin1Char('"'));
        }
    }

    // An unknown key is named as minisign names it: the id's eight bytes as a little-endian
    // number in hex, without leading zeros.
    void unknownKeyNamedAsMinisignDoes() {
        const QByteArray signature =
            signer_->SignFor(kContent, QStringLiteral("vardex.ini"), QStringLiteral("1.0"));
        QByteArray blob = QByteArray::fromBase64(signature.split('\n').at(1));
        blob.replace(2, 8, QByteArray::fromHex("0102030405060700"));
        const SignedFile result = VerifySignature(kContent, WithLine(signature, 1, blob.toBase64()),
                                                  {signer_->PublicKey()});
        QCOMPARE(result.keyId, QStringLiteral("7060504030201"));
        QVERIFY2(result.error.contains(QStringLiteral("signed with key 7060504030201,")),
                 qPrintable(result.error));
    }

    // Without a trusted key nothing is taken, whatever the signature.
    void noKeyBuiltIn() {
        const SignedFile result =
            CheckUpdateFile(QStringLiteral("vardex.ini"), kContent,
                            signer_->SignFor(kContent, QStringLiteral("vardex.ini")), {});
        QVERIFY2(
            result.error.startsWith(QStringLiteral("vardex.ini refused: it is signed with key ")),
            qPrintable(result.error));
    }

    void signatureUrl_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("signature");
        QTest::newRow("vardex") << QStringLiteral("https://u.example/app/vardex")
                                << QStringLiteral("https://u.example/app/vardex.minisig");
        QTest::newRow("vardex.exe") << QStringLiteral("https://u.example/app/vardex.exe")
                                    << QStringLiteral("https://u.example/app/vardex.exe.minisig");
        QTest::newRow("with a port") << QStringLiteral("https://127.0.0.1:8443/d/EN.ini")
                                     << QStringLiteral("https://127.0.0.1:8443/d/EN.ini.minisig");
    }
    void signatureUrl() {
        QFETCH(QString, file);
        QFETCH(QString, signature);
        QCOMPARE(SignatureUrl(QUrl(file)).toString(), signature);
    }

    void secureLocation_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("secure");
        QTest::newRow("https") << QStringLiteral("https://update.example/vardex") << true;
        QTest::newRow("HTTPS capitals") << QStringLiteral("HTTPS://update.example/vardex") << true;
        QTest::newRow("http") << QStringLiteral("http://update.example/vardex") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://update.example/vardex") << false;
        QTest::newRow("file") << QStringLiteral("file:///srv/vardex") << false;
        QTest::newRow("no host") << QStringLiteral("https:///vardex") << false;
        QTest::newRow("a folder") << QStringLiteral("/srv/vardex") << false;
    }
    void secureLocation() {
        QFETCH(QString, location);
        QFETCH(bool, secure);
        QCOMPARE(IsSecureLocation(QUrl(location)), secure);
    }
};

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_updatesignature.moc"
