#pragma once

#include "screens/settings/region_choice.h"

#include <QString>

#include <optional>

// The region selector: lists the regions the user knows and answers the one
// picked, or a cleared scope; none when the user goes back. The screens that
// pick a channel's region scope open it; their pickers show only while a
// state implements it (Navigator::hasScreen<RegionSelectorScreen>()).
struct RegionSelectorScreen {
    struct Args {
        // The scope chosen now, as the store keeps it ("#" first); none when
        // there is none.
        std::optional<QString> scopeName;
    };
    using Result = RegionChoice;
    static constexpr const char *name = "RegionSelectorScreen";

    // For a form that shows its scope without the "#" (empty for none): the
    // arguments that ask for it, and the scope a choice leaves it.
    static Args forShownScope(const QString &scope) {
        return {scope.isEmpty() ? std::nullopt : std::optional<QString>(QLatin1Char('#') + scope)};
    }
    static QString shownScope(const RegionChoice &choice) {
        const QString name = choice.region ? choice.region->name : QString();
        return name.startsWith(QLatin1Char('#')) ? name.mid(1) : name;
    }
};
