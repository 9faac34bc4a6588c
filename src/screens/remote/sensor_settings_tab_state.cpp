/*
 * Supplies the shared settings tab with a sensor's texts and adds no behaviour of its own. There
 * is no message for unsupported access control, and the guest password explanation stays empty.
 */
#include "sensor_settings_tab_state.h"

#include "r.h"

SensorSettingsTabState::SensorSettingsTabState(const NavigatedState &screen, QByteArray publicKey, QObject *parent)
    : NodeSettingsTabState({.clockAlreadySynced = R::strings().sensor_clock_is_already_synced(),
                            .rebootTitle = R::strings().confirm_sensor_reboot(),
                            .loggedOut = R::strings().you_have_been_logged_out(),
                            .accessControlNotSupported = std::nullopt,
                            .guestPasswordExplanation = QString()},
                           screen, std::move(publicKey), std::nullopt, parent) {}
