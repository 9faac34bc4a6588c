#pragma once

// The settings of the connected radio and of the application, opened from
// the main screen's app bar.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct SettingsScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "SettingsScreen";
};
