#pragma once

#include "core/TicketEntry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Desk;

// The "ETicket Number" dialog: the agent types a ticket number, the host's display of that
// ticket goes into the ticket view, and the ticket joins the main window's list (or, listed
// already, is chosen there), selected and shown. The revalidation and exchange lookups differ
// only in the prompt and in how far the passenger name is read.
class TicketNoDialog : public QDialog {
    Q_OBJECT
  public:
    // On OK: closes with Accepted once a ticket display was fetched and listed; otherwise the
    // dialog stays open for another number or Cancel.
    void BtnOkClick();

    QLabel* lbInput;
    QLineEdit* EdNo;
    QLabel* lbDes;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

  protected:
    TicketNoDialog(Desk& desk, QWidget* parent, const QString& formName, const QString& prompt,
                   NameRule nameRule);

  private:
    Desk& desk_;
    NameRule nameRule_;
};
