#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Lets the owner of a search bar clear it from outside (a "Clear Search"
// button of an empty list). The bar puts its clear action in when it starts;
// before that clearing does nothing. The owner creates one with its own state
// and keeps it for the bar's life; the action points at the bar that started
// last.
class CustomSearchBarController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CustomSearchBarController(QObject *parent = nullptr);

    void setClearAction(std::function<void()> action);
    // Runs the clear action.
    Q_INVOKABLE void clear();

private:
    std::function<void()> _clear;
};
