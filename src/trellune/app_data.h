#pragma once

#include <QString>

#include <optional>

// The application data of an advert: position in degrees and name, each when present.
struct AppData {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> name;

    bool operator==(const AppData &) const = default;
};
