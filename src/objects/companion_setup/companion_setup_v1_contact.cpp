/*
 * Converts one contact of a shared setup to and from JSON, with a stricter check on the type
 * number than on the other members.
 */
#include "objects/companion_setup/companion_setup_v1_contact.h"

#include "utils/hex_util.h"
#include "utils/json_util.h"

CompanionSetupV1Contact CompanionSetupV1Contact::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "CompanionSetupV1Contact");
    // Tests the raw JSON number before it is converted: 2 passes, while 2.0 throws because
    // nlohmann stores it as a float. An absent type skips the check.
    if (const auto *type = JsonUtil::optionalMember(json, "type"); type && !type->is_number_integer()) {
        throw FormatException("JSON member \"type\" is not a whole number");
    }
    return {
        .type = JsonUtil::optionalInt(json, "type"),
        .name = JsonUtil::optionalString(json, "name"),
        .publicKey = JsonUtil::optionalString(json, "public_key"),
    };
}

nlohmann::ordered_json CompanionSetupV1Contact::toJson() const {
    return {
        {"type", JsonUtil::toJson(type)},
        {"name", JsonUtil::toJson(name)},
        {"public_key", JsonUtil::toJson(publicKey)},
    };
}
