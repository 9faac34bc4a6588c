#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A channel of a companion setup document.
struct CompanionSetupV1Channel {
    static constexpr int secretSize = 16;

    std::optional<QString> name;
    std::optional<QString> secret; // the 16-byte secret in hexadecimal
    std::optional<QString> regionScope;

    // Throws FormatException on a member of the wrong JSON type, and on a
    // secret that is not 16 bytes of hexadecimal.
    static CompanionSetupV1Channel fromJson(const nlohmann::json &json);
    // Every key, none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CompanionSetupV1Channel &) const = default;
};
