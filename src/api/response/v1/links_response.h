#pragma once

#include "api/response/v1/link_section.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The web service's answer of "/v1/links": the About screen's link sections.
struct LinksResponse {
    std::optional<QList<LinkSection>> linkSections;

    // Throws FormatException on a member of the wrong JSON type.
    static LinksResponse fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const LinksResponse &) const = default;
};
