#pragma once

// Reads a configuration file and applies the sections the user picks.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct ImportConfigurationScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "ImportConfigurationScreen";
};
