#pragma once

// The map of the nodes users have uploaded to the web service, opened from
// the main screen's menu.
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct InternetMapScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "InternetMapScreen";
};
