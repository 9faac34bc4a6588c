#pragma once

#include "database/record_support.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

// A node whose advert the radio reported, with the path of its latest advert. One row of "discovered_contacts".
struct DiscoveredContact {
    static constexpr const char *recordName = "DiscoveredContact";
    static constexpr const char *tableName = "discovered_contacts";

    int64_t id = 0;
    QByteArray publicKey;
    int64_t type = 0;
    int64_t flags = 0;
    int64_t outPathLen = 0;
    QByteArray outPath;
    QString advName;
    int64_t lastAdvert = 0;
    int64_t advLat = 0;
    int64_t advLon = 0;
    int64_t lastMod = 0;
    std::optional<QByteArray> advertPath;
    std::optional<int64_t> advertPathLen;

    bool operator==(const DiscoveredContact &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &DiscoveredContact::id),
                          column("public_key", &DiscoveredContact::publicKey),
                          column("type", &DiscoveredContact::type),
                          column("flags", &DiscoveredContact::flags),
                          column("out_path_len", &DiscoveredContact::outPathLen),
                          column("out_path", &DiscoveredContact::outPath),
                          column("adv_name", &DiscoveredContact::advName),
                          column("last_advert", &DiscoveredContact::lastAdvert),
                          column("adv_lat", &DiscoveredContact::advLat),
                          column("adv_lon", &DiscoveredContact::advLon),
                          column("last_mod", &DiscoveredContact::lastMod),
                          column("advert_path", &DiscoveredContact::advertPath),
                          column("advert_path_len", &DiscoveredContact::advertPathLen)};
    }
};
