#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/local_command_line_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The frame of the connected radio's own command line: the console widget
// keeps and shows the history; the screen deletes it after a question.
class LocalCommandLineScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
public:
    using Screen = LocalCommandLineScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit LocalCommandLineScreenState(Args args, QObject *parent = nullptr);

    QString subtitle() const { return _subtitle; }

    Q_INVOKABLE void deleteCommandHistory();

private:
    OwnedTask<void> confirmDelete();

    const QString _subtitle;
};
