/*
 * Checks which time a neighbour entry reports, with the clock replaced by a fixture member that
 * the test moves forward.
 */
#include "objects/neighbour_info.h"
#include "utils/time_util.h"

#include <gtest/gtest.h>

namespace {
class NeighbourInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The function reads this fixture's member, so TearDown must replace it before the fixture
        // is destroyed.
        TimeUtil::setClockForTesting([this] { return nowMilliseconds; });
    }
    void TearDown() override { TimeUtil::setClockForTesting({}); }
    int64_t nowMilliseconds = 1700000000500;
};
} // namespace

TEST_F(NeighbourInfoTest, AdvertTimestampComesFromTheAdvertElseFromWhenHeard) {
    NeighbourInfo heard{QByteArray::fromHex("a1b2c3d4"), std::nullopt, 60, -6.0};
    // 1700000000500 ms is cut to 1700000000 s before the 60 s are subtracted.
    EXPECT_EQ(heard.getAdvertTimestampSeconds(), 1700000000 - 60);
    // Read again at each use: the entry ages.
    nowMilliseconds += 10000;
    EXPECT_EQ(heard.getAdvertTimestampSeconds(), 1700000010 - 60);

    const NeighbourInfo advertised{QByteArray::fromHex("a1b2c3d4"), 1690000000, 60, 0};
    EXPECT_EQ(advertised.getAdvertTimestampSeconds(), 1690000000);
    // With neither time known the result is 0.
    EXPECT_EQ((NeighbourInfo{QByteArray(), std::nullopt, std::nullopt, 0}).getAdvertTimestampSeconds(), 0);
}
