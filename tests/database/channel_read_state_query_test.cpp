#include "store_query_fixture.h"

#include "database/channel_message_history.h"
#include "database/database_test_seam.h"
#include "database/sql_session.h"
#include "utils/hex_util.h"

#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using testing_support::await;

namespace {
const QByteArray readerOwnKey(32, '\x7c');
} // namespace

class ChannelReadStateQueryTest : public StoreQueryTest {
protected:
    int64_t store(char secret, const QString &text = QStringLiteral("m")) {
        return await(db->insertOutgoingChannelMessage(secretOf(secret), readerOwnKey, 1, text));
    }
    static QString hex(char secret) { return HexUtil::bytesToHex(secretOf(secret)); }
};

TEST_F(ChannelReadStateQueryTest, UnreadCountsFollowMessagesAndReadMarks) {
    WatchRecorder<QHash<QString, int64_t>> unread(db->watchUnreadChannelMessageCounts());
    EXPECT_TRUE(unread.waitFor(1).isEmpty());

    store('a');
    store('a');
    store('b');
    ASSERT_TRUE(testing_support::runUntil([&] { return unread.values.back().size() == 2; }));
    EXPECT_EQ(unread.values.back(), (QHash<QString, int64_t>{{hex('a'), 2}, {hex('b'), 1}}));

    // The read mark is strict: a message of the same millisecond is read.
    size_t seen = unread.values.size();
    await(db->updateChannelMessagesReadState(secretOf('a')));
    EXPECT_EQ(unread.waitFor(seen + 1), (QHash<QString, int64_t>{{hex('b'), 1}}));
    store('a');
    EXPECT_EQ(unread.waitFor(seen + 2), (QHash<QString, int64_t>{{hex('b'), 1}}));

    now += 1;
    store('a');
    EXPECT_EQ(unread.waitFor(seen + 3), (QHash<QString, int64_t>{{hex('a'), 1}, {hex('b'), 1}}));
}

// Whether each channel has unread messages: the channels of the unread
// counts, each with 1, through messages and read marks.
TEST_F(ChannelReadStateQueryTest, ChannelsWithUnreadMessagesAreThoseOfTheCounts) {
    WatchRecorder<QHash<QString, int64_t>> counts(db->watchUnreadChannelMessageCounts());
    WatchRecorder<QHash<QString, int64_t>> channels(db->watch<QHash<QString, int64_t>>(
        ChannelMessageHistory::unreadChannelTables(), &ChannelMessageHistory::channelsWithUnreadMessages));
    struct Step {
        const char *name;
        std::function<void()> change;
        QHash<QString, int64_t> expected;
    };
    const std::vector<Step> steps = {
        {"none stored", [] {}, {}},
        {"never read",
         [&] {
             store('a');
             store('a');
             store('b');
         },
         {{hex('a'), 1}, {hex('b'), 1}}},
        {"marked read", [&] { await(db->updateChannelMessagesReadState(secretOf('a'))); }, {{hex('b'), 1}}},
        {"stored in the read millisecond", [&] { store('a'); }, {{hex('b'), 1}}},
        {"stored after the mark",
         [&] {
             now += 1;
             store('a');
         },
         {{hex('a'), 1}, {hex('b'), 1}}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        counts.settledCount();
        channels.settledCount();
        ASSERT_FALSE(channels.values.empty());
        EXPECT_EQ(channels.values.back(), step.expected);
        QHash<QString, int64_t> capped;
        for (auto it = counts.values.back().cbegin(); it != counts.values.back().cend(); ++it)
            capped.insert(it.key(), 1);
        EXPECT_EQ(capped, step.expected);
    }
}

TEST_F(ChannelReadStateQueryTest, ReadStateKeepsItsRowAndOutlivesTheHistory) {
    EXPECT_EQ(await(db->getChannelMessagesReadState(secretOf('a'))), std::nullopt);
    await(db->updateChannelMessagesReadState(secretOf('a')));
    const auto first = *await(db->getChannelMessagesReadState(secretOf('a')));
    EXPECT_EQ(first.lastReadTimestamp, now);
    now += 10;
    await(db->updateChannelMessagesReadState(secretOf('a')));
    const auto second = *await(db->getChannelMessagesReadState(secretOf('a')));
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.lastReadTimestamp, now);

    store('a');
    await(db->deleteChannelMessageHistory(secretOf('a')));
    EXPECT_TRUE(await(db->getChannelMessagesReadState(secretOf('a'))));
}

TEST_F(ChannelReadStateQueryTest, OldestUnreadMessage) {
    const int64_t read = store('a');
    now += 5;
    const int64_t firstUnread = store('a');
    now += 5;
    store('a');
    store('b');
    const auto oldest = await(db->getOldestUnreadChannelMessage(secretOf('a'), now - 10));
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->id, firstUnread);
    EXPECT_NE(oldest->id, read);
    EXPECT_EQ(await(db->getOldestUnreadChannelMessage(secretOf('a'), now)), std::nullopt);
}

TEST_F(ChannelReadStateQueryTest, LatestMessagePerChannelIsTheLastStored) {
    WatchRecorder<QHash<QString, ChannelMessage>> latest(db->watchLatestChannelMessages());
    EXPECT_TRUE(latest.waitFor(1).isEmpty());

    store('a', QStringLiteral("first"));
    now -= 1000; // a later row with an earlier time still counts as the latest
    const int64_t lastA = store('a', QStringLiteral("second"));
    const int64_t lastB = store('b', QStringLiteral("other"));
    ASSERT_TRUE(testing_support::runUntil([&] { return latest.values.back().size() == 2; }));
    EXPECT_EQ(latest.values.back()[hex('a')].id, lastA);
    EXPECT_EQ(latest.values.back()[hex('b')].id, lastB);

    // A repeat counter update re-emits both watches; the latest map carries it.
    WatchRecorder<QHash<QString, int64_t>> unread(db->watchUnreadChannelMessageCounts());
    const auto counts = unread.waitFor(1);
    const size_t latestSeen = latest.values.size();
    await(db->incrementChannelMessageRepeatsHeardCount(lastA));
    EXPECT_EQ(latest.waitFor(latestSeen + 1)[hex('a')].repeatsHeardCount, 1);
    EXPECT_EQ(unread.waitFor(2), counts);

    // Marking read changes only the read state: the latest map does not re-run.
    const size_t before = latest.settledCount();
    now += 2000;
    await(db->updateChannelMessagesReadState(secretOf('a')));
    EXPECT_EQ(unread.waitFor(3).value(hex('a')), 0);
    EXPECT_EQ(latest.settledCount(), before);

    await(db->deleteChannelMessageHistory(secretOf('a')));
    ASSERT_TRUE(testing_support::runUntil([&] { return latest.values.back().size() == 1; }));
    EXPECT_FALSE(latest.values.back().contains(hex('a')));
}

TEST_F(ChannelReadStateQueryTest, MessagesWithoutASecretAreLeftOut) {
    await(DatabaseTestSeam::customStatement(
        *db, QStringLiteral("INSERT INTO channel_messages (txt_type, sender_timestamp, text, timestamp) "
                            "VALUES (0, 1, 'legacy', 5)")));
    store('a');
    WatchRecorder<QHash<QString, int64_t>> unread(db->watchUnreadChannelMessageCounts());
    WatchRecorder<QHash<QString, ChannelMessage>> latest(db->watchLatestChannelMessages());
    EXPECT_EQ(unread.waitFor(1), (QHash<QString, int64_t>{{hex('a'), 1}}));
    EXPECT_EQ(latest.waitFor(1).keys(), QStringList{hex('a')});
}

// The unread counts are kept as running totals, and the latest message of
// each channel is read again only for the channels a write touched; after
// any mix of inserts, updates and deletes of messages and read marks, a
// rolled-back write and a write of another connection to the file, they
// must equal a plain count and a plain search of the latest messages.
TEST_F(ChannelReadStateQueryTest, UnreadCountsMatchAPlainCountAfterEveryKindOfWrite) {
    WatchRecorder<QHash<QString, int64_t>> unread(db->watchUnreadChannelMessageCounts());
    WatchRecorder<QHash<QString, ChannelMessage>> latest(db->watchLatestChannelMessages());
    const auto expectPlainCount = [&] {
        unread.settledCount();
        latest.settledCount();
        const SqlResult newest = await(DatabaseTestSeam::customSelect(
            *db,
            QStringLiteral(
                "SELECT channel_secret AS k, MAX(id) AS id, text FROM channel_messages WHERE channel_secret IS NOT "
                "NULL GROUP BY channel_secret")));
        QHash<QString, QString> expectedLatest, actualLatest;
        for (int i = 0; i < newest.size(); ++i)
            expectedLatest.insert(HexUtil::bytesToHex(std::get<QByteArray>(newest.value(i, QStringLiteral("k")))),
                                  QString::number(std::get<int64_t>(newest.value(i, QStringLiteral("id")))) +
                                      QStringLiteral(":") + std::get<QString>(newest.value(i, QStringLiteral("text"))));
        ASSERT_FALSE(latest.values.empty());
        for (auto message = latest.values.back().cbegin(); message != latest.values.back().cend(); ++message)
            actualLatest.insert(message.key(), QString::number(message->id) + QStringLiteral(":") + message->text_);
        EXPECT_EQ(actualLatest, expectedLatest);
        const SqlResult counts = await(DatabaseTestSeam::customSelect(
            *db,
            QStringLiteral(
                "SELECT m.channel_secret AS k, COUNT(*) AS n FROM channel_messages m LEFT OUTER JOIN "
                "channel_messages_read_state r ON r.channel_secret = m.channel_secret WHERE m.channel_secret IS NOT "
                "NULL AND m.timestamp > IFNULL(r.last_read_timestamp, 0) GROUP BY m.channel_secret")));
        QHash<QString, int64_t> expected;
        for (int i = 0; i < counts.size(); ++i)
            expected.insert(HexUtil::bytesToHex(std::get<QByteArray>(counts.value(i, QStringLiteral("k")))),
                            std::get<int64_t>(counts.value(i, QStringLiteral("n"))));
        ASSERT_FALSE(unread.values.empty());
        EXPECT_EQ(unread.values.back(), expected);
    };

    std::mt19937 random(11);
    // Three channels and, now and then, a message without a secret.
    const auto secret = [&]() -> SqlValue {
        const int pick = int(random() % 7);
        return pick == 6 ? SqlValue() : SqlValue(secretOf(char('a' + pick % 3)));
    };
    const auto time = [&] { return int64_t(random() % 50); };
    const auto insertMessage = [&](SqlSession &session) {
        session.write(
            QStringLiteral("INSERT INTO channel_messages (channel_secret, txt_type, sender_timestamp, text, timestamp) "
                           "VALUES (?, 0, 1, ?, ?)"),
            {secret(), QString::number(random() % 1000), time()});
    };
    // Each write picks a random message by its position among the rows.
    const QString someId = QStringLiteral("(SELECT id FROM channel_messages ORDER BY id LIMIT 1 OFFSET ?)");
    const auto somePosition = [&] { return int64_t(random() % 60); };
    const std::vector<std::function<void(SqlSession &)>> writes{
        insertMessage,
        [&](SqlSession &session) {
            session.write(QStringLiteral("UPDATE channel_messages SET channel_secret = ? WHERE id = ") + someId,
                          {secret(), somePosition()});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("UPDATE channel_messages SET timestamp = ? WHERE id = ") + someId,
                          {time(), somePosition()});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("UPDATE channel_messages SET text = 'edited' WHERE id = ") + someId,
                          {somePosition()});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral(
                              "UPDATE channel_messages SET repeats_heard_count = repeats_heard_count + 1 WHERE id = ") +
                              someId,
                          {somePosition()});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("DELETE FROM channel_messages WHERE id = ") + someId, {somePosition()});
        },
        [&](SqlSession &session) {
            session.write(
                QStringLiteral(
                    "INSERT INTO channel_messages_read_state (channel_secret, last_read_timestamp) VALUES (?, ?) "
                    "ON CONFLICT (channel_secret) DO UPDATE SET last_read_timestamp = "
                    "excluded.last_read_timestamp"),
                {secretOf(char('a' + random() % 3)), time()});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("DELETE FROM channel_messages_read_state WHERE channel_secret = ?"),
                          {secretOf(char('a' + random() % 3))});
        },
        // A message replaced under its id, and an ignored insert that fires nothing.
        [&](SqlSession &session) {
            session.write(
                QStringLiteral(
                    "INSERT OR REPLACE INTO channel_messages (id, channel_secret, txt_type, sender_timestamp, "
                    "text, timestamp) VALUES (") +
                    someId + QStringLiteral(", ?, 0, 1, 'r', ?)"),
                {somePosition(), secret(), time()});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral(
                              "INSERT OR IGNORE INTO channel_messages (id, channel_secret, txt_type, sender_timestamp, "
                              "text, timestamp) VALUES (") +
                              someId + QStringLiteral(", ?, 0, 1, 'i', 49)"),
                          {somePosition(), secretOf('a')});
        },
    };

    await(db->transaction([&](SqlSession &session) {
        for (int i = 0; i < 60; ++i)
            insertMessage(session);
    }));
    expectPlainCount();
    for (int round = 0; round < 40; ++round) {
        await(db->transaction([&](SqlSession &session) {
            for (int i = 0; i < 8; ++i)
                writes[random() % writes.size()](session);
        }));
        expectPlainCount();
        if (HasFailure()) FAIL() << "after round " << round;
    }

    EXPECT_ANY_THROW(await(db->transaction([&](SqlSession &session) -> int {
        for (int i = 0; i < 8; ++i)
            writes[random() % writes.size()](session);
        throw std::runtime_error("undone");
    })));
    store('b');
    expectPlainCount();

    {
        auto other = SqlSession::open(filePath(), std::chrono::seconds(5));
        other->write(
            QStringLiteral("INSERT INTO channel_messages (channel_secret, txt_type, sender_timestamp, text, timestamp) "
                           "VALUES (?, 0, 1, 'elsewhere', 49)"),
            {secretOf('c')});
    }
    store('a');
    expectPlainCount();

    await(db->deleteChannelMessageHistory(secretOf('a')));
    expectPlainCount();
}
