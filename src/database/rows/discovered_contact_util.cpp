/*
 * Applies ContactUtil's position and distance rules to discovered contacts. The distance goes
 * through getPosition() first, so an unset or out-of-range position gives no text instead of a
 * wrong distance.
 */
#include "database/rows/discovered_contact_util.h"

#include "database/rows/contact_util.h"
#include "database/rows/discovered_contact.h"

std::optional<QGeoCoordinate> DiscoveredContactUtil::getPosition(const DiscoveredContact &contact) {
    return ContactUtil::getPosition(contact.advLat, contact.advLon);
}

std::optional<QString> DiscoveredContactUtil::getDistanceAway(const DiscoveredContact &contact,
                                                              const std::optional<QGeoCoordinate> &ownPosition) {
    return ContactUtil::getDistanceAway(getPosition(contact), ownPosition);
}
