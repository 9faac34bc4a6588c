#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A channel of a companion setup document.
struct CompanionSetupV1Channel {
    std::optional<QString> name;
    std::optional<QString> secret; // hexadecimal, as the link gives it
    std::optional<QString> regionScope;

    // Throws FormatException on a member of the wrong JSON type. The values
    // are the link's, unchecked: its reader drops an unusable entry.
    static CompanionSetupV1Channel fromJson(const nlohmann::json &json);
    // Every key, none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CompanionSetupV1Channel &) const = default;
};
