#include "ui/back_mouse_button_filter.h"

#include "utils/navigator.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

BackMouseButtonFilter::BackMouseButtonFilter(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

bool BackMouseButtonFilter::eventFilter(QObject *watched, QEvent *event) {
    // A press reaches the window first and then each item under it: act once.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QWindow *>(watched) &&
        static_cast<QMouseEvent *>(event)->buttons() == Qt::BackButton) {
        Navigator::instance().goBack();
    }
    return QObject::eventFilter(watched, event);
}
