#pragma once

#include <QString>

// The result of the add-region and default-region screens of repeater
// management: the region's name and whether flooding is allowed in it.
struct AddedRegion {
    QString name;
    bool isFloodAllowed = false;
};
