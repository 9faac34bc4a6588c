/*
 * Maps a radio's whole configuration document to and from JSON. Reading checks that the root is an
 * object, then takes plain texts directly and leaves nested sections and list entries to their own
 * types. Writing adds just the members that are set, so a partial export stays partial, whereas
 * the section types write their unset members as null.
 */
#include "objects/companion_config.h"

#include "utils/json_util.h"

CompanionConfig CompanionConfig::fromJson(const nlohmann::json &json) {
    // Runs before any member is looked up, since the lookups below expect an object.
    JsonUtil::requireObject(json, "CompanionConfig");
    // Designated initializers must follow the declaration order in the header, so a new member
    // goes at the same place in both.
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .publicKey = JsonUtil::optionalString(json, "public_key"),
        .privateKey = JsonUtil::optionalString(json, "private_key"),
        .radioSettings = JsonUtil::optionalObject<RadioSettings>(json, "radio_settings"),
        .positionSettings = JsonUtil::optionalObject<PositionSettings>(json, "position_settings"),
        .otherSettings = JsonUtil::optionalObject<OtherSettings>(json, "other_settings"),
        .autoAddSettings = JsonUtil::optionalObject<AutoAddSettings>(json, "auto_add_settings"),
        .channels = JsonUtil::optionalList<companion_config::Channel>(json, "channels"),
        .contacts = JsonUtil::optionalList<companion_config::Contact>(json, "contacts"),
        .discoveredContacts = JsonUtil::optionalList<companion_config::DiscoveredContact>(json, "discovered_contacts"),
        .regionTransportKeys =
            JsonUtil::optionalList<companion_config::RegionTransportKey>(json, "region_transport_keys"),
    };
}

nlohmann::ordered_json CompanionConfig::toJson() const {
    // The ordered type keeps insertion order, so the sequence of calls below is the order in the
    // file; a document with just a name gives an object with the single key "name".
    auto json = nlohmann::ordered_json::object();
    JsonUtil::putIfSet(json, "name", name);
    JsonUtil::putIfSet(json, "public_key", publicKey);
    JsonUtil::putIfSet(json, "private_key", privateKey);
    JsonUtil::putIfSet(json, "radio_settings", radioSettings);
    JsonUtil::putIfSet(json, "position_settings", positionSettings);
    JsonUtil::putIfSet(json, "other_settings", otherSettings);
    JsonUtil::putIfSet(json, "auto_add_settings", autoAddSettings);
    JsonUtil::putIfSet(json, "channels", channels);
    JsonUtil::putIfSet(json, "contacts", contacts);
    JsonUtil::putIfSet(json, "discovered_contacts", discoveredContacts);
    JsonUtil::putIfSet(json, "region_transport_keys", regionTransportKeys);
    return json;
}
