/*
 * Verifies minisign detached signatures with libsodium. A signature file is split into its four
 * lines, and its base64 blobs are decoded and checked for length and algorithm. The key id is
 * looked up among the trusted public key lines, and then both the file's signature and the trusted
 * comment's signature are checked with Ed25519 under that key. Only after both hold is the trusted
 * comment read for its file name and version. CheckUpdateFile adds the name comparison and puts
 * the file's name in front of every error.
 */
#include "update/UpdateSignature.h"

#include <QList>
#include <QRegularExpression>

#include <sodium.h>

namespace {

// A decoded minisign blob is 2 algorithm bytes, then 8 key id bytes, then the key or signature.
// With libsodium's 32-byte Ed25519 public key and 64-byte signature, a public key blob is 42 bytes
// and a signature blob is 74.
constexpr qsizetype kKeyIdBytes = 8;
constexpr qsizetype kAlgorithmBytes = 2;
constexpr qsizetype kPublicKeyBlob = kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype kSignatureBlob = kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES;
// The trusted prefix is also cut off by its length (sizeof minus the closing NUL) to get the
// comment text that the global signature covers.
constexpr char kUntrustedPrefix[] = "untrusted comment: ";
constexpr char kTrustedPrefix[] = "trusted comment: ";

const unsigned char* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Strict base64: a stray character is an error, not something to skip.
bool DecodeBase64(const QByteArray& text, QByteArray* out) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // On a decoding error the result converts to false and *out is left untouched.
    if (!decoded)
        return false;
    *out = *decoded;
    return true;
}

// minisign prints a key id as the little-endian number its eight bytes hold, in hex without
// leading zeros, as in the comment of its .pub file.
QString KeyIdText(const QByteArray& id) {
    // Bytes are read from last to first, so the first byte ends up lowest: an id of 34 12 00 00 00
    // 00 00 00 gives 0x1234, printed "1234".
    quint64 number = 0;
    for (qsizetype i = id.size() - 1; i >= 0; --i)
        number = (number << 8) | static_cast<unsigned char>(id.at(i));
    return QString::number(number, 16).toUpper();
}

struct PublicKey {
    QByteArray id;
    QByteArray key;
};

// A key line counts only when it is strict base64 of exactly 42 bytes starting with "Ed".
// VerifySignature skips any other line instead of failing.
bool ReadPublicKey(const QString& base64, PublicKey* key) {
    QByteArray blob;
    if (!DecodeBase64(base64.trimmed().toLatin1(), &blob) || blob.size() != kPublicKeyBlob ||
        !blob.startsWith("Ed"))
        return false;
    key->id = blob.mid(kAlgorithmBytes, kKeyIdBytes);
    key->key = blob.mid(kAlgorithmBytes + kKeyIdBytes);
    return true;
}

bool SodiumReady() {
    // As a function-local static, sodium_init runs once, on first use, and its outcome is kept. A
    // return of 1 (already started) still counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The lines of a signature file without their line ends; blank lines after the fourth are
// tolerated, as a file saved by an editor may end with some.
QList<QByteArray> SignatureLines(const QByteArray& file) {
    // An empty file, or one holding only line ends, leaves no lines, and the four-line check
    // refuses it. Stripping "\r" makes Windows line ends read the same.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Reads "file:<name>" and "version:<x.y.z>" from the trusted comment's words.
void ReadTrustedComment(SignedFile* signedFile) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    bool twice = false;
    QString versionText;
    bool hasVersion = false;
    bool hasFile = false;
    const QStringList words = signedFile->trustedComment.split(blanks, Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (word.startsWith(QLatin1String("file:"))) {
            twice = twice || hasFile;
            hasFile = true;
            // A later "file:" word overwrites the earlier one, but `twice` is then set, and that
            // error wins over any value read.
            signedFile->fileName = word.mid(5);
        } else if (word.startsWith(QLatin1String("version:"))) {
            twice = twice || hasVersion;
            hasVersion = true;
            versionText = word.mid(8);
        }
    }
    qsizetype suffix = 0;
    // `suffix` is where parsing stopped, and requiring it to equal the length refuses trailing
    // text. "1.4.0" passes, "1.4.0rc" does not, and an empty text gives a null version.
    const QVersionNumber version = QVersionNumber::fromString(versionText, &suffix);
    // A duplicate is reported before a missing word. The version is stored only when every check
    // passes, while fileName keeps what was read even on error.
    if (twice) {
        signedFile->error = QStringLiteral("its trusted comment names a file or a version twice");
    } else if (!hasFile || signedFile->fileName.isEmpty()) {
        signedFile->error = QStringLiteral("its trusted comment names no file (\"") +
                            signedFile->trustedComment + QStringLiteral("\")");
    } else if (!hasVersion || version.isNull() || suffix != versionText.size()) {
        signedFile->error = QStringLiteral("its trusted comment names no version (\"") +
                            signedFile->trustedComment + QStringLiteral("\")");
    } else {
        signedFile->version = version;
    }
}

} // namespace

// Keys may be separated by semicolons, commas or whitespace, and empty pieces are dropped, so
// trailing separators add no key.
QStringList BuiltInUpdateKeys() {
    return QString::fromLatin1(FAROVIA_UPDATE_PUBLIC_KEYS)
        .split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
}

SignedFile VerifySignature(const QByteArray& content, const QByteArray& signatureFile,
                           const QStringList& trustedKeys) {
    SignedFile result;
    // Each check below returns at its first failure with its reason, leaving later fields unset.
    if (!SodiumReady()) {
        result.error = QStringLiteral("the signature library could not be started");
        return result;
    }
    const QList<QByteArray> lines = SignatureLines(signatureFile);
    QByteArray blob;
    QByteArray globalSignature;
    if (lines.size() != 4 || !lines.at(0).startsWith(kUntrustedPrefix) ||
        !lines.at(2).startsWith(kTrustedPrefix)) {
        result.error = QStringLiteral("its signature is not in minisign's form (four lines: "
                                      "untrusted comment, signature, trusted comment, signature)");
        return result;
    }
    if (!DecodeBase64(lines.at(1), &blob) || blob.size() != kSignatureBlob ||
        !DecodeBase64(lines.at(3), &globalSignature) ||
        globalSignature.size() != crypto_sign_BYTES) {
        result.error = QStringLiteral("its signature is not in minisign's form (a signature line "
                                      "is not base64 of the right length)");
        return result;
    }
    const QByteArray algorithm = blob.left(kAlgorithmBytes);
    // "Ed" means the content itself was signed and "ED" means its BLAKE2b digest was. Any other
    // pair is refused and shown in hex.
    if (algorithm != "Ed" && algorithm != "ED") {
        result.error = QStringLiteral("its signature uses an unknown algorithm \"") +
                       QString::fromLatin1(algorithm.toHex()) + QLatin1Char('"');
        return result;
    }
    result.prehashed = algorithm == "ED";
    const QByteArray keyId = blob.mid(kAlgorithmBytes, kKeyIdBytes);
    const QByteArray signature = blob.mid(kAlgorithmBytes + kKeyIdBytes);
    // The id is set before the key lookup so that the untrusted-key error can name it.
    result.keyId = KeyIdText(keyId);

    PublicKey key;
    bool known = false;
    // The first readable key with the signature's id is used. Lines that fail to parse are
    // ignored.
    for (const QString& text : trustedKeys) {
        PublicKey candidate;
        if (ReadPublicKey(text, &candidate) && candidate.id == keyId) {
            key = candidate;
            known = true;
            break;
        }
    }
    if (!known) {
        result.error = QStringLiteral("it is signed with key %1, which this program does not trust")
                           .arg(result.keyId);
        return result;
    }

    QByteArray message = content;
    if (result.prehashed) {
        // For "ED", the copy's buffer is resized and overwritten with the unkeyed 64-byte BLAKE2b
        // digest of the content.
        message.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash(reinterpret_cast<unsigned char*>(message.data()),
                           crypto_generichash_BYTES_MAX, Bytes(content),
                           static_cast<unsigned long long>(content.size()), nullptr, 0);
    }
    if (crypto_sign_verify_detached(Bytes(signature), Bytes(message),
                                    static_cast<unsigned long long>(message.size()),
                                    Bytes(key.key)) != 0) {
        result.error = QStringLiteral("its signature does not match its content (the file was "
                                      "changed after it was signed, or the signature belongs to "
                                      "another file)");
        return result;
    }
    // The global signature covers the 64 raw signature bytes, without the algorithm or key id,
    // followed by the comment bytes after "trusted comment: " as they stand once "\r" is stripped.
    const QByteArray trustedComment = lines.at(2).mid(qsizetype(sizeof kTrustedPrefix) - 1);
    const QByteArray signedComment = signature + trustedComment;
    if (crypto_sign_verify_detached(Bytes(globalSignature), Bytes(signedComment),
                                    static_cast<unsigned long long>(signedComment.size()),
                                    Bytes(key.key)) != 0) {
        result.error = QStringLiteral("the signature of its trusted comment does not hold (the "
                                      "comment was changed after it was signed)");
        return result;
    }
    // The comment is parsed only once both signatures hold, so a name or version is never read
    // from unverified text.
    result.trustedComment = QString::fromUtf8(trustedComment);
    ReadTrustedComment(&result);
    return result;
}

SignedFile CheckUpdateFile(const QString& fileName, const QByteArray& content,
                           const QByteArray& signatureFile, const QStringList& trustedKeys) {
    SignedFile result = VerifySignature(content, signatureFile, trustedKeys);
    // The name check is skipped after a failed verification so the first reason is kept. Letter
    // case is ignored: a signature for "VARDEX.INI" passes for "vardex.ini".
    if (result.Ok() && result.fileName.compare(fileName, Qt::CaseInsensitive) != 0) {
        result.error = QStringLiteral("its signature was made for another file, \"") +
                       result.fileName + QLatin1Char('"');
    }
    if (!result.Ok())
        result.error = fileName + QStringLiteral(" refused: ") + result.error;
    return result;
}

QUrl SignatureUrl(const QUrl& file) {
    QUrl url = file;
    // Only the path changes, so a query stays after it: ".../vardex.ini?x=1" becomes
    // ".../vardex.ini.minisig?x=1".
    url.setPath(file.path() + QStringLiteral(".minisig"));
    return url;
}

bool IsSecureLocation(const QUrl& location) {
    return location.isValid() && location.scheme() == QLatin1String("https") &&
           !location.host().isEmpty();
}

QString InsecureLocationError(const QString& location) {
    return QStringLiteral("the update location ") + location +
           QStringLiteral(" is refused: updates are fetched over HTTPS only (https://)");
}
