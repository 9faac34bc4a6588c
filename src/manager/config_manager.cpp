/*
 * Fetches the configuration and the links through the API and writes what arrived into the
 * preferences. A received configuration goes to storeConfig, which hands its sections to small
 * helpers, one awaited write at a time. An exception ends the rest of that update and is
 * swallowed; preferences written before it keep their new values.
 */
#include "manager/config_manager.h"

#include "api/api.h"
#include "preferences.h"

namespace {

// A missing text clears the preference, so an older value does not outlive a section that arrives
// without it.
QCoro::Task<void> storeText(StringPreference &preference, const std::optional<QString> &text) {
    if (text) {
        co_await preference.set(*text);
    } else {
        co_await preference.clear();
    }
}

// Keeps three cases apart: true and false are both stored, while an absent flag clears the
// preference.
QCoro::Task<void> storeFlag(BoolPreference &preference, const std::optional<bool> &flag) {
    if (flag) {
        co_await preference.set(*flag);
    } else {
        co_await preference.clear();
    }
}

// Unlike in storeText, an absent field leaves its preference as it was: a response with only
// guestLoginEnabled changes that one value.
QCoro::Task<void> storeRepeaters(const Repeaters &repeaters) {
    if (repeaters.guestLoginEnabled) {
        co_await Preferences::configRemoteManagementRepeatersGuestLoginEnabled().set(*repeaters.guestLoginEnabled);
    }
    if (repeaters.guestLoginDisabledMessage) {
        co_await Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage().set(
            *repeaters.guestLoginDisabledMessage);
    }
    if (repeaters.guestLoginPasswords) {
        co_await Preferences::configRemoteManagementRepeatersGuestLoginPasswords().set(*repeaters.guestLoginPasswords);
    }
    if (repeaters.floodRoutedGuestLoginEnabled) {
        co_await Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled().set(
            *repeaters.floodRoutedGuestLoginEnabled);
    }
    if (repeaters.floodRoutedGuestLoginDisabledMessage) {
        co_await Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage().set(
            *repeaters.floodRoutedGuestLoginDisabledMessage);
    }
}

// Each section that is present replaces the preferences it carries.
QCoro::Task<void> storeConfig(const Config &config) {
    if (config.connectScreen) {
        co_await storeText(Preferences::configConnectScreenInfoMessage(), config.connectScreen->infoMessage);
    }
    if (config.onboarding) co_await storeFlag(Preferences::configOnboardingEnabled(), config.onboarding->enabled);
    if (config.remoteManagement && config.remoteManagement->repeaters) {
        co_await storeRepeaters(*config.remoteManagement->repeaters);
    }
    if (const auto &suggested = config.suggestedRadioSettings) {
        // An absent message keeps the stored one here, whereas the connect screen's is cleared.
        if (suggested->infoMessage) {
            co_await Preferences::configSuggestedRadioSettingsInfoMessage().set(*suggested->infoMessage);
        }
        if (suggested->entries) co_await Preferences::configSuggestedRadioSettingsEntries().set(suggested->entries);
    }
}

} // namespace

QCoro::Task<void> ConfigManager::fetchAndUpdateConfig(API &api) {
    try {
        const ConfigResponse response = co_await api.config();
        // A response without a configuration leaves the preferences untouched.
        if (response.config) co_await storeConfig(*response.config);
    } catch (...) {
        // Offline, refused or malformed: the stored configuration stays.
    }
}

QCoro::Task<void> ConfigManager::fetchAndUpdateConfig() { return fetchAndUpdateConfig(API::instance()); }

QCoro::Task<void> ConfigManager::fetchAndUpdateLinks(API &api) {
    try {
        const LinksResponse response = co_await api.links();
        // The whole response is stored, not only its sections; one without sections leaves the
        // stored links as they are.
        if (response.linkSections) co_await Preferences::configLinks().set(response);
    } catch (...) {
        // The stored links stay.
    }
}

QCoro::Task<void> ConfigManager::fetchAndUpdateLinks() { return fetchAndUpdateLinks(API::instance()); }
