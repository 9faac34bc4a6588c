#pragma once

// The application's name, version, credits and links, opened from the main
// screen's menu; developer mode is switched on and off there.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct AboutScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "AboutScreen";
};
