#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// The busy state of the host conversation: while any entry runs, the busy animation shows and
// the agent's clicks and keys (the buttons' mnemonics too) are held back, so that no second flow
// starts in the middle of an entry's pages. Entries may nest (an entry started from a timer while
// another runs): the state counts them and lifts only when the outermost has ended.
//
// Two inputs get through while busy, both to stop the running entry: Escape (from any window of
// the program) and a click on the Cancel button beside the animation. They raise a request the
// conversation reads between the host's lines; it lasts until the busy state lifts, and a new
// busy state starts without one.
class BusyIndicator : public QObject {
    Q_OBJECT
  public:
    // `cancel` (may be null) shows with the animation and raises the request when clicked.
    explicit BusyIndicator(QWidget* animation, QAbstractButton* cancel = nullptr,
                           QObject* parent = nullptr);
    ~BusyIndicator() override;

    // A further animation and Cancel button, in a dialog that talks to the host: shown and
    // hidden with the first, its Cancel as good as the first. Each goes when it is destroyed.
    void Attach(QWidget* animation, QAbstractButton* cancel);

    void Enter();
    void Leave();
    bool Busy() const { return depth_ > 0; }

    // The agent asks to stop the running entry; nothing happens when no entry runs.
    void RequestCancel();
    bool CancelRequested() const { return cancelRequested_; }

  signals:
    // The outermost entry has ended.
    void Idle();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The mouse event goes to a Cancel button (directly, or through its window).
    bool ForCancelButton(QObject* watched, QEvent* event) const;
    bool ForCancelButton(const QAbstractButton* cancel, QObject* watched, QEvent* event) const;

    void ShowAll(bool busy);

    // The main window's first, then those attached.
    QList<QPointer<QWidget>> animations_;
    QList<QPointer<QAbstractButton>> cancels_;
    int depth_ = 0;
    bool cancelRequested_ = false;
};
