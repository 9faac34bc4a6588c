/*
 * Lists the distinct channels by searching the result before each addition, which keeps first-seen
 * order: 3, 1, 3 gives 3, 1.
 */
#include "telemetry/cayenne_lpp_telemetry.h"

#include <algorithm>

std::vector<int> CayenneLppTelemetry::getChannels() const {
    std::vector<int> channels;
    for (const auto &reading : values) {
        if (std::find(channels.begin(), channels.end(), reading.channel) == channels.end()) {
            channels.push_back(reading.channel);
        }
    }
    return channels;
}
