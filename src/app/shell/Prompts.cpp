/*
 * The Qt form of Prompts: each call opens a modal Qt box titled with the application's display
 * name, or runs the dialog's own exec().
 */
#include "app/shell/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace {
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

bool BoxPrompts::AskYesNo(QWidget* parent, const QString& text) {
    // Only Yes gives true; closing the box any other way counts as No.
    QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    return box.exec() == QMessageBox::Yes;
}

int BoxPrompts::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}
