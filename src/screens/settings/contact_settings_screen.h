#pragma once

// How the radio adds contacts from the adverts it hears, and two preferences
// of the contacts list. The settings list and the discover screen's "Auto Add
// Settings" open it; both show their control only while a state implements
// it (Navigator::hasScreen).
struct ContactSettingsScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "ContactSettingsScreen";
};
