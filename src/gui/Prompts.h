#pragma once

#include <QString>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

// Every message box, question and modal dialog of the program goes through this one interface,
// owned by the main window. The real one shows Qt boxes; tests answer from a script.
class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual void Information(QWidget* parent, const QString& text) = 0;
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // The button a question's Enter (and a hasty click) takes. A question before something the
    // host cannot undo defaults to No.
    enum class DefaultButton { Yes, No };

    // A question with the information icon and the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text, DefaultButton defaultButton) = 0;
    // A question with the information icon and the buttons Yes, No and Cancel, Cancel being the
    // default.
    enum class Answer { Yes, No, Cancel };
    virtual Answer AskYesNoCancel(QWidget* parent, const QString& text) = 0;
    // A plain box, without an icon, with an OK button.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // Shows a dialog modally; returns its result (QDialog::Accepted for OK).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // Pops a menu up at a screen position and waits for the choice; null when none was made.
    // The chosen action has been triggered by then, as a menu triggers it.
    virtual QAction* ExecMenu(QMenu& menu, const QPoint& at) = 0;
    // Asks where to save a file: the path chosen, or empty when the agent cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& caption,
                                 const QString& suggestedPath, const QString& filter) = 0;
};

// Qt's message boxes and exec().
class BoxPrompts final : public Prompts {
  public:
    void Information(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text, DefaultButton defaultButton) override;
    Answer AskYesNoCancel(QWidget* parent, const QString& text) override;
    void Message(QWidget* parent, const QString& text) override;
    int ExecDialog(QDialog& dialog) override;
    QAction* ExecMenu(QMenu& menu, const QPoint& at) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
};
