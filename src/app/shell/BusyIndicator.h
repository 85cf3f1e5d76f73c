#pragma once

#include <QObject>

class QWidget;

// The busy state of the host conversation: while any entry runs, the busy animation shows and
// the agent's clicks and keys are held back, so that no second flow starts in the middle of an
// entry's pages. Entries may nest (an entry started from a timer while another runs): the
// state counts them and lifts only when the outermost has ended.
class BusyIndicator : public QObject {
    Q_OBJECT
  public:
    explicit BusyIndicator(QWidget* animation, QObject* parent = nullptr);
    ~BusyIndicator() override;

    void Enter();
    void Leave();
    bool Busy() const { return depth_ > 0; }

  signals:
    // The outermost entry has ended.
    void Idle();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* animation_;
    int depth_ = 0;
};
