#pragma once

// Writes the sections the user picks of the radio's configuration to a file.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct ExportConfigurationScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "ExportConfigurationScreen";
};
