#include "app/shell/BusyIndicator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

BusyIndicator::BusyIndicator(QWidget* animation, QObject* parent)
    : QObject(parent), animation_(animation) {}

BusyIndicator::~BusyIndicator() {
    if (depth_ > 0)
        QCoreApplication::instance()->removeEventFilter(this);
}

void BusyIndicator::Enter() {
    if (depth_++ > 0)
        return;
    animation_->setVisible(true);
    QCoreApplication::instance()->installEventFilter(this);
}

void BusyIndicator::Leave() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    animation_->setVisible(false);
    QCoreApplication::instance()->removeEventFilter(this);
    emit Idle();
}

bool BusyIndicator::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
