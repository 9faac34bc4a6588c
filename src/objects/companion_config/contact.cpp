/*
 * Converts one contact entry of a configuration document to and from JSON. Coordinates and the
 * path list travel as texts and the times as integers, with no parsing or range check in either
 * direction.
 */
#include "objects/companion_config/contact.h"

#include "utils/json_util.h"

companion_config::Contact companion_config::Contact::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "Contact");
    // Initializers run in the order written, so when several members have a wrong type, the first
    // one listed here decides which error is thrown.
    return {
        .type = JsonUtil::optionalInt(json, "type"),
        .name = JsonUtil::optionalString(json, "name"),
        .customName = JsonUtil::optionalString(json, "custom_name"),
        .publicKey = JsonUtil::optionalString(json, "public_key"),
        .flags = JsonUtil::optionalInt(json, "flags"),
        .latitude = JsonUtil::optionalString(json, "latitude"),
        .longitude = JsonUtil::optionalString(json, "longitude"),
        .lastAdvert = JsonUtil::optionalInt(json, "last_advert"),
        .lastModified = JsonUtil::optionalInt(json, "last_modified"),
        .outPathList = JsonUtil::optionalString(json, "out_path_list"),
    };
}

nlohmann::ordered_json companion_config::Contact::toJson() const {
    // An unknown path is written as a null "out_path_list", which keeps it distinct from an empty
    // text.
    return {
        {"type", JsonUtil::toJson(type)},
        {"name", JsonUtil::toJson(name)},
        {"custom_name", JsonUtil::toJson(customName)},
        {"public_key", JsonUtil::toJson(publicKey)},
        {"flags", JsonUtil::toJson(flags)},
        {"latitude", JsonUtil::toJson(latitude)},
        {"longitude", JsonUtil::toJson(longitude)},
        {"last_advert", JsonUtil::toJson(lastAdvert)},
        {"last_modified", JsonUtil::toJson(lastModified)},
        {"out_path_list", JsonUtil::toJson(outPathList)},
    };
}
