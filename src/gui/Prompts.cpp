/*
 * Implements Prompts with Qt's modal message boxes, file dialog and exec calls, each box titled
 * with the application's display name. Every call blocks in its own event loop until the agent
 * answers.
 */
#include "gui/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

namespace {
// The name is read on every call, so a display name set after start-up still applies.
QString Title() {
    return QApplication::applicationDisplayName();
}
} // namespace

void BoxPrompts::Information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, Title(), text);
}

void BoxPrompts::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, Title(), text);
}

void BoxPrompts::Error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, Title(), text);
}

// Any result other than Yes counts as No.
bool BoxPrompts::AskYesNo(QWidget* parent, const QString& text, DefaultButton defaultButton) {
    QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(defaultButton == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

Prompts::Answer BoxPrompts::AskYesNoCancel(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, Title(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    // Yes and No map directly; every other result, such as closing the box, becomes Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void BoxPrompts::Message(QWidget* parent, const QString& text) {
    // The box has no icon and a single OK button, and its result is ignored.
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, parent);
    box.exec();
}

int BoxPrompts::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

QAction* BoxPrompts::ExecMenu(QMenu& menu, const QPoint& at) {
    return menu.exec(at);
}

QString BoxPrompts::SaveFileName(QWidget* parent, const QString& caption,
                                 const QString& suggestedPath, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}
