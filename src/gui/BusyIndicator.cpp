/*
 * Counts nested busy entries and, while the count is above zero, shows the attached animations and
 * Cancel buttons and filters every event of the application. Enter and Leave must be paired. Only
 * the first Enter and the last Leave change the display, install or remove the filter and reset
 * the cancel request, and the last Leave emits Idle. The filter swallows keys, wheel, shortcuts
 * and mouse buttons, letting through only mouse events aimed at a visible, enabled Cancel button.
 * Escape and a Cancel click both raise the request through RequestCancel.
 */
#include "gui/BusyIndicator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

BusyIndicator::BusyIndicator(QWidget* animation, QAbstractButton* cancel, QObject* parent)
    : QObject(parent) {
    Attach(animation, cancel);
}

BusyIndicator::~BusyIndicator() {
    // The filter is installed only while depth_ is above zero, so it is removed only in that case.
    if (depth_ > 0)
        QCoreApplication::instance()->removeEventFilter(this);
}

void BusyIndicator::Attach(QWidget* animation, QAbstractButton* cancel) {
    if (animation) {
        animations_.append(animation);
        // An animation attached during a busy state shows at once.
        animation->setVisible(depth_ > 0);
    }
    if (cancel) {
        cancels_.append(cancel);
        cancel->setVisible(depth_ > 0);
        // A Cancel attached after the request was raised starts disabled, like the others.
        cancel->setEnabled(!cancelRequested_);
        connect(cancel, &QAbstractButton::clicked, this, &BusyIndicator::RequestCancel);
    }
}

void BusyIndicator::ShowAll(bool busy) {
    // A QPointer turns null when its widget is destroyed; dropping the nulls here is how destroyed
    // widgets leave the lists.
    animations_.removeAll(nullptr);
    cancels_.removeAll(nullptr);
    for (QWidget* animation : std::as_const(animations_))
        animation->setVisible(busy);
    for (QAbstractButton* cancel : std::as_const(cancels_)) {
        // Re-enables the buttons that RequestCancel disabled, whether the state is starting or
        // lifting.
        cancel->setEnabled(true);
        cancel->setVisible(busy);
    }
}

void BusyIndicator::Enter() {
    // Only the outermost Enter acts: with depth_ at 0 the post-increment compares 0 and goes on,
    // while a nested call sees 1 or more and returns.
    if (depth_++ > 0)
        return;
    cancelRequested_ = false;
    ShowAll(true);
    QCoreApplication::instance()->installEventFilter(this);
}

void BusyIndicator::Leave() {
    // A Leave without a matching Enter is ignored, so depth_ never drops below zero; example: 2
    // becomes 1 and returns, and 1 becomes 0 and lifts the state.
    if (depth_ == 0 || --depth_ > 0)
        return;
    cancelRequested_ = false;
    ShowAll(false);
    QCoreApplication::instance()->removeEventFilter(this);
    // Idle comes after the widgets are hidden and the filter is removed, so its receivers already
    // get input again.
    emit Idle();
}

void BusyIndicator::RequestCancel() {
    if (depth_ == 0)
        return;
    // A second request while one is raised changes nothing.
    cancelRequested_ = true;
    // The request is taken; the buttons say so until the next entry.
    for (QAbstractButton* cancel : std::as_const(cancels_)) {
        if (cancel)
            cancel->setEnabled(false);
    }
}

bool BusyIndicator::ForCancelButton(QObject* watched, QEvent* event) const {
    for (const QAbstractButton* cancel : cancels_) {
        if (cancel && ForCancelButton(cancel, watched, event))
            return true;
    }
    return false;
}

bool BusyIndicator::ForCancelButton(const QAbstractButton* cancel, QObject* watched,
                                    QEvent* event) const {
    // A hidden or disabled Cancel, including one disabled by a request already raised, lets no
    // mouse event through.
    if (!cancel->isVisible() || !cancel->isEnabled())
        return false;
    if (watched == cancel)
        return true;
    // A click reaches the window first, which then passes it to the widget under the pointer.
    const QWidget* top = cancel->window();
    // Events sent to the button's QWindow are checked by position; events for any other object are
    // held back.
    if (watched != top->windowHandle())
        return false;
    // The cast holds because eventFilter calls this only for mouse press, release and double-click
    // events.
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    // The global pointer position is mapped into the button; example: a point that maps to (5, 5)
    // lies inside a 75 by 23 rect and passes.
    return cancel->rect().contains(cancel->mapFromGlobal(mouse->globalPosition().toPoint()));
}

bool BusyIndicator::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
            RequestCancel();
        // Every key press is swallowed, Escape included after it has raised the request.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A mouse event passes only when it is aimed at a usable Cancel button; all others are
        // swallowed.
        return !ForCancelButton(watched, event);
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    // A button's mnemonic (Alt and its letter) would press it as a click does.
    case QEvent::Shortcut:
        return true;
    default:
        // Every other event, painting and timers among them, still reaches its target.
        return QObject::eventFilter(watched, event);
    }
}
