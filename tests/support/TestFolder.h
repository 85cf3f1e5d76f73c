#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder for one test: settings and language files written by the test or copied
// from the shipped data.
class TestFolder {
  public:
    TestFolder();
    QString Path() const; // ends with "/"
    QString FilePath(const QString& name) const;
    // Writes a UTF-8 file (with a byte-order mark unless told otherwise).
    void Write(const QString& name, const QString& text, bool byteOrderMark = true) const;
    void WriteBytes(const QString& name, const QByteArray& bytes) const;
    QString Read(const QString& name) const;
    // Copies a file of the shipped data folder (settings, language files, scenarios).
    void CopyShipped(const QString& name) const;

  private:
    QTemporaryDir dir_;
};

// The shipped data folder (settings, language files, scenarios).
QString ShippedDataDir();
