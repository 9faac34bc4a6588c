#pragma once

// Deletes stored data of the current radio that the user picks.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct PurgeDataScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "PurgeDataScreen";
};
