/*
 * Pins the code tables and fixed settings in Constants to their expected values. That codes are
 * distinct is checked by static_assert, so a breach stops the build, while sizes, ranges and
 * single values are checked when the tests run. Adding a code means changing the figures here as
 * well.
 */
#include "constants.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <vector>

// The check behind every code table.
static_assert(Constants::codesAreDistinct(std::array{1, 2, 3}));
static_assert(Constants::codesAreDistinct(std::array<int, 0>{}));
static_assert(!Constants::codesAreDistinct(std::array{5, 1, 5}));
// Each list is distinct by itself; the 7 in both is found only once they are joined.
static_assert(!Constants::codesAreDistinct(Constants::joinCodes(std::array{0, 7}, std::array{128, 7})));

// Table fields are constant expressions: the dispatcher switches on them.
static_assert(Constants::responseCodes.contactMsgRecvV3 == 16 && Constants::pushCodes.newAdvert == 138);

TEST(Constants, CodeTablesHoldEveryCode) {
    EXPECT_EQ(Constants::commandCodesValues.size(), 52u);
    EXPECT_EQ(Constants::responseCodesValues.size(), 30u);
    EXPECT_EQ(Constants::pushCodesValues.size(), 15u);
    // Responses are 0 to 29, every one used; pushes 128 to 144 but for 132 and 134.
    for (int code = 0; code < 30; ++code)
        EXPECT_EQ(Constants::responseCodesValues[code], code);
    std::vector<int> pushes(Constants::pushCodesValues.begin(), Constants::pushCodesValues.end());
    // From 128 to 144 there are 17 numbers. Without 132 and 134 that leaves 15, the table's size,
    // so distinct codes within these bounds must use all the others.
    EXPECT_EQ(std::count(pushes.begin(), pushes.end(), 132) + std::count(pushes.begin(), pushes.end(), 134), 0);
    EXPECT_EQ(*std::min_element(pushes.begin(), pushes.end()), 128);
    EXPECT_EQ(*std::max_element(pushes.begin(), pushes.end()), 144);
}

TEST(Constants, BothFormsOfTheMessageResponsesAreKept) {
    EXPECT_EQ(Constants::responseCodes.contactMsgRecv, 7);
    EXPECT_EQ(Constants::responseCodes.contactMsgRecvV3, 16);
    EXPECT_EQ(Constants::responseCodes.channelMsgRecv, 8);
    EXPECT_EQ(Constants::responseCodes.channelMsgRecvV3, 17);
}

TEST(Constants, PublicChannelSecretIsTheDecodedSixteenBytes) {
    const QByteArray &secret = Constants::publicChannelSecret();
    EXPECT_EQ(secret.size(), 16);
    EXPECT_EQ(secret.toBase64(), QByteArray("Wq5oCo8lSm3oOi1xBc9oEm=="));
    // The same address means that each call returns the same object, not a newly decoded one.
    EXPECT_EQ(&secret, &Constants::publicChannelSecret());
}

TEST(Constants, BandwidthsKeepTheirOfferedOrder) {
    const auto &bandwidths = Constants::loraSettings.bandwidths;
    EXPECT_EQ(bandwidths.size(), 14u);
    EXPECT_EQ(bandwidths[9], 500.0);
    EXPECT_EQ(bandwidths[10], 203.125);
    EXPECT_EQ(bandwidths[13], 1625.0);
    // After 500.0 at position 9 the list drops to 203.125, so sorting it would move entries to
    // other positions.
    EXPECT_FALSE(std::is_sorted(bandwidths.begin(), bandwidths.end()));
}

TEST(Constants, DeveloperPasswordHashIsABcryptCost12Hash) {
    const QString hash = QString::fromLatin1(Constants::developerMode.passwordHash);
    EXPECT_EQ(hash.size(), 60);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$2a$12$")));
}
