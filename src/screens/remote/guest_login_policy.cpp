#include "guest_login_policy.h"

#include "preferences.h"
#include "r.h"

QCoro::Task<GuestLoginPolicy::Settings> GuestLoginPolicy::readSettings() {
    Settings settings;
    settings.guestPasswords = co_await Preferences::configRemoteManagementRepeatersGuestLoginPasswords().get();
    settings.guestLoginEnabled = co_await Preferences::configRemoteManagementRepeatersGuestLoginEnabled().get();
    settings.guestLoginDisabledMessage =
        co_await Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage().get();
    settings.floodRoutedGuestLoginEnabled =
        co_await Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled().get();
    settings.floodRoutedGuestLoginDisabledMessage =
        co_await Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage().get();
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
