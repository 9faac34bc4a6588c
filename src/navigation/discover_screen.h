#pragma once

// The discover screen (every node the radio heard), as code outside the
// interface opens it: a tapped "new contact discovered" notification. Its
// state lives with the discover screens.
struct DiscoverScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "DiscoverScreen";
};
