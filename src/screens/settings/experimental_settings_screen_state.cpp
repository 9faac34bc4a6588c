/*
 * Registers the screen through a static reference's initializer; the constructor only passes on
 * the parent.
 */
#include "screens/settings/experimental_settings_screen_state.h"

const ScreenRegistration &ExperimentalSettingsScreenState::registration =
    ScreenRegistry::add<ExperimentalSettingsScreenState>();

ExperimentalSettingsScreenState::ExperimentalSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {}

ExperimentalSettingsScreenState::~ExperimentalSettingsScreenState() = default;
