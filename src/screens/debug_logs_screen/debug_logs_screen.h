#pragma once

// The in-memory debug log, opened from the settings screen's tools.
// Its state names it as its `Screen` and registers under it
// (Navigator::hasScreen).
struct DebugLogsScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "DebugLogsScreen";
};
