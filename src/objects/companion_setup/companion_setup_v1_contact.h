#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// A contact of a companion setup document.
struct CompanionSetupV1Contact {
    static constexpr int publicKeySize = 32;

    std::optional<int64_t> type; // advert type
    std::optional<QString> name;
    std::optional<QString> publicKey; // the 32-byte key in hexadecimal

    // Throws FormatException on a member of the wrong JSON type, on a type
    // outside 0 to 255 and on a key that is not 32 bytes of hexadecimal.
    static CompanionSetupV1Contact fromJson(const nlohmann::json &json);
    // Every key, none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CompanionSetupV1Contact &) const = default;
};
