#pragma once

#include <QString>

class QDialog;
class QWidget;

// Every message box, question and modal dialog of the program goes through this one interface,
// owned by the main window. The real one shows Qt boxes; tests answer from a script.
class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual void Information(QWidget* parent, const QString& text) = 0;
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // A question with the information icon and the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // Shows a dialog modally; returns its result (QDialog::Accepted for OK).
    virtual int ExecDialog(QDialog& dialog) = 0;
};

// Qt's message boxes and exec().
class BoxPrompts final : public Prompts {
  public:
    void Information(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    int ExecDialog(QDialog& dialog) override;
};
