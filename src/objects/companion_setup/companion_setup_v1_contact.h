#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// A contact of a companion setup document.
struct CompanionSetupV1Contact {
    std::optional<int64_t> type; // advert type
    std::optional<QString> name;
    std::optional<QString> publicKey; // hexadecimal, as the link gives it

    // Throws FormatException on a member of the wrong JSON type (a type that
    // is not a whole number). The values are the link's, unchecked: its
    // reader drops an unusable entry.
    static CompanionSetupV1Contact fromJson(const nlohmann::json &json);
    // Every key, none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CompanionSetupV1Contact &) const = default;
};
