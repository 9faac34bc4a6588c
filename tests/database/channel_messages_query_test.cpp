/*
 * Runs the channel message queries against a database: storing and finding messages, transport
 * codes, retention, deleting a history, sender names, and the repeats heard of a sent message.
 * Messages belong to a channel by its secret, not by its index. The fixture's clock, "now", counts
 * milliseconds and moves only when a test changes it, so stored times can be predicted exactly.
 * Watches are followed by a recorder, and waitFor(n) waits for the nth list, which ties each
 * change to the list it causes.
 */
#include "store_query_fixture.h"

#include "database/channel_message_history.h"
#include "packets/channel_message_recv_response.h"

#include <QSet>

#include <limits>
#include <optional>
#include <vector>

using testing_support::await;

namespace {
const QByteArray ownKey(32, '\x7c');
// The same 32 bytes as ownKey in hexadecimal, the form in which a message's sender is stored.
// Change both together.
const QString ownKeyHex = QStringLiteral("7c").repeated(32);

Channel channelWithSecret(const QByteArray &secret) { return Channel{.secret = secret}; }

// The channel index is always 0, also for messages filed under another secret. Passing {} as the
// last argument gives a message without a signal-to-noise ratio.
ChannelMessageRecvResponse received(const QString &text, uint32_t senderTimestamp = 1000,
                                    std::optional<double> snr = 6.25) {
    return {
        .channelIdx = 0, .pathLen = 0x42, .txtType = 0, .senderTimestamp = senderTimestamp, .text = text, .snr = snr};
}
} // namespace

using ChannelMessagesQueryTest = StoreQueryTest;

TEST_F(ChannelMessagesQueryTest, OwnAndReceivedMessagesAreStoredAsTheyCame) {
    const QByteArray secret = secretOf('\x01');
    const int64_t in =
        await(db->insertIncomingChannelMessage(channelWithSecret(secret), received(QStringLiteral("Alice: a: b"))));
    // Moves the clock by one millisecond, so the first message is older than the next two, which
    // share a timestamp.
    now += 1;
    const int64_t out = await(db->insertOutgoingChannelMessage(secret, ownKey, 1001, QStringLiteral("a: b")));
    const int64_t noSnr =
        await(db->insertIncomingChannelMessage(channelWithSecret(secret), received(QStringLiteral("Bob: x"), 7, {})));

    WatchRecorder<QList<ChannelMessage>> messages(db->watchChannelMessages(secret));
    const auto &rows = messages.waitFor(1);
    ASSERT_EQ(rows.size(), 3);
    // This message and the own one have the same timestamp, so the one inserted later comes first.
    EXPECT_EQ(rows[0].id, noSnr); // newest first
    EXPECT_EQ(rows[0].snr, std::nullopt);

    const ChannelMessage &own = rows[1];
    EXPECT_EQ(own.id, out);
    // An own message is recognized by its sender key. Path length and signal stay empty, as it was
    // not received over the radio.
    EXPECT_EQ(own.from, ownKeyHex);
    EXPECT_EQ(own.text_, QStringLiteral("a: b"));
    EXPECT_EQ(own.txtType, 0);
    EXPECT_EQ(own.senderTimestamp, 1001);
    EXPECT_EQ(own.timestamp, now);
    EXPECT_EQ(own.pathLen, std::nullopt);
    EXPECT_EQ(own.snr, std::nullopt);
    EXPECT_EQ(own.repeatsHeardCount, 0);
    EXPECT_EQ(own.regionScopeName, std::nullopt);
    EXPECT_EQ(own.regionScopeKey, std::nullopt);
    EXPECT_EQ(own.transportCode1, std::nullopt);

    const ChannelMessage &theirs = rows[2];
    EXPECT_EQ(theirs.id, in);
    EXPECT_EQ(theirs.channelSecret, secret);
    // A received message has no sender key. The name remains part of the text, which is stored
    // whole, even with a second ": " in it.
    EXPECT_EQ(theirs.from, std::nullopt);
    EXPECT_EQ(theirs.text_, QStringLiteral("Alice: a: b"));
    EXPECT_EQ(theirs.pathLen, 0x42);
    EXPECT_EQ(theirs.snr, 6.25);
    EXPECT_EQ(theirs.timestamp, now - 1);
}

TEST_F(ChannelMessagesQueryTest, LookupsTellOwnFromReceivedMessages) {
    const QByteArray secret = secretOf('\x01');
    const int64_t own1 = await(db->insertOutgoingChannelMessage(secret, ownKey, 50, QStringLiteral("hi")));
    const int64_t in1 =
        await(db->insertIncomingChannelMessage(channelWithSecret(secret), received(QStringLiteral("hi"), 50)));
    const int64_t in2 =
        await(db->insertIncomingChannelMessage(channelWithSecret(secret), received(QStringLiteral("hi"), 50)));

    EXPECT_EQ(await(db->getChannelMessageByParams(secret, ownKey, 50, QStringLiteral("hi"), 0))->id, own1);
    // Of two equal received messages this lookup returns the later one, whereas the lookup for own
    // messages returns the first. Neither mixes up own and received rows, although second, type
    // and text are the same.
    EXPECT_EQ(await(db->getInboundChannelMessageByParams(secret, ownKey, 50, QStringLiteral("hi"), 0))->id, in2);
    EXPECT_NE(in1, in2);

    // Any difference in secret, second, type or text is another message.
    EXPECT_EQ(await(db->getChannelMessageByParams(secretOf('\x02'), ownKey, 50, QStringLiteral("hi"), 0)),
              std::nullopt);
    EXPECT_EQ(await(db->getChannelMessageByParams(secret, ownKey, 51, QStringLiteral("hi"), 0)), std::nullopt);
    EXPECT_EQ(await(db->getChannelMessageByParams(secret, ownKey, 50, QStringLiteral("hi"), 1)), std::nullopt);
    EXPECT_EQ(await(db->getChannelMessageByParams(secret, ownKey, 50, QStringLiteral("Hi"), 0)), std::nullopt);
    EXPECT_EQ(await(db->getChannelMessageByParams(secret, QByteArray(32, '\x01'), 50, QStringLiteral("hi"), 0)),
              std::nullopt);

    // The same text sent twice in one second: the first row answers instead of an error.
    await(db->insertOutgoingChannelMessage(secret, ownKey, 50, QStringLiteral("hi")));
    EXPECT_EQ(await(db->getChannelMessageByParams(secret, ownKey, 50, QStringLiteral("hi"), 0))->id, own1);
}

TEST_F(ChannelMessagesQueryTest, TransportCodesAndTheirRegion) {
    const int64_t id =
        await(db->insertIncomingChannelMessage(channelWithSecret(secretOf('\x01')), received(QStringLiteral("x"))));
    // The result is the number of rows changed: 1 here, and 0 below for an id that does not exist.
    EXPECT_EQ(await(db->setChannelMessageTransportCodes(id, QStringLiteral("#uk,#eu"), 17, 65534)), 1);
    auto row = await(db->getOldestUnreadChannelMessage(secretOf('\x01'), 0));
    EXPECT_EQ(row->regionScopeName, QStringLiteral("#uk,#eu"));
    EXPECT_EQ(row->transportCode1, 17);
    EXPECT_EQ(row->transportCode2, 65534);

    // Empty values overwrite what was stored; they do not mean "leave as it is". The text of the
    // message is untouched.
    await(db->setChannelMessageTransportCodes(id, std::nullopt, 1, std::nullopt));
    row = await(db->getOldestUnreadChannelMessage(secretOf('\x01'), 0));
    EXPECT_EQ(row->regionScopeName, std::nullopt);
    EXPECT_EQ(row->transportCode1, 1);
    EXPECT_EQ(row->transportCode2, std::nullopt);
    EXPECT_EQ(row->text_, QStringLiteral("x"));
    EXPECT_EQ(await(db->setChannelMessageTransportCodes(999, std::nullopt, 1, 2)), 0);
}

TEST_F(ChannelMessagesQueryTest, RetentionCutOffIsStrict) {
    const QByteArray secret = secretOf('\x01');
    const int64_t start = now;
    const int64_t tooOld = await(db->insertOutgoingChannelMessage(secret, ownKey, 1, QStringLiteral("old")));
    now += 1;
    const int64_t edge = await(db->insertOutgoingChannelMessage(secret, ownKey, 2, QStringLiteral("edge")));
    const int64_t other =
        await(db->insertOutgoingChannelMessage(secretOf('\x02'), ownKey, 1, QStringLiteral("other channel")));
    // With a retention of 3,600,000 ms the cut-off falls on start + 1. The message stored at start
    // is older and goes; the one stored at start + 1 lies exactly on the cut-off and stays.
    now = start + 3'600'000 + 1;

    await(db->deleteMessagesOlderThanChannelMessageRetentionDuration(3600, secret));
    QList<int64_t> left;
    for (int64_t id : {tooOld, edge, other}) {
        // Looks the row up by its id alone, so the check does not depend on the channel queries.
        const bool kept = await(db->run([id](SqlSession &s) {
            return !selectRows<ChannelMessage>(s, QStringLiteral("WHERE \"id\" = ?"), {id}).isEmpty();
        }));
        if (kept) left.append(id);
    }
    EXPECT_EQ(left, (QList<int64_t>{edge, other}));
}

// A retention of zero or less would put the cut-off at or after now, and one
// too long to count in milliseconds would overflow: neither has a cut-off, so
// nothing is deleted, not even a message stored this very moment.
TEST_F(ChannelMessagesQueryTest, RetentionWithoutACutOffDeletesNothing) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t seconds;
        int64_t nowMilliseconds;
        std::optional<int64_t> cutOff;
    };
    // A cut-off of 0 is a real time and differs from having none. The longest valid retention is
    // kMax / 1000 seconds, 9223372036854775; one second more no longer fits into 64 bits once
    // multiplied by 1000.
    const std::vector<Case> cases = {
        {1, 1'000, 0},
        {3600, now, now - 3'600'000},
        {kMax / 1000, 0, -(kMax / 1000) * 1000},
        {0, now, std::nullopt},
        {-1, now, std::nullopt},
        {kMin, now, std::nullopt},
        {kMax / 1000 + 1, now, std::nullopt},
        {kMax, now, std::nullopt},
        // Reaching back beyond the earliest time there is.
        {kMax / 1000, kMin + 1000, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Database::messageRetentionCutOff(c.seconds, c.nowMilliseconds), c.cutOff);
        // Validity depends on the number of seconds alone. The last case is therefore valid, yet
        // has no cut-off, because its clock stands too close to the earliest time.
        EXPECT_EQ(Database::isValidMessageRetention(c.seconds), c.seconds > 0 && c.seconds <= kMax / 1000);
    }

    const QByteArray secret = secretOf('\x01');
    const int64_t old = await(db->insertOutgoingChannelMessage(secret, ownKey, 1, QStringLiteral("old")));
    // Makes the first message 10,000 seconds old, so a cut-off wrongly placed at the present would
    // delete it.
    now += 10'000'000;
    const int64_t fresh = await(db->insertOutgoingChannelMessage(secret, ownKey, 2, QStringLiteral("fresh")));
    for (int64_t seconds : {int64_t(0), int64_t(-1), kMin, kMax / 1000 + 1, kMax}) {
        SCOPED_TRACE(seconds);
        await(db->deleteMessagesOlderThanChannelMessageRetentionDuration(seconds, secret));
        QList<int64_t> left;
        for (const ChannelMessage &row : await(db->run([](SqlSession &s) { return selectRows<ChannelMessage>(s); })))
            left.append(row.id);
        EXPECT_EQ(left, (QList<int64_t>{old, fresh}));
    }
}

TEST_F(ChannelMessagesQueryTest, DeletingAHistoryTouchesOnlyThatChannel) {
    await(db->upsertChannel({.channelIdx = 0, .name = QStringLiteral("A"), .secret = secretOf('a')}));
    // Channels 0 and 1 share a secret and therefore a history, so clearing it must reset the last
    // message time of both.
    await(db->upsertChannel({.channelIdx = 1, .name = QStringLiteral("A again"), .secret = secretOf('a')}));
    await(db->upsertChannel({.channelIdx = 2, .name = QStringLiteral("B"), .secret = secretOf('b')}));
    for (char secret : {'a', 'b'}) {
        await(db->insertOutgoingChannelMessage(secretOf(secret), ownKey, 1, QStringLiteral("m")));
        // Gives the channels a last message time, so that the reset can be told from a value that
        // was never set.
        await(db->updateChannelLastMessageSentOrReceivedAt(secretOf(secret)));
    }
    WatchRecorder<QList<ChannelMessage>> a(db->watchChannelMessages(secretOf('a')));
    EXPECT_EQ(a.waitFor(1).size(), 1);

    // The watch has sent one list so far. This deletion causes the second, the new message below
    // the third, and its deletion by id the fourth.
    await(db->deleteChannelMessageHistory(secretOf('a')));
    EXPECT_TRUE(a.waitFor(2).isEmpty());
    EXPECT_EQ(await(db->getChannel(0))->lastMessageSentOrReceivedAt, std::nullopt);
    EXPECT_EQ(await(db->getChannel(1))->lastMessageSentOrReceivedAt, std::nullopt);
    // The other channel keeps its time, which equals now because the clock has not moved.
    EXPECT_EQ(await(db->getChannel(2))->lastMessageSentOrReceivedAt, now);
    EXPECT_TRUE(await(db->getOldestUnreadChannelMessage(secretOf('b'), 0)));

    const int64_t id = await(db->insertOutgoingChannelMessage(secretOf('a'), ownKey, 2, QStringLiteral("n")));
    EXPECT_EQ(a.waitFor(3).size(), 1);
    await(db->deleteChannelMessageById(id));
    EXPECT_TRUE(a.waitFor(4).isEmpty());
}

// The senders' names read slice by slice add up to those of the whole
// history: own messages and other channels left out, each name once.
TEST_F(ChannelMessagesQueryTest, SenderNamesReadInSlicesAddUpToTheWholeHistory) {
    const QByteArray secret = secretOf('\x01');
    // Own and received messages alternate, which makes ten rows in this channel. Own rows count
    // towards a slice's limit but add no name, so with a limit of 1 some slices bring no names and
    // the reading must still go on.
    for (const QString &text : {QStringLiteral("Bob: 1"), QStringLiteral("alice: 2"), QStringLiteral("no separator"),
                                QStringLiteral("Bob: 3"), QStringLiteral("Carol: 4")}) {
        await(db->insertIncomingChannelMessage(channelWithSecret(secret), received(text)));
        await(db->insertOutgoingChannelMessage(secret, ownKey, 1001, QStringLiteral("Own: x")));
    }
    await(db->insertIncomingChannelMessage(channelWithSecret(secretOf('\x02')), received(QStringLiteral("Eve: y"))));
    const QStringList whole = await(db->run([secret](SqlSession &session) {
        return ChannelMessageHistory::uniqueSenderNames(session, secret, ownKeyHex);
    }));
    // Sorted without regard to case, so "alice" comes before "Bob". A text without a separator
    // counts as a name in full.
    EXPECT_EQ(whole, (QStringList{QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("Carol"),
                                  QStringLiteral("no separator")}));
    for (const int limit : {1, 3, 10, 100}) {
        SCOPED_TRACE(limit);
        QSet<QString> names;
        int slices = 0;
        // Empty for the first slice. After that it holds the position below which the next slice
        // starts, and it is empty again when nothing is left to read.
        std::optional<int64_t> below;
        do {
            const auto slice = await(db->run([secret, below, limit](SqlSession &session) {
                return ChannelMessageHistory::senderNamesSlice(session, secret, ownKeyHex, below, limit);
            }));
            for (const QString &name : slice.names)
                names.insert(name);
            below = slice.next;
            // The limit of 100 rounds keeps the test from running forever if the position never
            // became empty.
            ++slices;
        } while (below && slices < 100);
        EXPECT_EQ(names, QSet<QString>(whole.begin(), whole.end()));
        // Ten messages: a full slice per `limit` of them, then one with the rest (maybe none).
        EXPECT_EQ(slices, 10 / limit + 1);
    }
}

using HeardRepeatsQueryTest = StoreQueryTest;

TEST_F(HeardRepeatsQueryTest, OnePerPathWithTheLatestCopyAndACountOfEveryCopy) {
    const int64_t message =
        await(db->insertOutgoingChannelMessage(secretOf('\x01'), ownKey, 1, QStringLiteral("hello")));
    WatchRecorder<QList<ChannelMessageHeardRepeat>> repeats(db->watchChannelMessageHeardRepeats(message));
    EXPECT_TRUE(repeats.waitFor(1).isEmpty());

    const QByteArray path("\xa1\xb2", 2);
    const int64_t first = now / 1000;
    // Four copies over three paths. The first and third have the same path bytes but different
    // length values, 0x02 and 0x41, so they share a row. The empty path counts as a path of its
    // own.
    for (const auto &[copyPath, pathLen, snr] :
         {std::tuple{path, int64_t(0x02), 4.5}, std::tuple{QByteArray("\xc3", 1), int64_t(0x01), -2.0},
          std::tuple{path, int64_t(0x41), 7.25}, std::tuple{QByteArray(), int64_t(0), 1.0}}) {
        EXPECT_EQ(await(db->incrementChannelMessageRepeatsHeardCount(message)), 1);
        await(db->upsertChannelMessageHeardRepeat(message, copyPath, pathLen, snr));
        now += 2000;
    }
    // The list may be sent after each change, so this waits for three rows. The last copy brings
    // the third one, and by then the repeated path has been updated.
    ASSERT_TRUE(testing_support::runUntil([&] { return repeats.values.back().size() == 3; }));
    const auto rows = repeats.values.back();
    // Rows stand in the order in which the paths were first heard. The repeated path stays first,
    // although its latest copy came after that of the second row.
    EXPECT_EQ(rows[0].path, path);
    EXPECT_EQ(rows[0].pathLen, 0x41);
    EXPECT_EQ(rows[0].snr, 7.25);
    // Stored in seconds: the third copy came after two steps of 2000 ms, hence first + 4.
    EXPECT_EQ(rows[0].heardAt, first + 4);
    EXPECT_EQ(rows[1].path, QByteArray("\xc3", 1));
    EXPECT_EQ(rows[2].path, QByteArray());
    // The count includes every copy, so it is 4 although there are only three rows.
    EXPECT_EQ(await(db->getOldestUnreadChannelMessage(secretOf('\x01'), 0))->repeatsHeardCount, 4);

    EXPECT_EQ(await(db->incrementChannelMessageRepeatsHeardCount(999)), 0);
    // A watch on an unknown message still sends a list, an empty one, and does not fail or keep
    // its reader waiting.
    WatchRecorder<QList<ChannelMessageHeardRepeat>> none(db->watchChannelMessageHeardRepeats(999));
    EXPECT_TRUE(none.waitFor(1).isEmpty());
}
