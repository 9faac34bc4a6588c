#include "store_query_fixture.h"

#include "database/rows/channel_util.h"
#include "packets/channel_info_response.h"
#include "utils/hex_util.h"

using testing_support::await;

namespace {
ChannelInfoResponse slot(int index, const QString &name, const QByteArray &secret) {
    return {.channelIdx = uint8_t(index), .name = name, .secret = secret};
}

// A channel whose application columns all differ from their defaults.
QCoro::Task<void> customise(Database *db, const QByteArray &secret) {
    const Channel channel = *co_await db->getChannelBySecret(secret);
    co_await db->updateChannelNotifications(secret, false, true);
    co_await db->saveChannelDraftMessageText(secret, QStringLiteral("draft"));
    co_await db->setChannelScope(secret, QByteArray(16, '\xab'), QStringLiteral("#uk"));
    co_await db->updateChannelMessageRetention(channel.id, 3600);
    co_await db->updateChannelLastMessageSentOrReceivedAt(secret);
}
} // namespace

using ChannelsQueryTest = StoreQueryTest;

TEST_F(ChannelsQueryTest, NewSlotTakesTheDefaultsAndSyncsKeepTheApplicationColumns) {
    await(db->upsertChannel(slot(1, QStringLiteral("General"), secretOf('\x01'))));
    const Channel fresh = *await(db->getChannel(1));
    EXPECT_EQ(fresh.name, QStringLiteral("General"));
    EXPECT_EQ(fresh.secret, secretOf('\x01'));
    EXPECT_TRUE(fresh.isNewMessageNotificationEnabled);
    EXPECT_TRUE(fresh.isSelfMentionNotificationEnabled);
    EXPECT_FALSE(fresh.sendUnscoped);
    EXPECT_EQ(fresh.lastMessageSentOrReceivedAt, std::nullopt);
    EXPECT_EQ(fresh.draftMessageText, std::nullopt);
    EXPECT_EQ(fresh.regionScopeName, std::nullopt);
    EXPECT_EQ(fresh.regionScopeKey, std::nullopt);
    EXPECT_EQ(fresh.messageRetentionDurationSeconds, std::nullopt);

    await(customise(db, secretOf('\x01')));
    const Channel customised = *await(db->getChannel(1));
    await(db->upsertChannel(slot(1, QStringLiteral("Renamed"), secretOf('\x02'))));
    Channel expected = customised;
    expected.name = QStringLiteral("Renamed");
    expected.secret = secretOf('\x02');
    EXPECT_EQ(*await(db->getChannel(1)), expected);
    EXPECT_EQ(customised.regionScopeKey, QStringLiteral("abababababababababababababababab"));
    EXPECT_EQ(customised.lastMessageSentOrReceivedAt, now);
}

TEST_F(ChannelsQueryTest, UnusedSlotKeepsItsSettingsForTheNextChannel) {
    await(db->upsertChannel(slot(2, QStringLiteral("Private"), secretOf('\x07'))));
    await(customise(db, secretOf('\x07')));
    const Channel before = *await(db->getChannel(2));

    EXPECT_EQ(await(db->setChannelUnusedByIdx(2)), 1);
    Channel unused = *await(db->getChannel(2));
    EXPECT_TRUE(ChannelUtil::isUnusedDatabaseChannel(unused));
    unused.name = before.name;
    unused.secret = before.secret;
    EXPECT_EQ(unused, before);

    await(db->upsertChannel(slot(2, QStringLiteral("#new"), secretOf('\x08'))));
    const Channel reused = *await(db->getChannel(2));
    EXPECT_EQ(reused.draftMessageText, QStringLiteral("draft"));
    EXPECT_FALSE(reused.isNewMessageNotificationEnabled);

    // A slot without a row: nothing changes.
    EXPECT_EQ(await(db->setChannelUnusedByIdx(9)), 0);
    await(db->deleteChannelByIdx(9));
    EXPECT_EQ(await(db->getChannels()).size(), 1);
    await(db->deleteChannelByIdx(2));
    EXPECT_EQ(await(db->getChannel(2)), std::nullopt);
}

TEST_F(ChannelsQueryTest, ListsAndLookups) {
    for (int index : {3, 0, 2})
        await(db->upsertChannel(slot(index, QString::number(index), secretOf(char('a' + index)))));
    QList<int64_t> order;
    for (const Channel &channel : await(db->getChannels()))
        order.append(channel.channelIdx);
    EXPECT_EQ(order, (QList<int64_t>{0, 2, 3}));

    EXPECT_EQ(await(db->getChannelsNotInList({})).size(), 3);
    const auto notListed = await(db->getChannelsNotInList({0, 3, 7}));
    ASSERT_EQ(notListed.size(), 1);
    EXPECT_EQ(notListed[0].channelIdx, 2);

    const Channel two = *await(db->getChannel(2));
    EXPECT_EQ(await(db->getChannelById(two.id)), two);
    EXPECT_EQ(await(db->getChannelBySecret(secretOf('c'))), two);
    EXPECT_EQ(await(db->getChannelById(999)), std::nullopt);
    EXPECT_EQ(await(db->getChannelBySecret(secretOf('z'))), std::nullopt);
}

TEST_F(ChannelsQueryTest, SecretInTwoSlotsAnswersTheLowestSlotAndRenamesBoth) {
    await(db->upsertChannel(slot(5, QStringLiteral("Twin B"), secretOf('\x05'))));
    await(db->upsertChannel(slot(4, QStringLiteral("Twin A"), secretOf('\x05'))));
    EXPECT_EQ(await(db->getChannelBySecret(secretOf('\x05')))->channelIdx, 4);

    EXPECT_EQ(await(db->renameChannel(secretOf('\x05'), QStringLiteral("Twin"))), 2);
    for (const Channel &channel : await(db->getChannels()))
        EXPECT_EQ(channel.name, QStringLiteral("Twin"));
}

TEST_F(ChannelsQueryTest, HashtagChannelNeedsTheExactNameAndItsKey) {
    const QByteArray testKey = HexUtil::hexToUint8List(QStringLiteral("9cd8fcf22a47333b591d96a2b848b73f"));
    await(db->upsertChannel(slot(3, QStringLiteral("#Test"), testKey)));
    await(db->upsertChannel(slot(4, QStringLiteral("#test"), secretOf('\x01'))));
    EXPECT_EQ(await(db->getHashtagChannel(QStringLiteral("#test"))), std::nullopt);

    await(db->upsertChannel(slot(6, QStringLiteral("#test"), testKey)));
    await(db->upsertChannel(slot(5, QStringLiteral("#test"), testKey)));
    const auto found = await(db->getHashtagChannel(QStringLiteral("#test")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->channelIdx, 5);
}

TEST_F(ChannelsQueryTest, ScopeStates) {
    await(db->upsertChannel(slot(0, QStringLiteral("Public"), secretOf('\x09'))));
    const QByteArray secret = secretOf('\x09');

    await(db->setChannelScope(secret, HexUtil::hexToUint8List(QStringLiteral("00ff10")), QStringLiteral("#nz")));
    Channel channel = *await(db->getChannel(0));
    EXPECT_EQ(channel.regionScopeName, QStringLiteral("#nz"));
    EXPECT_EQ(channel.regionScopeKey, QStringLiteral("00ff10"));
    EXPECT_FALSE(channel.sendUnscoped);

    await(db->clearChannelScope(secret, true));
    channel = *await(db->getChannel(0));
    EXPECT_EQ(channel.regionScopeName, std::nullopt);
    EXPECT_EQ(channel.regionScopeKey, std::nullopt);
    EXPECT_TRUE(channel.sendUnscoped);

    await(db->setChannelScope(secret, secretOf('\x01'), QStringLiteral("#au")));
    EXPECT_FALSE(await(db->getChannel(0))->sendUnscoped);
    await(db->clearChannelScope(secret, false));
    channel = *await(db->getChannel(0));
    EXPECT_EQ(channel.regionScopeName, std::nullopt);
    EXPECT_FALSE(channel.sendUnscoped);
}

TEST_F(ChannelsQueryTest, DraftsRetentionAndNotifications) {
    await(db->upsertChannel(slot(0, QStringLiteral("A"), secretOf('a'))));
    await(db->upsertChannel(slot(1, QStringLiteral(""), secretOf('\0'))));
    await(db->saveChannelDraftMessageText(secretOf('a'), QStringLiteral("hello")));
    await(db->saveChannelDraftMessageText(secretOf('\0'), QStringLiteral("in a free slot")));
    EXPECT_EQ(await(db->clearAllChannelDraftMessages()), 2);
    for (const Channel &channel : await(db->getChannels()))
        EXPECT_EQ(channel.draftMessageText, std::nullopt);

    const int64_t id = await(db->getChannel(0))->id;
    await(db->updateChannelMessageRetention(id, 86400));
    EXPECT_EQ(await(db->getChannel(0))->messageRetentionDurationSeconds, 86400);
    await(db->updateChannelMessageRetention(id, std::nullopt));
    EXPECT_EQ(await(db->getChannel(0))->messageRetentionDurationSeconds, std::nullopt);

    EXPECT_EQ(await(db->updateChannelNotifications(secretOf('a'), false, false)), 1);
    const Channel channel = *await(db->getChannel(0));
    EXPECT_FALSE(channel.isNewMessageNotificationEnabled);
    EXPECT_FALSE(channel.isSelfMentionNotificationEnabled);
    EXPECT_EQ(await(db->updateChannelNotifications(secretOf('q'), true, true)), 0);
}

TEST_F(ChannelsQueryTest, WatchesFollowWritesToChannels) {
    WatchRecorder<QList<Channel>> all(db->watchChannels());
    WatchRecorder<std::optional<Channel>> one(db->watchChannel(1));
    EXPECT_TRUE(all.waitFor(1).isEmpty());
    EXPECT_EQ(one.waitFor(1), std::nullopt);

    await(db->upsertChannel(slot(1, QStringLiteral("General"), secretOf('\x01'))));
    EXPECT_EQ(all.waitFor(2).size(), 1);
    EXPECT_EQ(one.waitFor(2)->name, QStringLiteral("General"));

    await(db->upsertChannel(slot(0, QStringLiteral(""), secretOf('\0'))));
    EXPECT_EQ(all.waitFor(3).size(), 2); // free slots are listed too

    // An update that matches no row emits nothing.
    await(db->renameChannel(secretOf('\x55'), QStringLiteral("nobody")));
    EXPECT_EQ(all.settledCount(), 3u);
}

TEST_F(ChannelsQueryTest, SyncUpsertsCommitTogether) {
    WatchRecorder<QList<Channel>> all(db->watchChannels());
    all.waitFor(1);
    EXPECT_THROW(await(db->transaction([](SqlSession &session) {
                     Database::upsertChannel(session, slot(0, QStringLiteral("A"), secretOf('a')));
                     Database::upsertChannel(session, slot(1, QStringLiteral("B"), secretOf('b')));
                     throw DatabaseException(QStringLiteral("sync interrupted"));
                 })),
                 DatabaseException);
    EXPECT_TRUE(await(db->getChannels()).isEmpty());

    await(db->transaction([](SqlSession &session) {
        for (int index = 0; index < 3; ++index)
            Database::upsertChannel(session, slot(index, QString::number(index), secretOf(char('a' + index))));
    }));
    EXPECT_EQ(all.waitFor(2).size(), 3);
    EXPECT_EQ(all.settledCount(), 2u);
}
