#pragma once

// The telemetry dashboard of chosen contacts, opened from the developer menu
// without arguments.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct TelemetryScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "TelemetryScreen";
};
