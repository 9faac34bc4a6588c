/*
 * Reads and writes the automatic contact adding section of a configuration document, whose keys
 * must be spelled the same in both methods for a value to survive a round trip.
 */
#include "objects/companion_config/auto_add_settings.h"

#include "utils/json_util.h"

AutoAddSettings AutoAddSettings::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "AutoAddSettings");
    return {
        .autoAddChat = JsonUtil::optionalBool(json, "auto_add_chat"),
        .autoAddRepeater = JsonUtil::optionalBool(json, "auto_add_repeater"),
        .autoAddRoomServer = JsonUtil::optionalBool(json, "auto_add_room_server"),
        .autoAddSensor = JsonUtil::optionalBool(json, "auto_add_sensor"),
        .overwriteOldest = JsonUtil::optionalBool(json, "overwrite_oldest"),
        .autoAddMaxHops = JsonUtil::optionalInt(json, "auto_add_max_hops"),
    };
}

nlohmann::ordered_json AutoAddSettings::toJson() const {
    // Each inner pair starts with a string, so nlohmann builds an object, not an array. With just
    // autoAddMaxHops set to 3, the result still has six keys, five of them null.
    return {
        {"auto_add_chat", JsonUtil::toJson(autoAddChat)},
        {"auto_add_repeater", JsonUtil::toJson(autoAddRepeater)},
        {"auto_add_room_server", JsonUtil::toJson(autoAddRoomServer)},
        {"auto_add_sensor", JsonUtil::toJson(autoAddSensor)},
        {"overwrite_oldest", JsonUtil::toJson(overwriteOldest)},
        {"auto_add_max_hops", JsonUtil::toJson(autoAddMaxHops)},
    };
}
