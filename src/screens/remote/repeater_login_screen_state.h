#pragma once

#include "navigation/repeater_login_screen.h"
#include "navigation/screen_registry.h"
#include "screens/remote/login_screen_state.h"

#include <QtQml/qqmlregistration.h>

// Logging in to a repeater; after the login its management screen opens,
// or with a completion the screen closes with true.
class RepeaterLoginScreenState : public LoginScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    using Screen = RepeaterLoginScreen;
    using Args = RepeaterLoginScreen::Args;
    using Result = RepeaterLoginScreen::Result;
    static const ScreenRegistration &registration;

    explicit RepeaterLoginScreenState(Args args, QObject *parent = nullptr);
};
