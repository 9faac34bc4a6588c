#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// One link of the About screen. The colours are hexadecimal colour texts.
struct Link {
    std::optional<QString> icon;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> url;
    std::optional<QString> iconColour;
    std::optional<QString> titleColour;
    std::optional<QString> descriptionColour;

    // Throws FormatException on a member of the wrong JSON type.
    static Link fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const Link &) const = default;
};
