#pragma once

#include <chrono>

// The radio's Wi-Fi network.
// Declared for the settings screen's list: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its item is hidden (Navigator::hasScreen).
struct WifiSettingsScreen {
    struct Args {
        // The time between two reads of the radio's Wi-Fi status and address.
        std::chrono::milliseconds statusInterval{5000};
    };
    using Result = void;
    static constexpr const char *name = "WifiSettingsScreen";
};
