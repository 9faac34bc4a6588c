#pragma once

#include "packets/access_list_item.h"

#include <vector>

// A remote node's access list, in the node's order.
struct AccessListResponse {
    std::vector<AccessListItem> items;

    bool operator==(const AccessListResponse &) const = default;
};
