/*
 * Checks how TimeUtil turns stamps and durations into text, with the clock, time zone and
 * 12/24-hour setting replaced so that results do not depend on the machine. The fixture installs
 * the first two before each of its tests and clears all three afterwards; a test may then move
 * "now" or switch the format. Units differ between functions: most take milliseconds since the
 * epoch, while the compact age and the duration formatters take seconds.
 */
#include "utils/time_util.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
// A fixed "now" and a fixed local time zone for every case.
class TimeUtilTest : public ::testing::Test {
protected:
    void SetUp() override { setNow(2024, 6, 15, 14, 30, 0); }
    // The overrides outlive a test unless they are cleared, and the clock set by setNow captures
    // this fixture, so it must go before the fixture does.
    void TearDown() override {
        TimeUtil::setClockForTesting({});
        TimeUtil::setTimeZoneForTesting(std::nullopt);
        TimeUtil::setUse24HourFormatForTesting(std::nullopt);
    }

    // Auckland is 12 or 13 hours ahead of UTC, so local and UTC dates differ for about half of
    // each day, which exposes code that uses the wrong calendar.
    static QTimeZone zone() { return QTimeZone("Pacific/Auckland"); }
    static int64_t local(int y, int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone()).toMSecsSinceEpoch();
    }
    void setNow(int y, int mo, int d, int h, int mi, int s) {
        TimeUtil::setTimeZoneForTesting(zone());
        _now = local(y, mo, d, h, mi, s);
        // The clock reads _now at each call, so code under test and expectations computed from
        // _now share one instant.
        TimeUtil::setClockForTesting([this] { return _now; });
    }
    int64_t _now = 0;
};
} // namespace

TEST_F(TimeUtilTest, FormatTimestampByDistanceAndClock) {
    // The date part grows with distance from 15 June 2024: nothing for the same day, day and month
    // within the year, and a two-digit year before that. Hours have no leading zero, and one
    // minute past midnight is 0:01 or 12:01AM.
    const struct {
        int64_t ms;
        bool seconds;
        const char *h24;
        const char *h12;
    } cases[] = {
        {local(2024, 6, 15, 14, 5, 9), false, "14:05", "2:05PM"},
        {local(2024, 6, 15, 14, 5, 9), true, "14:05:09", "2:05:09PM"},
        {local(2024, 6, 15, 0, 1), false, "0:01", "12:01AM"},
        {local(2024, 3, 3, 9, 7), false, "03/Mar 9:07", "03/Mar 9:07AM"},
        {local(2024, 3, 3, 9, 7, 5), true, "03/Mar 9:07:05", "03/Mar 9:07:05AM"},
        {local(2023, 12, 31, 23, 59), false, "31/Dec/23 23:59", "31/Dec/23 11:59PM"},
        // Yesterday evening here is still "today" in UTC: the local calendar decides.
        {local(2024, 6, 14, 23, 0), false, "14/Jun 23:00", "14/Jun 11:00PM"},
    };
    for (const auto &c : cases) {
        TimeUtil::setUse24HourFormatForTesting(true);
        EXPECT_EQ(TimeUtil::formatTimestamp(c.ms, c.seconds), QString::fromUtf8(c.h24));
        TimeUtil::setUse24HourFormatForTesting(false);
        EXPECT_EQ(TimeUtil::formatTimestamp(c.ms, c.seconds), QString::fromUtf8(c.h12));
    }
}

TEST_F(TimeUtilTest, FullDateTimeString) {
    TimeUtil::setUse24HourFormatForTesting(true);
    EXPECT_EQ(TimeUtil::formatTimestampToDateTimeString(local(2024, 3, 3, 9, 7)), QStringLiteral("03/March/2024 9:07"));
    EXPECT_EQ(TimeUtil::formatTimestampToDateTimeString(local(2024, 3, 3, 19, 7, 2), true),
              QStringLiteral("03/March/2024 19:07:02"));
    TimeUtil::setUse24HourFormatForTesting(false);
    EXPECT_EQ(TimeUtil::formatTimestampToDateTimeString(local(2024, 3, 3, 19, 7)),
              QStringLiteral("03/March/2024 7:07PM"));
}

TEST_F(TimeUtilTest, SameYearInLocalTime) {
    // 00:30 on 1 January in Auckland is 11:30 on 31 December 2023 in UTC. Comparing UTC years
    // would therefore put a together with c instead of b.
    const QDateTime a = QDateTime::fromMSecsSinceEpoch(local(2024, 1, 1, 0, 30), zone());
    const QDateTime b = QDateTime::fromMSecsSinceEpoch(local(2024, 12, 31, 23, 0), zone());
    const QDateTime c = QDateTime::fromMSecsSinceEpoch(local(2023, 12, 31, 23, 0), zone());
    EXPECT_TRUE(TimeUtil::isSameYear(a, b));
    EXPECT_FALSE(TimeUtil::isSameYear(a, c));
}

TEST_F(TimeUtilTest, CompactAge) {
    // getTimeAgoShort takes seconds. Ages are cut down to whole units, so 3599 seconds is 59m and
    // 86399 is 23h; a stamp of 0 gives no text at all.
    const int64_t now = _now / 1000;
    const struct {
        int64_t seconds;
        std::optional<const char *> text;
    } cases[] = {
        {0, std::nullopt},           {now - 30, "now"},  {now - 59, "now"},    {now - 61, "1m"},
        {now - 3599, "59m"},         {now - 3600, "1h"}, {now - 86399, "23h"}, {now - 86400, "1d"},
        {now - 3 * 86400 - 5, "3d"}, {now + 30, "now"}, // a clock running ahead reads "now"
        {now + 7200, "now"},
    };
    for (const auto &c : cases) {
        const auto expected = c.text ? std::optional<QString>(QString::fromUtf8(*c.text)) : std::nullopt;
        EXPECT_EQ(TimeUtil::getTimeAgoShort(c.seconds), expected) << (now - c.seconds);
    }
}

TEST_F(TimeUtilTest, RelativeTimeIsEnglish) {
    // Steps lie at rounding points instead of full units: 45 seconds already reads as a minute,
    // and 90 seconds, one and a half minutes, as 2 minutes. Likewise 44 minutes stays in minutes
    // while 45 becomes about an hour.
    constexpr int64_t s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    const struct {
        int64_t ago;
        const char *text;
    } cases[] = {
        {12 * s, "12 seconds ago"},    {44 * s, "44 seconds ago"},    {45 * s, "a minute ago"},
        {89 * s, "a minute ago"},      {90 * s, "2 minutes ago"},     {5 * m, "5 minutes ago"},
        {44 * m, "44 minutes ago"},    {45 * m, "about an hour ago"}, {89 * m, "about an hour ago"},
        {3 * h, "3 hours ago"},        {36 * h, "a day ago"},         {4 * d, "4 days ago"},
        {40 * d, "about a month ago"}, {210 * d, "7 months ago"},     {400 * d, "about a year ago"},
        {3 * 365 * d, "3 years ago"},  {-30 * s, "0 seconds ago"}, // ahead of this clock
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimeUtil::getTimeAgo(_now - c.ago), QString::fromUtf8(c.text)) << c.ago;
    }
    // The argument is in UTC while the test zone is Auckland; an age depends on the instant alone.
    EXPECT_EQ(TimeUtil::getTimeAgoFromDateTime(QDateTime::fromMSecsSinceEpoch(_now - 5 * m, QTimeZone::utc())),
              QStringLiteral("5 minutes ago"));
}

TEST_F(TimeUtilTest, ChatListTimestamp) {
    // Calendar days decide, not elapsed hours: 23:59 the evening before is 14 h 31 min old at
    // 14:30 and still "Yesterday", as is a stamp 24 h 5 min old seen at 0:05. Within today the age
    // is cut down, so 5 h 30 min gives 5h. "Yesterday" also wins across New Year, where an older
    // stamp would show its year.
    const struct {
        int now[5];
        int64_t ms;
        const char *text;
    } cases[] = {
        {{2024, 6, 15, 14, 30}, local(2024, 6, 15, 14, 20), "10m"},
        {{2024, 6, 15, 14, 30}, local(2024, 6, 15, 9, 0), "5h"},
        {{2024, 6, 15, 14, 30}, local(2024, 6, 14, 23, 59), "Yesterday"},
        {{2024, 6, 15, 0, 5}, local(2024, 6, 14, 0, 0), "Yesterday"},
        {{2024, 1, 1, 8, 0}, local(2023, 12, 31, 12, 0), "Yesterday"},
        {{2023, 3, 1, 8, 0}, local(2023, 2, 28, 12, 0), "Yesterday"},
        {{2024, 3, 1, 8, 0}, local(2024, 2, 28, 12, 0), "28 Feb"}, // a leap year: the 29th lies between
        {{2024, 3, 1, 8, 0}, local(2024, 2, 29, 12, 0), "Yesterday"},
        {{2024, 6, 15, 14, 30}, local(2024, 6, 13, 23, 59), "13 Jun"},
        {{2024, 6, 15, 14, 30}, local(2024, 3, 3, 9, 7), "3 Mar"},
        {{2024, 6, 15, 14, 30}, local(2023, 3, 3, 9, 7), "3 Mar 2023"},
    };
    for (const auto &c : cases) {
        setNow(c.now[0], c.now[1], c.now[2], c.now[3], c.now[4], 0);
        EXPECT_EQ(TimeUtil::formatChatListTimestamp(c.ms), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST_F(TimeUtilTest, ChatListShowsTheTimeOnlyForAStampBelowOneSecond) {
    TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
    // Ten hours after the epoch, so the stamp lies on the same day and would otherwise read as an
    // age in hours, as in the table above.
    TimeUtil::setClockForTesting([] { return int64_t(10) * 3600 * 1000; });
    TimeUtil::setUse24HourFormatForTesting(true);
    EXPECT_EQ(TimeUtil::formatChatListTimestamp(500), QStringLiteral("0:00"));
    TimeUtil::setUse24HourFormatForTesting(false);
    EXPECT_EQ(TimeUtil::formatChatListTimestamp(500), QStringLiteral("12:00AM"));
}

TEST(TimeUtil, DaysOrHours) {
    // Below 86400 seconds the result is in whole hours, from there on in whole days with the rest
    // dropped: 90000 seconds is 25 hours and gives "1 Day". Zero takes the plural.
    const std::pair<int64_t, const char *> cases[] = {
        {0, "0 Hours"}, {3600, "1 Hour"}, {86399, "23 Hours"}, {86400, "1 Day"}, {90000, "1 Day"}, {172800, "2 Days"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(TimeUtil::formatDaysOrHours(seconds), QLatin1String(text));
}

TEST(TimeUtil, Uptime) {
    // All four units appear even when zero, and just the day word changes for the singular. For
    // example, 86400 + 3600 + 60 + 1 splits into one of each.
    const std::pair<int64_t, const char *> cases[] = {
        {0, "0 days 0h 0m 0s"},
        {86400, "1 day 0h 0m 0s"},
        {86400 + 3600 + 60 + 1, "1 day 1h 1m 1s"},
        {2 * 86400 + 7 * 3600 + 33 * 60 + 20, "2 days 7h 33m 20s"},
        {59, "0 days 0h 0m 59s"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(TimeUtil::formatUptimeSeconds(seconds), QLatin1String(text));
}
