/*
 * Holds a row of "discovered_contacts", taking the advert's members from its base and adding an id
 * and an optional advert path. fields() puts the id before the inherited columns and the path
 * columns after them, the same order as in the companion.
 */
#pragma once

#include "database/record_support.h"
#include "database/rows/advert_fields.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <tuple>

// A node whose advert the radio reported, with the path of its latest advert. One row of "discovered_contacts".
struct DiscoveredContact : AdvertFields {
    static constexpr const char *recordName = "DiscoveredContact";
    static constexpr const char *tableName = "discovered_contacts";

    int64_t id = 0;
    std::optional<QByteArray> advertPath;
    std::optional<int64_t> advertPathLen;

    // The defaulted comparison includes the AdvertFields base, so a change in any advert member
    // makes two rows unequal.
    bool operator==(const DiscoveredContact &) const = default;

    static constexpr auto fields() {
        return std::tuple_cat(std::tuple{column("id", &DiscoveredContact::id)},
                              AdvertFields::columns<DiscoveredContact>(),
                              std::tuple{column("advert_path", &DiscoveredContact::advertPath),
                                         column("advert_path_len", &DiscoveredContact::advertPathLen)});
    }
};
