/*
 * Converts the contact and advert settings section to and from JSON, keeping both values as plain
 * integers.
 */
#include "objects/companion_config/other_settings.h"

#include "utils/json_util.h"

OtherSettings OtherSettings::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "OtherSettings");
    // Checks no range, so a number without a known meaning is still carried through.
    return {
        .manualAddContacts = JsonUtil::optionalInt(json, "manual_add_contacts"),
        .advertLocationPolicy = JsonUtil::optionalInt(json, "advert_location_policy"),
    };
}

nlohmann::ordered_json OtherSettings::toJson() const {
    return {
        {"manual_add_contacts", JsonUtil::toJson(manualAddContacts)},
        {"advert_location_policy", JsonUtil::toJson(advertLocationPolicy)},
    };
}
