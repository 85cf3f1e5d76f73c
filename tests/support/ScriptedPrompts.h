#pragma once

#include "gui/Prompts.h"

#include <QList>
#include <QString>

#include <functional>

// Prompts answered from a script; everything shown is recorded so tests can read it back.
class ScriptedPrompts final : public Prompts {
  public:
    struct Shown {
        // "Information", "Warning", "Error", "Message", "Question" or "Dialog"
        QString kind;
        QString text; // the message, or the dialog's object name
        // A question's default button, "Yes", "No" or "Cancel"; empty for everything else.
        QString defaultButton = {};
    };

    void Information(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("Information"), text});
    }
    void Warning(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("Warning"), text});
    }
    void Error(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("Error"), text});
    }
    // Takes the next scripted answer; a question nobody scripted is answered No and noted.
    bool AskYesNo(QWidget*, const QString& text, DefaultButton defaultButton) override;
    void Message(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("Message"), text});
    }
    // Takes the next scripted three-way answer; a question nobody scripted is cancelled and
    // noted.
    Answer AskYesNoCancel(QWidget*, const QString& text) override;
    // Shows the dialog (its show handler runs), lets the next scripted handler work it, and
    // returns its result. A dialog nobody scripted is cancelled.
    int ExecDialog(QDialog& dialog) override;
    // Records the menu's item captions and takes the next scripted choice (an item's caption),
    // triggering its action as a real menu does; a menu nobody scripted is left without a
    // choice.
    QAction* ExecMenu(QMenu& menu, const QPoint& at) override;
    // Takes the next scripted path ("Save" shown with the caption); none scripted: cancelled.
    QString SaveFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        shown.append({QStringLiteral("Save"), caption});
        if (savePaths.isEmpty()) {
            unscripted.append(caption);
            return {};
        }
        return savePaths.takeFirst();
    }

    // The texts shown of one kind, in order.
    QStringList Texts(const QString& kind) const;
    // The default button of each question asked, in order: "Yes" or "No".
    QStringList QuestionDefaults() const;

    QList<Shown> shown;
    QList<bool> answers;
    QList<Answer> threeWayAnswers;
    QList<std::function<void(QDialog&)>> dialogs;
    QStringList menuChoices; // captions of the items to choose, in order
    QStringList savePaths;   // the paths chosen to save files at, in order
    QStringList unscripted;  // questions, dialogs and menus that had no scripted answer
};
