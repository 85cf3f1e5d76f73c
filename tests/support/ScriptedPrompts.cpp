#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>

bool ScriptedPrompts::AskYesNo(QWidget*, const QString& text) {
    shown.append({QStringLiteral("Question"), text});
    if (answers.isEmpty()) {
        unscripted.append(text);
        return false;
    }
    return answers.takeFirst();
}

int ScriptedPrompts::ExecDialog(QDialog& dialog) {
    shown.append({QStringLiteral("Dialog"), dialog.objectName()});
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::processEvents();
    if (dialogs.isEmpty()) {
        unscripted.append(dialog.objectName());
        dialog.reject();
    } else {
        dialogs.takeFirst()(dialog);
    }
    const int result = dialog.result();
    dialog.hide();
    return result;
}

QStringList ScriptedPrompts::Texts(const QString& kind) const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == kind)
            texts.append(s.text);
    }
    return texts;
}
