/*
 * Resolves a neighbour's advert time, with a stored timestamp taking precedence over an age in
 * seconds.
 */
#include "objects/neighbour_info.h"

#include "utils/time_util.h"

int64_t NeighbourInfo::getAdvertTimestampSeconds() const {
    if (advertTimestamp) return *advertTimestamp;
    if (heardSecondsAgo) return TimeUtil::getCurrentTimestampSeconds() - *heardSecondsAgo;
    return 0;
}
