#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The plain answer of the web service's write operations; a message, when
// present, is shown to the user as information.
struct ApiResponse {
    std::optional<QString> message;

    // Throws FormatException on a member of the wrong JSON type.
    static ApiResponse fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const ApiResponse &) const = default;
};
