#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The log window: every entry, response line, structured query and conversation error of this
// run. Non-modal; closing it only hides it. Its lines are saved beside the executable at exit.
class TFmLog : public QDialog {
    Q_OBJECT
  public:
    explicit TFmLog(QWidget* parent = nullptr);

    void LogLine(const QString& text);
    QStringList Lines() const;
    // Writes the lines, each followed by CR LF, replacing the file whole or not at all; false
    // (and the reason in `error`) when it cannot.
    bool SaveToFile(const QString& path, QString* error) const;
    // Where the log goes when it cannot be saved beside the program.
    static QString FallbackPath(const QString& programName);
    void BtnClearClick();

    QPlainTextEdit* MmLog;
    QPushButton* BtnClear;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool shownOnce_ = false;
};
