#pragma once

#include "app/shell/TicketEntry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Desk;

// The "ETicket Number" dialog: the agent types a ticket number, the host's display of that
// ticket goes into the ticket view, and the ticket joins the main window's list, selected and
// shown. The revalidation and exchange lookups differ only in the prompt, in how far the
// passenger name is read and in which list item they select afterwards.
class TicketNoDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Select {
        First, // index 0: opened only when the list was empty, so the new ticket is the first
        Last   // the newly added ticket at the end of the list
    };

    // On OK: closes with Accepted once a ticket display was fetched and added; otherwise the
    // dialog stays open for another number or Cancel.
    void BtnOkClick();

    QLabel* lbInput;
    QLineEdit* EdNo;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  protected:
    TicketNoDialog(Desk& desk, QWidget* parent, const QString& formName, const QString& prompt,
                   NameRule nameRule, Select select);

  private:
    Desk& desk_;
    NameRule nameRule_;
    Select select_;
};
