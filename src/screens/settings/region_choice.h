#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the region selector answers when the user picks something: a region
// (its name as the store keeps it, "#" first, and its transport key), or no
// region at all, which clears the scope.
struct RegionChoice {
    struct Region {
        QString name;
        QByteArray key;
        bool operator==(const Region &) const = default;
    };
    // None when the user cleared the scope.
    std::optional<Region> region;

    bool operator==(const RegionChoice &) const = default;
};
