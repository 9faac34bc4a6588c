#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>

// The current time, and timestamps and durations as the texts the interface
// shows. Calendar decisions (same day, yesterday, same year) are taken in
// local time; month names and AM/PM markers are always English.
class TimeUtil {
public:
    // Wall-clock milliseconds since the Unix epoch, rounded down.
    static int64_t getCurrentTimestampMilliseconds();
    static int64_t getCurrentTimestampSeconds();

    static bool isSameYear(const QDateTime &a, const QDateTime &b);

    // Milliseconds since the epoch. Today "H:mm", this year "dd/MMM H:mm",
    // otherwise "dd/MMM/yy H:mm" (12-hour clock: "h:mma").
    static QString formatTimestamp(int64_t milliseconds, bool showSeconds = false);
    // "dd/MMMM/yyyy H:mm" (12-hour clock: "dd/MMMM/yyyy h:mma").
    static QString formatTimestampToDateTimeString(int64_t milliseconds, bool showSeconds = false);

    // The chat list's time: the compact age today, "Yesterday", "3 Mar" this
    // year, "3 Mar 2023" before.
    static QString formatChatListTimestamp(int64_t milliseconds);

    // Seconds since the epoch. "3d", "5h", "12m" or "now"; none for 0 (never set).
    static std::optional<QString> getTimeAgoShort(int64_t seconds);
    // "5 minutes ago", "about an hour ago" ...; always English.
    static QString getTimeAgo(int64_t milliseconds);
    static QString getTimeAgoFromDateTime(const QDateTime &dateTime);

    // Whole days when there is at least one ("2 Days"), else whole hours
    // ("23 Hours"), in the interface language.
    static QString formatDaysOrHours(int64_t seconds);
    // "1 day 0h 0m 0s", "2 days 7h 33m 20s".
    static QString formatUptimeSeconds(int64_t seconds);

    // The platform's choice of the 24-hour clock, from the system locale's
    // time format.
    static bool use24HourFormat();

    // Replaces the clock (tests). An empty function restores the system clock.
    static void setClockForTesting(std::function<int64_t()> millisecondsClock);
    // Replaces the local time zone (tests). None restores the system's.
    static void setTimeZoneForTesting(std::optional<QTimeZone> zone);
    // Replaces the 24-hour choice (tests). None restores the system's.
    static void setUse24HourFormatForTesting(std::optional<bool> use24HourFormat);

    // Milliseconds since the epoch as a local date and time (in the test
    // time zone when one is set).
    static QDateTime toLocal(int64_t milliseconds);

private:
    static QDateTime now();
    static QString format(const QDateTime &local, const char *pattern);
};
