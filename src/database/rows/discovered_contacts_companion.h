/*
 * Carries the column values for a write to "discovered_contacts", with the advert's slots next to
 * the two that describe the advert path. insert() has the advert fill its slots and then sets both
 * path slots itself. fields() joins the id, the shared advert columns and the path columns in the
 * order the row struct uses.
 */
#pragma once

#include "database/record_support.h"
#include "database/rows/advert_fields.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

// The columns an insert or update of "discovered_contacts" sets; every slot absent by default.
struct DiscoveredContactsCompanion {
    static constexpr const char *recordName = "DiscoveredContactsCompanion";
    static constexpr const char *tableName = "discovered_contacts";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QByteArray> publicKey;
    Value<int64_t> type;
    Value<int64_t> flags;
    Value<int64_t> outPathLen;
    Value<QByteArray> outPath;
    Value<QString> advName;
    Value<int64_t> lastAdvert;
    Value<int64_t> advLat;
    Value<int64_t> advLon;
    Value<int64_t> lastMod;
    // An absent slot leaves the column unset by the write, whereas a present slot holding nullopt
    // states that there is no path.
    Value<std::optional<QByteArray>> advertPath;
    Value<std::optional<int64_t>> advertPathLen;

    bool operator==(const DiscoveredContactsCompanion &) const = default;

    // Every column an insert needs, and both advert slots present (none when no path was obtained).
    static DiscoveredContactsCompanion insert(const AdvertFields &advert,
                                              std::optional<QByteArray> advertPath = std::nullopt,
                                              std::optional<int64_t> advertPathLen = std::nullopt) {
        DiscoveredContactsCompanion companion;
        advert.setSlotsOf(companion);
        // Assigned even when the argument is nullopt, so the slot counts as present. Skipping the
        // assignment for a missing path would make "no path" look the same as "not set".
        companion.advertPath = std::move(advertPath);
        companion.advertPathLen = advertPathLen;
        return companion;
    }

    static constexpr auto fields() {
        // The id descriptor is wrapped in a tuple of its own because tuple_cat accepts tuples, not
        // bare elements.
        return std::tuple_cat(std::tuple{column("id", &DiscoveredContactsCompanion::id)},
                              AdvertFields::columns<DiscoveredContactsCompanion>(),
                              std::tuple{column("advert_path", &DiscoveredContactsCompanion::advertPath),
                                         column("advert_path_len", &DiscoveredContactsCompanion::advertPathLen)});
    }
};
