#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keyboard focus helpers, as the singleton `FocusUtil`.
class FocusUtil : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FocusUtil(QObject *parent = nullptr);

    // Takes the keyboard focus of `context`'s window away from whatever holds
    // it, so that no text field keeps it, and hides the on-screen keyboard.
    // Nothing happens when `context` is not shown in a window.
    Q_INVOKABLE static void dismissKeyboard(QQuickItem *context);
};
