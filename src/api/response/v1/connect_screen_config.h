#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Remote configuration of the connect screen.
struct ConnectScreenConfig {
    std::optional<QString> infoMessage;

    // Throws FormatException on a member of the wrong JSON type.
    static ConnectScreenConfig fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const ConnectScreenConfig &) const = default;
};
