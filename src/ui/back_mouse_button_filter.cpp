/*
 * Watches the events of the whole application and turns a press of the back button alone into one
 * step back through the Navigator. When goBack() reports false, the action set through
 * setHomeBackAction runs, if there is one.
 */
#include "ui/back_mouse_button_filter.h"

#include "navigation/navigator.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {
std::function<void()> &homeBackAction() {
    static std::function<void()> action;
    return action;
}
} // namespace

void BackMouseButtonFilter::setHomeBackAction(std::function<void()> action) { homeBackAction() = std::move(action); }

BackMouseButtonFilter::BackMouseButtonFilter(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

bool BackMouseButtonFilter::eventFilter(QObject *watched, QEvent *event) {
    // A press reaches the window first and then each item under it: act once.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QWindow *>(watched) &&
        static_cast<QMouseEvent *>(event)->buttons() == Qt::BackButton) {
        if (!Navigator::instance().goBack() && homeBackAction()) homeBackAction()();
    }
    // The press is not consumed: the base filter returns false, so the window still receives it.
    return QObject::eventFilter(watched, event);
}
