#pragma once

// The contact settings screen (the auto-add settings), not built yet: the
// discover screen's "Auto Add Settings" opens it and shows only while a
// state implements it.
struct ContactSettingsScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "ContactSettingsScreen";
};
