#include "app/uLog.h"

#include "core/CardMask.h"
#include "gui/FormWidgets.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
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
    // A read-only record: nothing appended is ever undone, so no undo step is kept for each line.
    MmLog->setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    MmLog->setFont(font);

    BtnClear = new QPushButton(QStringLiteral("&Clear"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    // Clearing is never what Enter means: the log is the record of the host transactions.
    BtnClear->setAutoDefault(false);
    BtnClear->setDefault(false);
    connect(BtnClear, &QPushButton::clicked, this, &TFmLog::BtnClearClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(BtnClear, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(MmLog, 1);
    // The log is opened to be read: the keys scroll it.
    FocusFirst(MmLog);
}

void TFmLog::LogLine(const QString& text) {
    QString masked = MaskCardNumbers(text);
    masked.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = masked.split(QLatin1Char('\n'));
    lines_ += lines;
    journal_.Append(lines);
    // While the window is closed nobody sees the memo: its layout is not made to lay each new
    // line out at once to ask for a repaint; the lines are laid out when the window opens.
    const bool unseen = !MmLog->isVisible();
    if (unseen && firstUnseenLine_ < 0)
        firstUnseenLine_ = MmLog->document()->blockCount() - 1;
    const QSignalBlocker quiet(unseen ? MmLog->document()->documentLayout() : nullptr);
    MmLog->appendPlainText(masked);
}

void TFmLog::BtnClearClick() {
    if (clearQuestion_ && !clearQuestion_())
        return;
    lines_.clear();
    journal_.Clear();
    MmLog->clear();
    firstUnseenLine_ = -1;
}

bool TFmLog::OpenJournal(const QString& path, QString* error) {
    if (!journal_.Open(path, error))
        return false;
    journal_.Append(lines_);
    return true;
}

QString TFmLog::JournalPath() const {
    return journal_.IsOpen() ? journal_.Path() : QString();
}

void TFmLog::RemoveJournal() {
    journal_.Remove();
}

void TFmLog::setVisible(bool visible) {
    if (visible && firstUnseenLine_ >= 0) {
        // The lines that came while the window was closed are laid out before it opens, so that
        // it opens at the end of the log with its scroll bars as long as the log.
        QTextDocument* document = MmLog->document();
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        for (QTextBlock block = document->findBlockByNumber(firstUnseenLine_); block.isValid();
             block = block.next())
            layout->blockBoundingRect(block);
        firstUnseenLine_ = -1;
        emit layout->documentSizeChanged(layout->documentSize());
    }
    QDialog::setVisible(visible);
}

void TFmLog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

bool TFmLog::SaveToFile(const QString& path, QString* error) const {
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString& line : Lines())
        bytes += line.toUtf8() + "\r\n";
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString TFmLog::FallbackPath(const QString& programName) {
    const QString folder = LogJournal::PerUserFolder();
    QDir().mkpath(folder);
    return folder + programName + QStringLiteral("-") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".log");
}
