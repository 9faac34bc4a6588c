#pragma once

#include "trellune/trellune_path.h"

#include <QString>

// Tracing a path of repeaters. Not built yet: while no state implements it,
// the controls that lead there are hidden.
struct TracePathScreen {
    struct Args {
        // Under the title: the traced contact's name.
        QString subtitle;
        // The hops to trace, in order.
        TrellunePath path{1, {}};
    };
    using Result = void;
    static constexpr const char *name = "TracePathScreen";
};
