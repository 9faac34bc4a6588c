#pragma once

#include "objects/neighbour_info.h"
#include "packets/repeater_neighbours_response.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// A repeater's zero-hop neighbours on a map and in a list.
struct RepeaterNeighboursMapScreen {
    struct Args {
        // The repeater's key.
        QByteArray publicKey;
        // The neighbours read so far: the whole list of the "neighbors"
        // command, or the first page of the binary request.
        QList<NeighbourInfo> neighbours;
        // Opened from the guest tools.
        bool isGuest = false;
        // Further pages are read with the binary request.
        bool isPaginated = false;
        // The count the binary request announced.
        std::optional<int> totalNeighbours;
    };
    using Result = void;
    static constexpr const char *name = "RepeaterNeighboursMapScreen";

    // The neighbours of a binary page, which carries no advert times.
    static QList<NeighbourInfo> neighboursOf(const RepeaterNeighboursResponse &page) {
        QList<NeighbourInfo> neighbours;
        for (const RepeaterNeighbourItem &item : page.items)
            neighbours.append(NeighbourInfo{item.pubKeyPrefix, std::nullopt, int64_t(item.heardSecondsAgo), item.snr});
        return neighbours;
    }

    // Opened on the first page of the binary request, the rest read as the list scrolls.
    static Args firstPage(QByteArray publicKey, const RepeaterNeighboursResponse &page, bool isGuest) {
        return {.publicKey = std::move(publicKey),
                .neighbours = neighboursOf(page),
                .isGuest = isGuest,
                .isPaginated = true,
                .totalNeighbours = int(page.totalCount)};
    }
};
