#pragma once

#include "objects/neighbour_info.h"
#include "packets/repeater_neighbours_response.h"

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Records handed to the remote-management screens as navigator arguments.
class RemoteScreenArguments {
public:
    RemoteScreenArguments() = delete;

    // A number, or none for undefined, null or an invalid value.
    static std::optional<int64_t> optionalNumber(const QVariant &value);

    // Each {"publicKeyPrefix" (hex), "advertTimestamp", "heardSecondsAgo", "snr"}, absent ones left out.
    static QVariantList neighbours(const QList<NeighbourInfo> &neighbours);
    // A binary page's entries, without advert times.
    static QList<NeighbourInfo> neighbourInfos(const RepeaterNeighboursResponse &response);
};
