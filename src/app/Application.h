#pragma once

#include <QApplication>

#include <functional>

// The program's application object. No exception may cross the event loop: one that escapes
// an event handler or slot is caught here as a last resort, logged as "錯誤> " + its message,
// and the program goes on with the next event.
class FaroviaApplication final : public QApplication {
    Q_OBJECT
  public:
    FaroviaApplication(int& argc, char** argv);
    ~FaroviaApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Where the last-resort handler writes; without one it writes to the debug output.
    static void SetFaultLog(std::function<void(const QString&)> log);
};
