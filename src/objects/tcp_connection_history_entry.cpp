/*
 * Converts a remembered connection to and from JSON, with all three members optional in both
 * directions.
 */
#include "objects/tcp_connection_history_entry.h"

#include "utils/json_util.h"

TcpConnectionHistoryEntry TcpConnectionHistoryEntry::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "TcpConnectionHistoryEntry");
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .host = JsonUtil::optionalString(json, "host"),
        .port = JsonUtil::optionalString(json, "port"),
    };
}

nlohmann::json TcpConnectionHistoryEntry::toJson() const {
    // An entry without members must still give {}: a default-constructed value would be null, and
    // fromJson requires an object.
    auto json = nlohmann::json::object();
    if (name) json["name"] = name->toStdString();
    if (host) json["host"] = host->toStdString();
    if (port) json["port"] = port->toStdString();
    return json;
}
