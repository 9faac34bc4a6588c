#include "guest_login_policy.h"

#include "preferences.h"
#include "r.h"

QCoro::Task<GuestLoginPolicy::Settings> GuestLoginPolicy::readSettings() {
    Settings settings;
    settings.guestPasswords = Preferences::configRemoteManagementRepeatersGuestLoginPasswords().value();
    settings.guestLoginEnabled = Preferences::configRemoteManagementRepeatersGuestLoginEnabled().value();
    settings.guestLoginDisabledMessage =
        Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage().value();
    settings.floodRoutedGuestLoginEnabled =
        Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled().value();
    settings.floodRoutedGuestLoginDisabledMessage =
        Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage().value();
    co_return settings;
}

std::optional<QString> GuestLoginPolicy::refusal(const QString &password, int outPathLen, const Settings &settings) {
    if (!settings.guestPasswords.contains(password, Qt::CaseSensitive)) return std::nullopt;
    if (!settings.guestLoginEnabled) {
        return settings.guestLoginDisabledMessage.value_or(R::strings().guest_login_is_currently_unavailable());
    }
    if (!settings.floodRoutedGuestLoginEnabled && outPathLen == -1) {
        return settings.floodRoutedGuestLoginDisabledMessage.value_or(
            R::strings().please_set_a_path_to_login_to_this_repeater_as_a_guest());
    }
    return std::nullopt;
}
