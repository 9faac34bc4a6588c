#pragma once

#include "packets/repeater_neighbour_item.h"

#include <cstdint>
#include <vector>

// One page of a repeater's neighbour list.
struct RepeaterNeighboursResponse {
    // All neighbours of the node.
    uint16_t totalCount = 0;
    std::vector<RepeaterNeighbourItem> items;

    bool operator==(const RepeaterNeighboursResponse &) const = default;
};
