#pragma once

#include "database/record_support.h"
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
    Value<std::optional<QByteArray>> advertPath;
    Value<std::optional<int64_t>> advertPathLen;

    bool operator==(const DiscoveredContactsCompanion &) const = default;

    // Every column an insert needs, and both advert slots present (none when no path was obtained).
    static DiscoveredContactsCompanion insert(QByteArray publicKey, int64_t type, int64_t flags, int64_t outPathLen,
                                              QByteArray outPath, QString advName, int64_t lastAdvert, int64_t advLat,
                                              int64_t advLon, int64_t lastMod,
                                              std::optional<QByteArray> advertPath = std::nullopt,
                                              std::optional<int64_t> advertPathLen = std::nullopt) {
        DiscoveredContactsCompanion companion;
        companion.publicKey = std::move(publicKey);
        companion.type = type;
        companion.flags = flags;
        companion.outPathLen = outPathLen;
        companion.outPath = std::move(outPath);
        companion.advName = std::move(advName);
        companion.lastAdvert = lastAdvert;
        companion.advLat = advLat;
        companion.advLon = advLon;
        companion.lastMod = lastMod;
        companion.advertPath = std::move(advertPath);
        companion.advertPathLen = advertPathLen;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &DiscoveredContactsCompanion::id),
                          column("public_key", &DiscoveredContactsCompanion::publicKey),
                          column("type", &DiscoveredContactsCompanion::type),
                          column("flags", &DiscoveredContactsCompanion::flags),
                          column("out_path_len", &DiscoveredContactsCompanion::outPathLen),
                          column("out_path", &DiscoveredContactsCompanion::outPath),
                          column("adv_name", &DiscoveredContactsCompanion::advName),
                          column("last_advert", &DiscoveredContactsCompanion::lastAdvert),
                          column("adv_lat", &DiscoveredContactsCompanion::advLat),
                          column("adv_lon", &DiscoveredContactsCompanion::advLon),
                          column("last_mod", &DiscoveredContactsCompanion::lastMod),
                          column("advert_path", &DiscoveredContactsCompanion::advertPath),
                          column("advert_path_len", &DiscoveredContactsCompanion::advertPathLen)};
    }
};
