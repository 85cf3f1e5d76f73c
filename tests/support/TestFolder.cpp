#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ShippedDataDir() {
    return QStringLiteral(FAROVIA_DATA_DIR);
}

TestFolder::TestFolder() = default;

QString TestFolder::Path() const {
    return dir_.path() + QLatin1Char('/');
}

QString TestFolder::FilePath(const QString& name) const {
    return Path() + name;
}

void TestFolder::Write(const QString& name, const QString& text, bool byteOrderMark) const {
    QByteArray bytes = text.toUtf8();
    if (byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    WriteBytes(name, bytes);
}

void TestFolder::WriteBytes(const QString& name, const QByteArray& bytes) const {
    const QString path = FilePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString TestFolder::Read(const QString& name) const {
    QFile file(FilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void TestFolder::CopyShipped(const QString& name) const {
    const QString target = FilePath(name);
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    QFile::copy(ShippedDataDir() + QLatin1Char('/') + name, target);
}
