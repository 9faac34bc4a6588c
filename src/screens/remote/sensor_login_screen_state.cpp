/*
 * Passes the contact to the shared login state, with the kind fixed to sensor.
 */
#include "sensor_login_screen_state.h"

const ScreenRegistration &SensorLoginScreenState::registration = ScreenRegistry::add<SensorLoginScreenState>();

SensorLoginScreenState::SensorLoginScreenState(Args args, QObject *parent)
    : LoginScreenState({.contact = std::move(args.contact), .kind = Kind::Sensor}, parent) {}
