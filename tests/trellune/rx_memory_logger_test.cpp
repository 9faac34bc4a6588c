/*
 * Checks the in-memory log of received packets: its size limit, the time stamped on each entry,
 * which packets it takes and the signal it sends on a change. The log, the clock and the time zone
 * are reached through static calls and outlive a test, so each test starts from an empty log and
 * has to undo the clock or zone it sets.
 */
#include "trellune/rx_memory_logger.h"
#include "utils/time_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
LogRxDataPush push(const QByteArray &raw) { return LogRxDataPush{2.5, raw}; }

// Push and packet come from the same bytes, so an entry's two halves can be checked against each
// other.
void logPacket(const QByteArray &raw) { RxMemoryLogger::log(push(raw), Packet::fromBytes(raw)); }
} // namespace

class RxMemoryLoggerTest : public ::testing::Test {
protected:
    void SetUp() override { RxMemoryLogger::clear(); }
    void TearDown() override {
        RxMemoryLogger::clear();
        // Drops the test's clock, so a fixed time does not reach later tests.
        TimeUtil::setClockForTesting({});
    }
};

TEST_F(RxMemoryLoggerTest, KeepsTheNewest500WithTheirTimeAndPush) {
    TimeUtil::setClockForTesting([] { return int64_t(1700000000123); });
    // One more than the limit: payload "0000" is pushed out, leaving "0001" to "0500".
    for (int i = 0; i < 501; ++i) {
        logPacket(QByteArray::fromHex("0d00") + QByteArray::number(i).rightJustified(4, '0'));
    }
    const auto &entries = RxMemoryLogger::memoryLogs();
    ASSERT_EQ(entries.size(), 500);
    EXPECT_EQ(entries.first().packet.payload(), QByteArray("0001"));
    EXPECT_EQ(entries.last().packet.payload(), QByteArray("0500"));
    EXPECT_EQ(entries.last().push, push(QByteArray::fromHex("0d00") + "0500"));
    EXPECT_EQ(entries.last().loggedAt.toMSecsSinceEpoch(), 1700000000123);
    // Local: the system's offset at that time.
    EXPECT_EQ(entries.last().loggedAt.offsetFromUtc(),
              QDateTime::fromMSecsSinceEpoch(1700000000123).toLocalTime().offsetFromUtc());
}

// The time is local in the zone the time line keeps, and follows a change of it.
TEST_F(RxMemoryLoggerTest, LogsTheLocalTimeOfTheZoneInUse) {
    TimeUtil::setClockForTesting([] { return int64_t(1700000000123); }); // 22:13:20 UTC
    for (const int offsetHours : {3, -4}) {
        TimeUtil::setTimeZoneForTesting(QTimeZone(offsetHours * 3600));
        logPacket(QByteArray::fromHex("0d00aabb"));
        const QDateTime loggedAt = RxMemoryLogger::memoryLogs().last().loggedAt;
        EXPECT_EQ(loggedAt.toMSecsSinceEpoch(), 1700000000123);
        // At +3 hours 22 becomes 25, which wraps to 1 on the next day; at -4 it is 18. The instant
        // itself stays the same.
        EXPECT_EQ(loggedAt.time().hour(), (22 + offsetHours) % 24);
        EXPECT_EQ(loggedAt.offsetFromUtc(), offsetHours * 3600);
    }
    // TearDown does not reset the zone. The loop uses EXPECT, which does not return on failure, so
    // this line is still reached.
    TimeUtil::setTimeZoneForTesting(std::nullopt);
}

TEST_F(RxMemoryLoggerTest, SkipsPacketsWithAVersionBitAndEmitsEachChange) {
    QSignalSpy spy(RxMemoryLogger::logStream(), &RxMemoryLogger::logsChanged);
    // The top two header bits decide: 0x0d with 0x40, 0x80 or both added is skipped. 3d00 shows
    // that an empty payload does not keep a packet out.
    const std::pair<const char *, bool> cases[] = {{"0d00aabbccdd", true},
                                                   {"4d00aabbccdd", false},
                                                   {"8d00aabbccdd", false},
                                                   {"cd00aabbccdd", false},
                                                   {"3d00", true}};
    for (const auto &[raw, logged] : cases) {
        const auto before = RxMemoryLogger::memoryLogs().size();
        logPacket(QByteArray::fromHex(raw));
        EXPECT_EQ(RxMemoryLogger::memoryLogs().size(), before + (logged ? 1 : 0)) << raw;
    }
    // Two packets were logged, so two signals: a skipped packet sends none. The signal carries the
    // whole list, not just the new entry.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.last().first().value<QList<RxLogEntry>>().size(), 2);

    RxMemoryLogger::clear();
    ASSERT_EQ(spy.size(), 3);
    EXPECT_TRUE(spy.last().first().value<QList<RxLogEntry>>().isEmpty());
    EXPECT_TRUE(RxMemoryLogger::memoryLogs().isEmpty());
}
