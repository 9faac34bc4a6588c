/*
 * Copies into a view node the advert fields a map draws, filters and opens by; advertPath and
 * advertPathLen stay unset for nodes made here.
 */
#include "widgets/map/map_view_node.h"

#include "database/rows/advert_fields.h"

#include <utility>

MapViewNode MapViewNode::fromAdvert(int64_t id, const AdvertFields &advert, QString displayName) {
    MapViewNode node;
    node.id = id;
    node.publicKey = advert.publicKey;
    node.type = int(advert.type);
    node.flags = advert.flags;
    node.displayName = std::move(displayName);
    node.advLat = advert.advLat;
    node.advLon = advert.advLon;
    node.lastMod = advert.lastMod;
    return node;
}
