#pragma once

#include <QString>
#include <QUrl>

// One replacement of the program's executable. It fetches the new executable and its published
// SHA-256 checksum, refuses a file that does not match, waits until the old executable can be
// replaced, keeps the old one as a backup beside it and renames the new one over it. Every step
// is written to Patcher.log beside the executable. Whatever fails, the old executable stays.
struct PatchJob {
    QUrl source;    // the new executable
    QString target; // the executable to replace
    int readTimeoutMs = 10000;
    int waitMs = 120000; // how long the program may take to close
    int retryMs = 500;   // how often the executable is tried meanwhile
};

// The checksum's address: "vardex.sha256" beside the new executable ("vardex" or "vardex.exe").
QUrl ChecksumUrl(const QUrl& source);

// The 64 hex digits at the start of a checksum file ("<digest>" or "<digest>  <name>"), in lower
// case; empty when the file does not start with one.
QByteArray ReadDigest(const QByteArray& checksumFile);

// The backup of an executable: its name with ".bak" in place of its extension, beside it.
QString BackupPath(const QString& target);

// Runs the job; true when the executable was replaced.
bool RunPatch(const PatchJob& job);
