#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The way a management screen puts a text into its command line's input.
// Does nothing until a command line installs its action.
class CommandLineController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the management screens")
public:
    explicit CommandLineController(QObject *parent = nullptr) : QObject(parent) {}

    void install(std::function<void(const QString &)> setCommandText) { _setCommandText = std::move(setCommandText); }
    Q_INVOKABLE void setCommandText(const QString &text) {
        if (_setCommandText) _setCommandText(text);
    }

private:
    std::function<void(const QString &)> _setCommandText;
};
