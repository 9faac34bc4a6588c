#pragma once

#include "api/response/v1/link.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A titled group of links on the About screen.
struct LinkSection {
    std::optional<QString> title;
    std::optional<QList<Link>> links;

    // Throws FormatException on a member of the wrong JSON type.
    static LinkSection fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const LinkSection &) const = default;
};
