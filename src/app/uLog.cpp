#include "app/uLog.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

TFmLog::TFmLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FmLog"));
    setWindowTitle(QStringLiteral("Log"));
    setModal(false);
    resize(572, 530);

    MmLog = new QPlainTextEdit(this);
    MmLog->setObjectName(QStringLiteral("MmLog"));
    MmLog->setReadOnly(true);
    MmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    MmLog->setFont(font);

    BtnClear = new QPushButton(QStringLiteral("Clear"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    connect(BtnClear, &QPushButton::clicked, this, &TFmLog::BtnClearClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(BtnClear, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(MmLog, 1);
}

void TFmLog::LogLine(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MmLog->appendPlainText(line);
}

QStringList TFmLog::Lines() const {
    if (MmLog->document()->isEmpty())
        return {};
    return MmLog->toPlainText().split(QLatin1Char('\n'));
}

void TFmLog::BtnClearClick() {
    MmLog->clear();
}

bool TFmLog::SaveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : Lines())
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
    return file.commit();
}
