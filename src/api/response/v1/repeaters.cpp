/*
 * Maps the guest login settings between JSON and struct. There are two flags, one for guest logins
 * and one for flood-routed ones, each with its own message for the disabled case.
 */
#include "api/response/v1/repeaters.h"

#include "utils/json_util.h"

Repeaters Repeaters::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "Repeaters");
    // The members are not checked against each other: with "guest_login_enabled" false, the
    // passwords and the flood-routed flag are still kept as received, so callers must combine the
    // flags themselves.
    return {
        .guestLoginEnabled = JsonUtil::optionalBool(json, "guest_login_enabled"),
        .guestLoginPasswords = JsonUtil::optionalStringList(json, "guest_login_passwords"),
        .guestLoginDisabledMessage = JsonUtil::optionalString(json, "guest_login_disabled_message"),
        .floodRoutedGuestLoginEnabled = JsonUtil::optionalBool(json, "flood_routed_guest_login_enabled"),
        .floodRoutedGuestLoginDisabledMessage =
            JsonUtil::optionalString(json, "flood_routed_guest_login_disabled_message"),
    };
}

nlohmann::json Repeaters::toJson() const {
    return {
        {"guest_login_enabled", JsonUtil::toJson(guestLoginEnabled)},
        {"guest_login_passwords", JsonUtil::toJson(guestLoginPasswords)},
        {"guest_login_disabled_message", JsonUtil::toJson(guestLoginDisabledMessage)},
        {"flood_routed_guest_login_enabled", JsonUtil::toJson(floodRoutedGuestLoginEnabled)},
        {"flood_routed_guest_login_disabled_message", JsonUtil::toJson(floodRoutedGuestLoginDisabledMessage)},
    };
}
