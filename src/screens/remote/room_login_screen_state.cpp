/*
 * Registers the room login screen and runs the shared login with its kind fixed to Room.
 */
#include "room_login_screen_state.h"

const ScreenRegistration &RoomLoginScreenState::registration = ScreenRegistry::add<RoomLoginScreenState>();

RoomLoginScreenState::RoomLoginScreenState(Args args, QObject *parent)
    : LoginScreenState({.contact = std::move(args.contact), .kind = Kind::Room}, parent) {}
