#pragma once

#include "database/record_support.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>

// A region the user knows: its name and 16-byte transport key. One row of "region_transport_keys".
struct RegionTransportKey {
    static constexpr const char *recordName = "RegionTransportKey";
    static constexpr const char *tableName = "region_transport_keys";

    int64_t id = 0;
    QString name;
    QByteArray key;

    bool operator==(const RegionTransportKey &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &RegionTransportKey::id), column("name", &RegionTransportKey::name),
                          column("key", &RegionTransportKey::key)};
    }
};
