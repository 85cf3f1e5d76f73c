#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVersionNumber>

// One replacement of the program's executable. It fetches the new executable and its signature
// ("vardex.minisig" beside it, see update/UpdateSignature.h), refuses a file that is not
// signed by a trusted key for its own name or whose signed version is not newer than the running
// one, waits until the old executable can be replaced, keeps the old one as a backup beside it,
// renames the new one over it and starts it as the program was started. A new executable that
// does not start, or ends within `settleMs`, is taken back: the backup is put back and started.
// Every step is written to Patcher.log beside the executable. Whatever is refused or fails before
// the replacement, the old executable stays byte for byte.
struct PatchJob {
    QUrl source;                   // the new executable, https:// only
    QString target;                // the executable to replace
    QVersionNumber runningVersion; // the version of the program being replaced
    QStringList programArguments;  // the program's own arguments, given again at the restart
    QStringList trustedKeys;       // minisign public keys the executable must be signed with
    int readTimeoutMs = 10000;
    int waitMs = 120000; // how long the program may take to close
    int retryMs = 500;   // how often the executable is tried meanwhile
    int settleMs = 5000; // a program that ends sooner than this did not come up
};

enum class PatchOutcome {
    Installed = 0,  // replaced, and the new executable is running
    Refused = 1,    // nothing was replaced: the old executable is as it was
    RolledBack = 3, // the new executable did not come up; the old one is back
};

// The backup of an executable: its name with ".bak" in place of its extension, beside it.
QString BackupPath(const QString& target);

PatchOutcome RunPatch(const PatchJob& job);

// The updater's command line, without the program name:
//   [options] <new executable's address> <executable to replace> <running version>
//             [-- <the program's arguments>...]
// Runs the job with `trustedKeys` and returns the exit code: the outcome's number, or 2 for a
// wrong command line.
int PatcherMain(const QStringList& arguments, const QStringList& trustedKeys);
