#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>

std::optional<QByteArray> ReadWholeFile(const QString& path, const QString& what, QString* error,
                                        qint64 limit) {
    const auto refuse = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("Cannot read %1 %2: %3").arg(what, path, why);
        return std::nullopt;
    };
    const QString tooLarge =
        QStringLiteral("it is larger than the %1 a file read whole may hold")
            .arg(QLocale::c().formattedDataSize(limit, 1, QLocale::DataSizeTraditionalFormat));

    // A directory, a pipe or a device is no file: a pipe would hold the open, a device never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return refuse(QStringLiteral("it is not a file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    if (file.size() > limit)
        return refuse(tooLarge);
    // Read what the size says plus one byte, then on up to one byte past the limit: the file
    // may grow while it is read.
    constexpr qint64 kPiece = qint64{1024} * 1024;
    QByteArray bytes = file.read(file.size() + 1);
    while (bytes.size() <= limit && !file.atEnd()) {
        const QByteArray piece = file.read(std::min(kPiece, limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > limit)
        return refuse(tooLarge);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    return bytes;
}

QString PathInAnyCase(const QString& folder, const QString& name) {
    if (QFileInfo::exists(folder + name))
        return folder + name;
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder + file;
    }
    return folder + name;
}
