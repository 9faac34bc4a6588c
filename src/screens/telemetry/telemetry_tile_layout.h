#pragma once

// How a card lays out its tiles in the width it has: as many columns of
// about 100 pixels as fit, at least 2 and at most 8, with 4 pixels between
// tiles and between rows.
struct TelemetryTileLayout {
    static constexpr double spacing = 4;
    static constexpr int minColumns = 2;
    static constexpr int maxColumns = 8;

    int columns = minColumns;
    double tileWidth = 0;

    static TelemetryTileLayout forWidth(double width);
};
