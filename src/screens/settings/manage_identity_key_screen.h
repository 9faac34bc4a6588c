#pragma once

// The radio's identity key: shown, exported, imported or made anew.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct ManageIdentityKeyScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "ManageIdentityKeyScreen";
};
