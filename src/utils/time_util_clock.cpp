// The clock and the local time zone: the part of TimeUtil the logger needs,
// kept apart from the text formatting (ICU and the message catalogue).
#include "utils/time_util.h"

#include <chrono>
#include <optional>

namespace {
std::function<int64_t()> &clockOverride() {
    static std::function<int64_t()> clock;
    return clock;
}

std::optional<QTimeZone> &timeZoneOverride() {
    static std::optional<QTimeZone> zone;
    return zone;
}

// The system's time zone, looked up again at most once a second: Qt checks
// the system's zone file on every lookup, and a conversation's rows ask for
// it many times a frame.
QTimeZone systemZone() {
    using Clock = std::chrono::steady_clock;
    struct Cached {
        QTimeZone zone;
        Clock::time_point readAt;
    };
    thread_local std::optional<Cached> cached;
    const Clock::time_point now = Clock::now();
    if (!cached || now - cached->readAt >= std::chrono::seconds(1)) cached = Cached{QTimeZone::systemTimeZone(), now};
    return cached->zone;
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

void TimeUtil::setTimeZoneForTesting(std::optional<QTimeZone> zone) { timeZoneOverride() = std::move(zone); }

QDateTime TimeUtil::toLocal(int64_t milliseconds) {
    const auto &zone = timeZoneOverride();
    return QDateTime::fromMSecsSinceEpoch(milliseconds, zone ? *zone : systemZone());
}

QDateTime TimeUtil::now() { return toLocal(getCurrentTimestampMilliseconds()); }
