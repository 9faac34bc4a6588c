#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// One remembered TCP connection of the connect screen. Members that are none
// are left out of the JSON; the port is kept as text.
struct TcpConnectionHistoryEntry {
    std::optional<QString> name;
    std::optional<QString> host;
    std::optional<QString> port;

    // Throws FormatException on a member of the wrong JSON type.
    static TcpConnectionHistoryEntry fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const TcpConnectionHistoryEntry &) const = default;
};
