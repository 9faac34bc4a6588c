#pragma once

#include "objects/added_region.h"

#include <QByteArray>

// The form that adds one region to a repeater; answers the region added
// ("#" first), none when left.
struct RepeaterAddRegionScreen {
    struct Args {
        // The repeater's key.
        QByteArray publicKey;
    };
    using Result = AddedRegion;
    static constexpr const char *name = "RepeaterAddRegionScreen";
};
