#pragma once

#include <QString>

#include <functional>
#include <optional>

// The choice of the application's language among the supported ones, or the
// automatic one (the system's).
// Declared for the controls that open it: its state names it as its
// `Screen` and registers under it; until one does, the screen does not exist
// and its controls are hidden (Navigator::hasScreen).
struct LanguageSelectorScreen {
    struct Args {
        // Called with the chosen language tag ("pt-PT"), or none for the
        // automatic choice.
        std::function<void(std::optional<QString> languageTag)> onSelected;
    };
    using Result = void;
    static constexpr const char *name = "LanguageSelectorScreen";
};
