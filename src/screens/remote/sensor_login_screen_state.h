#pragma once

#include "navigation/screen_registry.h"
#include "navigation/sensor_login_screen.h"
#include "screens/remote/login_screen_state.h"

#include <QtQml/qqmlregistration.h>

// Logging in to a sensor as its administrator; the management screen then
// takes the login's place. Any other answer is refused and the screen stays.
class SensorLoginScreenState : public LoginScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    using Screen = SensorLoginScreen;
    using Args = SensorLoginScreen::Args;
    using Result = SensorLoginScreen::Result;
    static const ScreenRegistration &registration;

    explicit SensorLoginScreenState(Args args, QObject *parent = nullptr);
};
