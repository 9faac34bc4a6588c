/*
 * Converts one discovered node of a configuration document to and from JSON. The layout resembles
 * that of a contact, but it has no custom name and carries the advert's path under
 * "advert_path_list" in place of "out_path_list".
 */
#include "objects/companion_config/discovered_contact.h"

#include "utils/json_util.h"

companion_config::DiscoveredContact companion_config::DiscoveredContact::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "DiscoveredContact");
    // The differing path key means that an "out_path_list" in the input is not read here.
    return {
        .type = JsonUtil::optionalInt(json, "type"),
        .name = JsonUtil::optionalString(json, "name"),
        .publicKey = JsonUtil::optionalString(json, "public_key"),
        .flags = JsonUtil::optionalInt(json, "flags"),
        .latitude = JsonUtil::optionalString(json, "latitude"),
        .longitude = JsonUtil::optionalString(json, "longitude"),
        .lastAdvert = JsonUtil::optionalInt(json, "last_advert"),
        .lastModified = JsonUtil::optionalInt(json, "last_modified"),
        .advertPathList = JsonUtil::optionalString(json, "advert_path_list"),
    };
}

// Takes its keys in the order of the struct's members; a change to a key here needs the same
// change in fromJson.
nlohmann::ordered_json companion_config::DiscoveredContact::toJson() const {
    return {
        {"type", JsonUtil::toJson(type)},
        {"name", JsonUtil::toJson(name)},
        {"public_key", JsonUtil::toJson(publicKey)},
        {"flags", JsonUtil::toJson(flags)},
        {"latitude", JsonUtil::toJson(latitude)},
        {"longitude", JsonUtil::toJson(longitude)},
        {"last_advert", JsonUtil::toJson(lastAdvert)},
        {"last_modified", JsonUtil::toJson(lastModified)},
        {"advert_path_list", JsonUtil::toJson(advertPathList)},
    };
}
