#pragma once

#include "update/HttpFetch.h"
#include "update/UpdateSignature.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the settings download works with: the web folder (https:// only), the program folder
// (ending with "/"), the language code whose file comes first and the public keys its files must
// be signed with.
struct SettingsDownloadRequest {
    QString location;
    QString programFolder;
    QString languageCode;
    FetchLimits limits;
    QStringList trustedKeys = BuiltInUpdateKeys();
};

// `error` is empty when both files were handled. Files fetched before an error stay fetched.
struct SettingsDownloadResult {
    QString error;
    QStringList fetched; // local paths replaced, in order
    QStringList kept;    // local paths left as they were
};

// Refreshes the language file and then vardex.ini from the location: a file is fetched when the
// local copy is missing or older than the server's Last-Modified date (at two-second resolution;
// a server that sends no date never replaces an existing file). A fetched file replaces the local
// one only with its signature ("<file>.minisig", see UpdateSignature.h) made by a trusted key for
// that file's name. The first error or refusal stops it, naming the file and why.
SettingsDownloadResult DownloadSettingsFiles(const SettingsDownloadRequest& request);

// A date as the file system of the desks keeps it: whole seconds counted in steps of two.
qint64 FileDateSteps(const QDateTime& time);

// Writes the bytes beside the file and renames them over it, so a failed write leaves the old
// file whole; then dates the file with `modified` when that is valid. False with a reason when the
// file could not be written or dated.
bool ReplaceFile(const QString& path, const QByteArray& bytes, const QDateTime& modified,
                 QString* error);
