#pragma once

#include "navigation/room_login_screen.h"
#include "navigation/screen_registry.h"
#include "screens/remote/login_screen_state.h"

#include <QtQml/qqmlregistration.h>

// Logging in to a room server; after the login the room's conversation opens.
class RoomLoginScreenState : public LoginScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    using Screen = RoomLoginScreen;
    using Args = RoomLoginScreen::Args;
    using Result = RoomLoginScreen::Result;
    static const ScreenRegistration &registration;

    explicit RoomLoginScreenState(Args args, QObject *parent = nullptr);
};
