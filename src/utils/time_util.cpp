#include "utils/time_util.h"

#include <chrono>

namespace {
std::function<int64_t()> &clockOverride() {
    static std::function<int64_t()> clock;
    return clock;
}
} // namespace

int64_t TimeUtil::getCurrentTimestampMilliseconds() {
    if (auto &clock = clockOverride()) return clock();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

int64_t TimeUtil::getCurrentTimestampSeconds() { return getCurrentTimestampMilliseconds() / 1000; }

void TimeUtil::setClockForTesting(std::function<int64_t()> millisecondsClock) {
    clockOverride() = std::move(millisecondsClock);
}
