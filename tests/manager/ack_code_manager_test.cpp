/*
 * Checks the store that remembers which ack code belongs to which contact message. The store is
 * reached through static calls and outlives a test, so the fixture empties it before and after
 * each one.
 */
#include "manager/ack_code_manager.h"

#include <gtest/gtest.h>

class AckCodeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { AckCodeManager::clearForTesting(); }
    void TearDown() override { AckCodeManager::clearForTesting(); }
};

TEST_F(AckCodeManagerTest, NewestEntryWithTheCodeIsTakenOutOnce) {
    AckCodeManager::rememberContactMessageAckCode(1, 0xaa);
    AckCodeManager::rememberContactMessageAckCode(2, 0xaa);
    AckCodeManager::rememberContactMessageAckCode(1, 0xbb); // a resend of message 1
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(0xaa), 2);
    // Each lookup removes the entry it returns, so the same code then yields the older message 1
    // and after that nothing.
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(0xaa), 1);
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(0xaa), std::nullopt);
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(0xbb), 1);
}

TEST_F(AckCodeManagerTest, KeepsTheLastFiftyAttempts) {
    // Codes 1000 to 1050 go in for ids 0 to 50. The 51st entry pushes out the oldest, so 1000 is
    // gone and 1001 still gives 1.
    for (int i = 0; i < 51; ++i)
        AckCodeManager::rememberContactMessageAckCode(i, uint32_t(1000 + i));
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(1000), std::nullopt);
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(1001), 1);
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(1050), 50);
}
