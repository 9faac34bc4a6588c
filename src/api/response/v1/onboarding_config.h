#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Remote configuration of first-run setup.
struct OnboardingConfig {
    std::optional<bool> enabled;

    // Throws FormatException on a member of the wrong JSON type.
    static OnboardingConfig fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const OnboardingConfig &) const = default;
};
