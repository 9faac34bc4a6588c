#pragma once

#include <QGeoCoordinate>
#include <QList>
#include <QString>

#include <optional>

// A point another tool hands to the line-of-sight tool: drawn as a repeater
// and selectable as A or B.
struct CustomLosMapMarker {
    QString name;
    double latitude = 0;
    double longitude = 0;
};

// The line of sight between points on a map, opened from the tools (without
// arguments) and from the coverage tool (with its camera, its repeaters
// switch and its visible points).
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct LosMapToolScreen {
    struct Args {
        std::optional<QGeoCoordinate> centre;
        std::optional<double> zoom;
        std::optional<bool> showContacts;
        QList<CustomLosMapMarker> extraMarkers;
    };
    using Result = void;
    static constexpr const char *name = "LosMapToolScreen";
};
