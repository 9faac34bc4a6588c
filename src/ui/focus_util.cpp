#include "ui/focus_util.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>

FocusUtil::FocusUtil(QObject *parent) : QObject(parent) {}

void FocusUtil::dismissKeyboard(QQuickItem *context) {
    QQuickWindow *window = context ? context->window() : nullptr;
    if (!window) return;
    // Forcing the focus onto a scope would hand it straight back to the
    // scope's focused child: the holder gives it up instead.
    if (QQuickItem *focused = window->activeFocusItem(); focused && focused != window->contentItem())
        focused->setFocus(false, Qt::OtherFocusReason);
    QGuiApplication::inputMethod()->hide();
}
