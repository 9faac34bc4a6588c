#pragma once

#include <QGeoCoordinate>
#include <QString>

#include <optional>

struct DiscoveredContact;

// Position and distance of a node heard but not added, by the rules of ContactUtil.
class DiscoveredContactUtil {
public:
    static std::optional<QGeoCoordinate> getPosition(const DiscoveredContact &contact);
    static std::optional<QString> getDistanceAway(const DiscoveredContact &contact,
                                                  const std::optional<QGeoCoordinate> &ownPosition);
};
