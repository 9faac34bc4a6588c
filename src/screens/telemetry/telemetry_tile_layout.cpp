/*
 * Allots each column 100 pixels, gap included, within the column limits, then splits the width
 * left between the gaps evenly.
 */
#include "telemetry_tile_layout.h"

#include <algorithm>
#include <cmath>

TelemetryTileLayout TelemetryTileLayout::forWidth(double width) {
    TelemetryTileLayout layout;
    layout.columns = std::clamp(int(std::floor((width + spacing) / 100)), minColumns, maxColumns);
    layout.tileWidth = std::max(0.0, (width - (layout.columns - 1) * spacing) / layout.columns);
    return layout;
}
