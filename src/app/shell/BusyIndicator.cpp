#include "app/shell/BusyIndicator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

BusyIndicator::BusyIndicator(QWidget* animation, QAbstractButton* cancel, QObject* parent)
    : QObject(parent), animation_(animation), cancel_(cancel) {
    if (cancel_) {
        cancel_->setVisible(false);
        connect(cancel_, &QAbstractButton::clicked, this, &BusyIndicator::RequestCancel);
    }
}

BusyIndicator::~BusyIndicator() {
    if (depth_ > 0)
        QCoreApplication::instance()->removeEventFilter(this);
}

void BusyIndicator::Enter() {
    if (depth_++ > 0)
        return;
    cancelRequested_ = false;
    animation_->setVisible(true);
    if (cancel_) {
        cancel_->setEnabled(true);
        cancel_->setVisible(true);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

void BusyIndicator::Leave() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    cancelRequested_ = false;
    animation_->setVisible(false);
    if (cancel_)
        cancel_->setVisible(false);
    QCoreApplication::instance()->removeEventFilter(this);
    emit Idle();
}

void BusyIndicator::RequestCancel() {
    if (depth_ == 0)
        return;
    cancelRequested_ = true;
    // The request is taken; the button says so until the next entry.
    if (cancel_)
        cancel_->setEnabled(false);
}

bool BusyIndicator::ForCancelButton(QObject* watched, QEvent* event) const {
    if (!cancel_ || !cancel_->isVisible() || !cancel_->isEnabled())
        return false;
    if (watched == cancel_)
        return true;
    // A click reaches the window first, which then passes it to the widget under the pointer.
    const QWidget* top = cancel_->window();
    if (watched != top->windowHandle())
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return cancel_->rect().contains(cancel_->mapFromGlobal(mouse->globalPosition().toPoint()));
}

bool BusyIndicator::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
            RequestCancel();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return !ForCancelButton(watched, event);
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
