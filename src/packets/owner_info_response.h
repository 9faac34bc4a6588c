#pragma once

#include <QString>

#include <optional>

// A remote node's owner information.
struct OwnerInfoResponse {
    // Absent when the answer does not carry it.
    std::optional<QString> firmwareVersion;
    QString name;
    // May hold several lines.
    QString ownerInfo;

    bool operator==(const OwnerInfoResponse &) const = default;
};
