#pragma once

// Erases the connected radio after the user confirms. Answers true once the
// radio was told to reset (its opener then leaves, as the radio goes away).
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct FactoryResetScreen {
    struct Args {};
    using Result = bool;
    static constexpr const char *name = "FactoryResetScreen";
};
