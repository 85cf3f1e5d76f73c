#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: the input taken as the program takes outside text, and the check
// of a property, which stops the run so that libFuzzer keeps the input that broke it.

// The bytes as UTF-8 text, as the host's answers and the program's files are read (invalid bytes
// become U+FFFD).
inline QString FuzzText(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The text's lines as a ticket view holds a screen: split at LF, a CR before it dropped.
inline QStringList FuzzLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// A folder for the files a target writes and reads back, removed at exit. It is in memory where
// the system has such a folder: on a disk, replacing a file flushes it, and every run would wait.
inline QString ScratchFolder() {
    static const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static const QTemporaryDir dir(base + QStringLiteral("/farovia-fuzz-XXXXXX"));
    return dir.path();
}

// A property that must hold for every input; a broken one is reported like a crash.
inline void Require(bool holds, const char* property, const QString& detail = {}) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz property broken: %s\n%s\n", property, qPrintable(detail));
    std::abort();
}
