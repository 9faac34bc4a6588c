/*
 * Checks the log kept in memory: its limit of 1000 lines, the signal sent on each change and the
 * time stamp before each line. The log is shared by the whole process, so the tests that count
 * lines clear it first. One test writes through AppLogger, whose lines end up in the same list.
 */
#include "utils/app_logger.h"
#include "utils/memory_logger.h"
#include "utils/time_util.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

TEST(MemoryLogger, KeepsTheLastThousandTimeStampedLines) {
    MemoryLogger::clear();
    for (int i = 0; i < 1001; ++i)
        AppLogger::logDebug(QStringLiteral("[Test] line %1").arg(i));
    const auto &lines = MemoryLogger::memoryLogs();
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] [Test] line 1")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("] [Test] line 1000")));
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] \\[Test\\]"));
    EXPECT_TRUE(stamp.match(lines.last()).hasMatch()) << lines.last().toStdString();
}

TEST(MemoryLogger, EveryChangeEmitsTheWholeListAndClearEmitsEmpty) {
    MemoryLogger::clear();
    QSignalSpy spy(MemoryLogger::logStream(), &MemoryLogger::logsChanged);
    MemoryLogger::log(QStringLiteral("one"));
    MemoryLogger::log(QStringLiteral("two"));
    MemoryLogger::clear();
    ASSERT_EQ(spy.size(), 3);
    // The signal's argument is the full list at that moment, so the second emission carries both
    // lines.
    EXPECT_EQ(spy.at(1).at(0).toStringList().size(), 2);
    EXPECT_TRUE(spy.at(2).at(0).toStringList().isEmpty());
}

// A line's time is the program's clock in the local zone the time line keeps,
// and follows a change of that zone by the next second.
TEST(MemoryLogger, StampsTheLocalTimeOfTheZoneInUse) {
    int64_t now = 1700000000999; // 22:13:20.999 UTC
    TimeUtil::setClockForTesting([&now] { return now; });
    const struct {
        int offsetSeconds;
        const char *stamp;
    } zones[] = {{0, "[22:13:20] "}, {2 * 3600, "[00:13:21] "}, {-(5 * 3600 + 1800), "[16:43:22] "}};
    // The clock moves on one second per zone and milliseconds are cut: 22:13:21.999 UTC plus two
    // hours is 00:13:21, and 22:13:22.999 less five and a half hours is 16:43:22.
    for (const auto &zone : zones) {
        TimeUtil::setTimeZoneForTesting(QTimeZone(zone.offsetSeconds));
        MemoryLogger::log(QStringLiteral("line"));
        EXPECT_EQ(MemoryLogger::memoryLogs().last(), QString::fromLatin1(zone.stamp) + QStringLiteral("line"));
        now += 1000;
    }
    // Clock and zone apply to the whole process, and the clock refers to this test's local
    // variable, so both are put back before it goes out of scope.
    TimeUtil::setTimeZoneForTesting(std::nullopt);
    TimeUtil::setClockForTesting({});
}
