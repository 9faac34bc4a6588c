#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "region_transport_keys" sets; every slot absent by default.
struct RegionTransportKeysCompanion {
    static constexpr const char *recordName = "RegionTransportKeysCompanion";
    static constexpr const char *tableName = "region_transport_keys";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QString> name;
    Value<QByteArray> key;

    bool operator==(const RegionTransportKeysCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static RegionTransportKeysCompanion insert(QString name, QByteArray key) {
        RegionTransportKeysCompanion companion;
        companion.name = std::move(name);
        companion.key = std::move(key);
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &RegionTransportKeysCompanion::id),
                          column("name", &RegionTransportKeysCompanion::name),
                          column("key", &RegionTransportKeysCompanion::key)};
    }
};
