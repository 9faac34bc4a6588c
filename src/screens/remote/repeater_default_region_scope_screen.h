#pragma once

#include "objects/added_region.h"

#include <QByteArray>

// The form that reads and sets a repeater's default region scope; answers
// the scope set ("#" first), none when it was cleared or the form was left.
struct RepeaterDefaultRegionScopeScreen {
    struct Args {
        // The repeater's key.
        QByteArray publicKey;
    };
    using Result = AddedRegion;
    static constexpr const char *name = "RepeaterDefaultRegionScopeScreen";
};
