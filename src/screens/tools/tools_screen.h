#pragma once

// The menu of the radio tools, opened from the main screen's menu.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct ToolsScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "ToolsScreen";
};
