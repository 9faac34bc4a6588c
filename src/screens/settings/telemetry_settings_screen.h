#pragma once

// What telemetry the radio shares, and with whom.
// Declared for the settings screen's list: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its item is hidden (Navigator::hasScreen).
struct TelemetrySettingsScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "TelemetrySettingsScreen";
};
