/*
 * Keeps the program folder's settings files in step with a web location. The language file and
 * then vardex.ini are handled in turn. A HEAD request gives each file's server date, and the file
 * is downloaded only when it is missing locally or newer on the server. Its signature is then
 * fetched under a small size cap and checked against the trusted keys. Only then is the local file
 * replaced and given the server's date. The first failure ends the run with its message, and files
 * handled before it stay as fetched or kept.
 */
#include "update/SettingsDownload.h"

#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A signature file is four short lines.
constexpr qint64 kMaxSignatureBytes = qint64{8} * 1024;

// The language code becomes a file name in the program folder: letters, digits and underscores
// only, so a settings file cannot send a download elsewhere ("../x").
bool IsFileCode(const QString& code) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
    return valid.match(code).hasMatch();
}

} // namespace

// Dates are compared in two-second steps, rounding down also before 1970. For example, 100 and 101
// seconds both give 50, and -1 gives -1, not 0.
qint64 FileDateSteps(const QDateTime& time) {
    const qint64 seconds = time.toSecsSinceEpoch();
    return seconds >= 0 ? seconds / 2 : (seconds - 1) / 2;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, const QDateTime& modified,
                 QString* error) {
    // QSaveFile writes aside and renames on commit, so a failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (!modified.isValid())
        return true;
    // The date is set through a second open of the committed file. ExistingOnly keeps this open
    // from creating the file anew, and Append keeps the written bytes. With the server's date
    // written, the next run's comparison finds equal steps and keeps the copy.
    QFile written(path);
    if (!written.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly) ||
        !written.setFileTime(modified, QFileDevice::FileModificationTime)) {
        *error = QStringLiteral("cannot set the date of ") + path + QStringLiteral(": ") +
                 written.errorString();
        return false;
    }
    return true;
}

SettingsDownloadResult DownloadSettingsFiles(const SettingsDownloadRequest& request) {
    SettingsDownloadResult result;
    // This is checked before any request, so a bad code sends nothing.
    if (!IsFileCode(request.languageCode)) {
        result.error = QStringLiteral("language code \"") + request.languageCode +
                       QStringLiteral("\" is not a file name");
        return result;
    }
    if (!IsSecureLocation(QUrl(request.location))) {
        result.error = InsecureLocationError(request.location);
        return result;
    }
    HttpFetcher http(request.limits);
    // The signature fetcher shares the read timeout but accepts at most kMaxSignatureBytes.
    HttpFetcher signatureHttp({request.limits.readTimeoutMs, kMaxSignatureBytes});
    const QStringList names = {request.languageCode + QStringLiteral(".ini"),
                               QStringLiteral("vardex.ini")};
    // The language file comes first, so an error on vardex.ini leaves the language file already
    // replaced and listed as fetched.
    for (const QString& name : names) {
        const QUrl url(request.location + QLatin1Char('/') + name);
        const HttpAnswer head = http.Head(url);
        if (!head.Ok()) {
            result.error = head.error;
            return result;
        }
        const QString local = PathInAnyCase(request.programFolder, name);
        const QFileInfo info(local);
        // A server without dates counts as the earliest date: it never replaces a local copy.
        const bool fetch = !info.exists() ||
                           (head.lastModified.isValid() &&
                            FileDateSteps(head.lastModified) > FileDateSteps(info.lastModified()));
        if (!fetch) {
            result.kept.append(local);
            continue;
        }
        const HttpAnswer get = http.Get(url);
        if (!get.Ok()) {
            result.error = get.error;
            return result;
        }
        const QUrl signatureUrl = SignatureUrl(url);
        const HttpAnswer signature = signatureHttp.Get(signatureUrl);
        if (!signature.Ok()) {
            result.error = name + QStringLiteral(" refused: its signature could not be fetched: ") +
                           signature.error;
            return result;
        }
        // The signature is checked before the local file is touched, so a refused file never
        // replaces the copy on disk.
        const SignedFile check =
            CheckUpdateFile(name, get.body, signature.body, request.trustedKeys);
        if (!check.Ok()) {
            result.error =
                check.error + QStringLiteral(" (") + signatureUrl.toString() + QLatin1Char(')');
            return result;
        }
        QString error;
        // The HEAD answer's date is written, the same value the next run's comparison reads from
        // the server.
        if (!ReplaceFile(local, get.body, head.lastModified, &error)) {
            result.error = error;
            return result;
        }
        result.fetched.append(local);
    }
    return result;
}
