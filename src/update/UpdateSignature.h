#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVersionNumber>

// Every file an update brings (the executable, vardex.ini, the language file) comes with a
// detached signature in minisign's format beside it ("<file>.minisig"), made with the
// publisher's secret key. The program and the updater trust only the public keys built into them
// (FAROVIA_UPDATE_PUBLIC_KEYS): whoever controls the server, or answers in its place, cannot make
// a file they take. Ed25519 and BLAKE2b come from libsodium; this file only reads minisign's
// format around them.
//
// A signature file has four lines:
//   untrusted comment: <anything>
//   <base64: "Ed" (the file itself signed) or "ED" (its BLAKE2b-512 signed), 8-byte key id,
//            64-byte signature>
//   trusted comment: <text>
//   <base64: 64-byte signature of the signature above followed by the trusted comment's text>
// The trusted comment is therefore signed too. The publisher puts the file's name and the
// program's version in it ("file:vardex version:1.4.0"), so a signature cannot be moved to
// another file or an older release be passed off as an update.

// The public keys built into this program, each the base64 line of a minisign public key
// ("RW..."): the key in use and, while a new key is rolled out, the one it replaces.
QStringList BuiltInUpdateKeys();

// What the signature of one file says once it has been verified.
struct SignedFile {
    QString error;          // empty when the signature holds; otherwise why not
    QString trustedComment; // as signed
    QString fileName;       // the "file:" of the trusted comment
    QVersionNumber version; // its "version:"
    bool prehashed = false; // "ED": the file's BLAKE2b-512 was signed, not the file itself
    QString keyId;          // the signing key's id as minisign prints it (hex, as in the .pub)

    bool Ok() const { return error.isEmpty(); }
};

// Verifies `signatureFile` (a .minisig file's bytes) over `content` against `trustedKeys` (base64
// public key lines): the signing key must be one of them, the file's signature and the trusted
// comment's signature must both hold, and the trusted comment must name a file and a version.
// Names are not compared here: see CheckUpdateFile.
SignedFile VerifySignature(const QByteArray& content, const QByteArray& signatureFile,
                           const QStringList& trustedKeys);

// VerifySignature, then the name the signature was made for must be `fileName` (letter case
// aside, as on the desks' file systems). The error names the file and why it was refused.
SignedFile CheckUpdateFile(const QString& fileName, const QByteArray& content,
                           const QByteArray& signatureFile, const QStringList& trustedKeys);

// Where a file's signature lies: the file's address with ".minisig" added.
QUrl SignatureUrl(const QUrl& file);

// Updates travel over HTTPS only: true for an https:// address with a host.
bool IsSecureLocation(const QUrl& location);

// The refusal of a location that is not https://, for the log and the box.
QString InsecureLocationError(const QString& location);
