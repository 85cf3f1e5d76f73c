#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files the program reads whole into memory (a replay transcript, a training scenario, the
// settings and language files) come from outside: one far larger than any real one (a log of
// months, a file copied over the wrong name, a device) is refused with a clear message rather
// than filling the memory or holding the window for minutes.

// The most a file read whole may hold: 16 MiB, hundreds of times a real one of any kind.
inline constexpr qint64 kWholeFileLimit = 16 * 1024 * 1024;

// The bytes of the file at `path`. Nothing when it cannot be opened, is no regular file or holds
// more than `limit` bytes; `error` (when given) then says "Cannot read " + `what` + the path and
// why, e.g. "Cannot read the training scenario /x/demo.json: No such file or directory".
std::optional<QByteArray> ReadWholeFile(const QString& path, const QString& what,
                                        QString* error = nullptr, qint64 limit = kWholeFileLimit);

// The file of that name in the folder (which ends with "/"), in any letter case when no file has
// the name exactly: settings files come from desks where file names ignore case, so the language
// "en" is EN.ini. The name as given when no file matches.
QString PathInAnyCase(const QString& folder, const QString& name);
