#pragma once

#include <cstdint>
#include <functional>

class TimeUtil {
public:
    // Wall-clock milliseconds since the Unix epoch, rounded down.
    static int64_t getCurrentTimestampMilliseconds();
    static int64_t getCurrentTimestampSeconds();

    // Replaces the clock (tests). An empty function restores the system clock.
    static void setClockForTesting(std::function<int64_t()> millisecondsClock);
};
