/*
 * Tests bounded numbers, which lie in 0 to bound - 1, and random byte arrays of a given or default
 * length.
 */
#include "utils/random_util.h"

#include <gtest/gtest.h>

#include <set>

TEST(RandomUtil, StaysBelowTheBoundAndCoversItsRange) {
    std::set<uint32_t> seen;
    // The chance of missing one of six values in 2000 draws is about 6 * (5/6)^2000, practically
    // zero, so full coverage can be demanded.
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = RandomUtil::randomNumber(6);
        ASSERT_LT(v, 6u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(RandomUtil::randomNumber(1), 0u);
    EXPECT_LT(RandomUtil::randomNumber(4294967295u), 4294967295u);
    EXPECT_THROW(RandomUtil::randomNumber(0), std::invalid_argument);
    EXPECT_EQ(RandomUtil::secureRandomBytes(16).size(), 16);
}

TEST(RandomUtil, RandomBytesAreSixteenFreshBytes) {
    std::set<QByteArray> seen;
    for (int i = 0; i < 50; ++i) {
        const QByteArray bytes = RandomUtil::randomBytes();
        ASSERT_EQ(bytes.size(), 16);
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 50u);
}
