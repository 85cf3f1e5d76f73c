#pragma once

#include "core/LogJournal.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The log window: every entry, response line, structured query and conversation error of this
// run. Non-modal; closing it only hides it. Its lines are saved beside the executable at exit,
// and written to the journal (LogJournal.h) as they come.
//
// The log is its list of lines, kept exactly as logged: the memo only shows them (it would turn
// a no-break space into a blank and U+2028 into a line break).
// While the window is closed the memo takes each line without laying it out (nobody sees it);
// the lines are laid out as the window opens.
class TFmLog : public QDialog {
    Q_OBJECT
  public:
    explicit TFmLog(QWidget* parent = nullptr);

    // The one way into the log: card numbers are masked (CardMask.h), then a text of several
    // lines (CR LF or LF) becomes as many log lines, kept, journalled and shown.
    void LogLine(const QString& text);
    const QStringList& Lines() const { return lines_; }
    // Writes the lines, each followed by CR LF, replacing the file whole or not at all; false
    // (and the reason in `error`) when it cannot.
    bool SaveToFile(const QString& path, QString* error) const;
    // Where the log goes when it cannot be saved beside the program: a dated file in the
    // per-user data folder, which is created.
    static QString FallbackPath(const QString& programName);
    // Clear: asks the question set below first (the log is the record of the host transactions
    // and is saved at the close); without a question it clears at once.
    void BtnClearClick();
    // The question before Clear; true clears.
    void SetClearQuestion(std::function<bool()> question) { clearQuestion_ = std::move(question); }

    // Starts the journal at `path`; false (and the reason in `error`) when it cannot.
    bool OpenJournal(const QString& path, QString* error);
    // The journal's path; empty when there is none.
    QString JournalPath() const;
    // The log has been saved: its journal goes.
    void RemoveJournal();

    QPlainTextEdit* MmLog;
    QPushButton* BtnClear;

    void setVisible(bool visible) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::function<bool()> clearQuestion_;
    bool shownOnce_ = false;
    int firstUnseenLine_ = -1; // the memo's first line not laid out: it came while closed
    QStringList lines_;
    LogJournal journal_;
};
