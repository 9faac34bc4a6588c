#pragma once

// The line of sight between points on a map, opened from the tools.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct LosMapToolScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "LosMapToolScreen";
};
