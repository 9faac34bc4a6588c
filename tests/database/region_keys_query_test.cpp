/*
 * Checks the queries on region transport keys and on blocked channel senders, which share the
 * StoreQueryTest fixture. A region may be stored several times under one name, while a blocked
 * sender has a single row per channel and name that is updated in place. Apart from the check of
 * the name helper, the tests write and read through awaited calls on `db`. Where time matters they
 * move the fixture's `now` by hand, and watched lists are collected by a WatchRecorder.
 */
#include "store_query_fixture.h"

#include "database/rows/region_transport_key_x.h"
#include "database/rows/transport_key_util.h"

using testing_support::await;

using RegionKeysQueryTest = StoreQueryTest;

TEST_F(RegionKeysQueryTest, PlainInsertAddsEveryTimeAndTheConditionalOneOnce) {
    const QByteArray uk = TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#uk"));
    // This is the plain insert: the same name and key given twice make two rows with ids of their
    // own.
    const int64_t first = await(db->upsertRegionTransportKey(uk, QStringLiteral("#uk")));
    const int64_t second = await(db->upsertRegionTransportKey(uk, QStringLiteral("#uk")));
    EXPECT_NE(first, second);
    EXPECT_EQ(await(db->getRegionTransportKeys()).size(), 2);

    const QByteArray nz = TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#nz"));
    await(db->addRegionTransportKeyIfNotExists(nz, QStringLiteral("#nz")));
    await(db->addRegionTransportKeyIfNotExists(nz, QStringLiteral("#nz")));
    // The condition is on name and key together, so a known name with another key is added. Of the
    // three calls for #nz two add a row, which makes four rows with the two of #uk.
    await(db->addRegionTransportKeyIfNotExists(secretOf('\x01'), QStringLiteral("#nz")));
    QList<QPair<QString, QByteArray>> stored;
    for (const RegionTransportKey &region : await(db->getRegionTransportKeys()))
        stored.append({region.name, region.key});
    EXPECT_EQ(stored, (QList<QPair<QString, QByteArray>>{{QStringLiteral("#uk"), uk},
                                                         {QStringLiteral("#uk"), uk},
                                                         {QStringLiteral("#nz"), nz},
                                                         {QStringLiteral("#nz"), secretOf('\x01')}}));
}

TEST_F(RegionKeysQueryTest, NameStoredTwiceAnswersTheOldestRow) {
    const int64_t first = await(db->upsertRegionTransportKey(secretOf('\x01'), QStringLiteral("#uk")));
    await(db->upsertRegionTransportKey(secretOf('\x02'), QStringLiteral("#uk")));
    await(db->upsertRegionTransportKey(secretOf('\x01'), QStringLiteral("#uk")));
    // The first and third row are equal in name and key, so both lookups have to settle on the
    // lower id.
    EXPECT_EQ(await(db->getRegionTransportKeyByName(QStringLiteral("#uk")))->id, first);
    EXPECT_EQ(await(db->getRegionTransportKeyByNameAndKey(QStringLiteral("#uk"), secretOf('\x01')))->id, first);
    EXPECT_EQ(await(db->getRegionTransportKeyByNameAndKey(QStringLiteral("#uk"), secretOf('\x02')))->key,
              secretOf('\x02'));
    // Names are compared with regard to case, and a lookup without a match gives nullopt, not an
    // exception.
    EXPECT_EQ(await(db->getRegionTransportKeyByName(QStringLiteral("#UK"))), std::nullopt);
    EXPECT_EQ(await(db->getRegionTransportKeyByNameAndKey(QStringLiteral("#uk"), secretOf('\x03'))), std::nullopt);
}

TEST_F(RegionKeysQueryTest, DeletingARegionLeavesChannelScopes) {
    const QByteArray key = secretOf('\x0e');
    const int64_t id = await(db->upsertRegionTransportKey(key, QStringLiteral("#eu")));
    await(db->upsertChannel({.channelIdx = 0, .name = QStringLiteral("Public"), .secret = secretOf('\x09')}));
    // The scope is handed over as key and name, without the id of the region. That is why the
    // channel still has its scope name after the region is deleted.
    await(db->setChannelScope(secretOf('\x09'), key, QStringLiteral("#eu")));

    WatchRecorder<QList<RegionTransportKey>> regions(db->watchRegionTransportKeys());
    EXPECT_EQ(regions.waitFor(1).size(), 1);
    await(db->deleteRegionTransportKey(id));
    EXPECT_TRUE(regions.waitFor(2).isEmpty());
    // The row is already gone, so this changes nothing and the watch must stay at two results.
    await(db->deleteRegionTransportKey(id));
    EXPECT_EQ(regions.settledCount(), 2u);
    EXPECT_EQ(await(db->getChannel(0))->regionScopeName, QStringLiteral("#eu"));
}

TEST_F(RegionKeysQueryTest, NameWithoutHash) {
    // Only one leading # is cut off, so "##x" becomes "#x", and a name without one comes back
    // unchanged.
    const std::pair<const char *, const char *> cases[] = {{"#uk", "uk"}, {"uk", "uk"}, {"##x", "#x"}, {"", ""}};
    for (const auto &[name, shown] : cases) {
        EXPECT_EQ(RegionTransportKeyX::getNameWithoutHash({.name = QString::fromUtf8(name)}), QString::fromUtf8(shown))
            << name;
    }
}

using BlockedSendersQueryTest = StoreQueryTest;

TEST_F(BlockedSendersQueryTest, BlockCountAndBlockAgain) {
    const QByteArray channel = secretOf('\x01');
    await(db->blockChannelMessageSender(channel, QStringLiteral("Spammer")));
    const auto blocked = *await(db->getBlockedChannelMessageSender(channel, QStringLiteral("Spammer")));
    EXPECT_EQ(blocked.blockedMessagesCount, 0);
    // `now` counts milliseconds, while blockedAt holds whole seconds.
    EXPECT_EQ(blocked.blockedAt, now / 1000);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(await(db->incrementBlockedChannelMessagesCount(channel, QStringLiteral("Spammer"))), 1);
    EXPECT_EQ(await(db->getBlockedChannelMessageSender(channel, QStringLiteral("Spammer")))->blockedMessagesCount, 3);

    // 5,999 ms add 5 to blockedAt, because the division by 1000 cuts off the rest; rounding would
    // add 6. This needs a `now` that starts on a whole second: with a start 1 ms later the sum
    // would already reach 6.
    now += 5'999;
    // Blocking someone who is already blocked keeps the row and its id, but sets the count from 3
    // back to 0 and takes the new time.
    await(db->blockChannelMessageSender(channel, QStringLiteral("Spammer")));
    const auto again = *await(db->getBlockedChannelMessageSender(channel, QStringLiteral("Spammer")));
    EXPECT_EQ(again.id, blocked.id);
    EXPECT_EQ(again.blockedMessagesCount, 0);
    EXPECT_EQ(again.blockedAt, blocked.blockedAt + 5);

    await(db->unblockChannelMessageSender(channel, QStringLiteral("Spammer")));
    EXPECT_EQ(await(db->getBlockedChannelMessageSender(channel, QStringLiteral("Spammer"))), std::nullopt);
    await(db->blockChannelMessageSender(channel, QStringLiteral("Spammer")));
    // Unblocking deletes the row, so blocking again makes a new one, and its id must be higher
    // than the old even though no blocked sender was left in between.
    EXPECT_GT(await(db->getBlockedChannelMessageSender(channel, QStringLiteral("Spammer")))->id, blocked.id);
}

TEST_F(BlockedSendersQueryTest, BlocksArePerChannelAndExactName) {
    await(db->blockChannelMessageSender(secretOf('\x01'), QStringLiteral("Bob")));
    EXPECT_EQ(await(db->getBlockedChannelMessageSender(secretOf('\x02'), QStringLiteral("Bob"))), std::nullopt);
    EXPECT_EQ(await(db->getBlockedChannelMessageSender(secretOf('\x01'), QStringLiteral("bob"))), std::nullopt);
    // Bob is blocked in the other channel only, so no row matches and 0 comes back.
    EXPECT_EQ(await(db->incrementBlockedChannelMessagesCount(secretOf('\x02'), QStringLiteral("Bob"))), 0);
    // Must not touch the block in channel 1, which the last check looks up again.
    await(db->unblockChannelMessageSender(secretOf('\x02'), QStringLiteral("Bob")));
    EXPECT_TRUE(await(db->getBlockedChannelMessageSender(secretOf('\x01'), QStringLiteral("Bob"))));
}

TEST_F(BlockedSendersQueryTest, WatchListsTheChannelsBlockedSenders) {
    WatchRecorder<QList<BlockedChannelMessageSender>> blocked(db->watchBlockedChannelMessageSenders(secretOf('\x01')));
    EXPECT_TRUE(blocked.waitFor(1).isEmpty());
    await(db->blockChannelMessageSender(secretOf('\x01'), QStringLiteral("Bob")));
    await(db->blockChannelMessageSender(secretOf('\x02'), QStringLiteral("Eve")));
    await(db->incrementBlockedChannelMessagesCount(secretOf('\x01'), QStringLiteral("Bob")));
    // Waits for the count and not for a number of results, since the block and the increment may
    // arrive together or one after the other. Eve was blocked before the increment, so if the
    // watch let other channels through, she would be in this result and the size check would fail.
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return !blocked.values.back().isEmpty() && blocked.values.back()[0].blockedMessagesCount == 1; }));
    ASSERT_EQ(blocked.values.back().size(), 1);
    EXPECT_EQ(blocked.values.back()[0].senderName, QStringLiteral("Bob"));
}
