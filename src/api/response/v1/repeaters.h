#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Remote configuration of guest logins to repeaters.
struct Repeaters {
    std::optional<bool> guestLoginEnabled;
    std::optional<QStringList> guestLoginPasswords;
    std::optional<QString> guestLoginDisabledMessage;
    std::optional<bool> floodRoutedGuestLoginEnabled;
    std::optional<QString> floodRoutedGuestLoginDisabledMessage;

    // Throws FormatException on a member of the wrong JSON type.
    static Repeaters fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const Repeaters &) const = default;
};
