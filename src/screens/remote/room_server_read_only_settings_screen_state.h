/*
 * Declares the navigator's state for one on/off room server setting; the behaviour comes from
 * NodeModeScreenState, and this class adds only the texts and the setting's name.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/node_mode_screen_state.h"
#include "screens/remote/room_server_read_only_settings_screen.h"

// Whether a room server lets readers in without a password ("allow.read.only").
class RoomServerReadOnlySettingsScreenState : public NodeModeScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
public:
    using Screen = RoomServerReadOnlySettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit RoomServerReadOnlySettingsScreenState(Args args, QObject *parent = nullptr);

private:
    // Static because the constructor needs the text as an argument for its base class.
    static QString descriptionText();
};
