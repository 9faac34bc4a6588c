#pragma once

// Where a radio placed at a chosen point can be heard, opened from the tools.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct CoverageMapToolScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "CoverageMapToolScreen";
};
