#pragma once

#include <chrono>

// Every time-out of the request layer, with the values the radio protocol
// uses. Tests shorten them; nothing else changes them.
struct RequestTimeouts {
    using Duration = std::chrono::milliseconds;

    Duration getDeviceInfo{5000};
    Duration setDeviceTime{5000};
    Duration getBatteryAndStorage{5000};
    Duration getContact{5000};
    // Restarted by every contact of the stream.
    Duration getContacts{5000};
    Duration getChannel{3000};
    // Restarted by every channel of the burst; ends the burst with success.
    Duration getChannelsFast{10000};
    Duration setFloodScope{5000};
    Duration syncNextMessage{15000};
    // reboot and factoryReset succeed when no error arrives within this time.
    Duration rebootGrace{1000};
    // Every request answered by the radio itself that has no time-out of its own.
    Duration radioDefault{10000};
    // Added to the time-out a remote node's request suggests in its sent
    // response; the timer starts with that response.
    Duration loginMargin{5000};
    Duration statusMargin{3000};
    Duration telemetryMargin{3000};
    // Binary and anonymous requests.
    Duration binaryMargin{5000};
};
