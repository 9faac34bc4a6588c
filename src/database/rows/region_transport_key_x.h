#pragma once

#include "database/rows/region_transport_key.h"

#include <QString>

// Display helpers of a stored region.
class RegionTransportKeyX {
public:
    // The name without its leading "#" (only the first one goes).
    static QString getNameWithoutHash(const RegionTransportKey &region) {
        return region.name.startsWith(QLatin1Char('#')) ? region.name.mid(1) : region.name;
    }
};
