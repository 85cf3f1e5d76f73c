#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The strip of a dialog that talks to the host, as the main window's status bar: the last entry
// sent, and while it runs the busy animation and the Cancel that stops it (the desk shows and
// hides them, Desk::AttachActivityBar; they keep their room, so the dialog does not jump).
class HostActivityBar final : public QWidget {
  public:
    explicit HostActivityBar(QWidget* parent);

    void ShowEntry(const QString& entry);

    QLabel* lbEntry;
    QProgressBar* pbBusy;
    QPushButton* BtnCancelEntry;
};
