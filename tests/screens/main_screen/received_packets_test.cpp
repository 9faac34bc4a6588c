/*
 * Sends raw group-text and acknowledgement packets through a fake radio and checks what the
 * application's listeners write to the database for them. A test usually stores a message first,
 * then hears a packet built from the same channel key, time and text, so that the packet can be
 * matched to the stored row. Control passes from the packet log, which settle watches, to the rows
 * of heard repeats and the message columns. Those rows are written later than the log entry, so
 * tests wait for a row or value before they compare it.
 */
#include "main_screen_fixture.h"

#include "group_text_packets.h"
#include "manager/ack_code_manager.h"
#include "manager/request_manager.h"
#include "preferences.h"
#include "trellune/rx_memory_logger.h"
#include "utils/hex_util.h"

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {
// The radio's channel, the stored messages and the packet payloads share this 16-byte key; a
// packet made with another key does not belong to #walks.
const QByteArray kWalks(16, '\x2B');
// Only stops a test that has already failed.
constexpr auto kGiveUp = 20s;

class ReceivedPacketsTest : public MainScreenTest {
protected:
    // The channel has to be in the radio's state before connectAndSync, which brings it over. The
    // log is cleared last, so that settle counts from zero whatever the sync itself logged.
    void SetUp() override {
        MainScreenTest::SetUp();
        radio.state().channels[2] = {QStringLiteral("#walks"), kWalks};
        connectAndSync();
        ASSERT_TRUE(runUntil([&] { return state->channelsCount() == 1; }));
        RxMemoryLogger::clear();
    }

    // Stores a message of the walks channel, own or received, and answers its id.
    int64_t storeMessage(const QString &text, uint32_t sentAt, bool own) {
        // An own message is stored as bare text under the radio's key. Its packet carries the
        // sender in front, so "hi" here pairs with "Fake Radio: hi" in the payload; received
        // messages are stored with their prefix.
        if (own) return await(database()->insertOutgoingChannelMessage(kWalks, radio.state().publicKey, sentAt, text));
        // Dereferenced without a check: the sync in SetUp must have stored channel 2 by now.
        Channel walks = *await(database()->getChannel(2));
        return await(database()->insertIncomingChannelMessage(
            walks, ChannelMessageRecvResponse{.channelIdx = 2, .senderTimestamp = sentAt, .text = text}));
    }

    void hear(const QByteArray &packet, double snr = 5.0) { radio.send(FakeRadioFrames::logRxData(snr, packet)); }

    // Waits until the received-packet log holds `count` entries. What the
    // listeners store for a packet comes later: tests wait for that row.
    void settle(int count) {
        // The size has to equal the count, not just reach it, so a packet logged beyond the
        // expected ones makes the wait run out.
        ASSERT_TRUE(runUntil([&] { return RxMemoryLogger::memoryLogs().size() == count; }, kGiveUp))
            << RxMemoryLogger::memoryLogs().size();
    }

    // Reads the ids and the wanted column separately and pairs them by position, so both reads
    // must give the rows in the same order. An id that is not found gives index -1, for which
    // value() answers an empty string.
    QString messageColumn(int64_t id, const QString &name) {
        const QStringList ids = column(QStringLiteral("channel_messages"), QStringLiteral("id"));
        return column(QStringLiteral("channel_messages"), name).value(int(ids.indexOf(QString::number(id))));
    }
};

// Four packets are heard but two may be logged: the one of another kind and the clean relay. The
// flagged ones carry path aa, the clean one bb, so a stray row would show whose it was.
TEST_F(ReceivedPacketsTest, PacketsWithReservedHeaderBitsAreIgnored) {
    const QByteArray payload = GroupTextPackets::payload(kWalks, 7, 0, QStringLiteral("Fake Radio: hi"));
    const int64_t id = storeMessage(QStringLiteral("hi"), 7, true);
    for (const char bit : {'\x40', '\x80'}) {
        QByteArray packet = GroupTextPackets::packet(payload, QByteArray::fromHex("aa"), 1);
        // Byte 0 is the header. Setting one of its top two bits leaves the rest of an otherwise
        // matching packet as it was.
        packet[0] = char(packet[0] | bit);
        hear(packet);
    }
    hear(QByteArray::fromHex("3501aa") + QByteArray(4, '\x01')); // a packet of another kind, logged
    // The same relay without those bits counts; its row comes after anything the others stored.
    hear(GroupTextPackets::packet(payload, QByteArray::fromHex("bb"), 1));
    settle(2);
    ASSERT_TRUE(runUntil([&] { return rowCount(QStringLiteral("channel_message_heard_repeats")) > 0; }, kGiveUp));
    EXPECT_EQ(messageColumn(id, QStringLiteral("repeats_heard_count")), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("channel_message_heard_repeats"), QStringLiteral("path")),
              QStringList({QStringLiteral("bb")}));
}

// The counter and the rows follow different rules: each hearing raises the count, while a path
// already stored keeps its single row and takes the newer signal value, here 6.5 in place of 4.0.
TEST_F(ReceivedPacketsTest, AnOwnMessageRelayedTwiceOnOnePathCountsTwiceWithOneRow) {
    const int64_t id = storeMessage(QStringLiteral("on my way"), 1700000300, true);
    const QByteArray packet = GroupTextPackets::packet(
        GroupTextPackets::payload(kWalks, 1700000300, 0, QStringLiteral("Fake Radio: on my way")),
        QByteArray::fromHex("c3"), 1);
    hear(packet, 4.0);
    hear(packet, 6.5);
    settle(2);
    // One condition covers both values, since waiting for the count alone could return before the
    // row has its new value. It is an EXPECT so that the checks below still run and show which
    // value is off.
    EXPECT_TRUE(runUntil(
        [&] {
            return messageColumn(id, QStringLiteral("repeats_heard_count")) == QStringLiteral("2") &&
                   column(QStringLiteral("channel_message_heard_repeats"), QStringLiteral("snr")) ==
                       QStringList({QStringLiteral("6.5")});
        },
        kGiveUp));
    EXPECT_EQ(messageColumn(id, QStringLiteral("repeats_heard_count")), QStringLiteral("2"));
    EXPECT_EQ(column(QStringLiteral("channel_message_heard_repeats"), QStringLiteral("path")),
              QStringList({QStringLiteral("c3")}));
    EXPECT_EQ(column(QStringLiteral("channel_message_heard_repeats"), QStringLiteral("snr")),
              QStringList({QStringLiteral("6.5")}));
}

TEST_F(ReceivedPacketsTest, AnIncomingMessageHeardOverTwoPathsGetsTwoRows) {
    const int64_t id = storeMessage(QStringLiteral("Bob: hello"), 1700000400, false);
    const QByteArray payload = GroupTextPackets::payload(kWalks, 1700000400, 0, QStringLiteral("Bob: hello"));
    hear(GroupTextPackets::packet(payload, QByteArray::fromHex("a1"), 1));
    hear(GroupTextPackets::packet(payload, QByteArray::fromHex("b2c3"), 2));
    settle(2);
    ASSERT_TRUE(runUntil([&] { return rowCount(QStringLiteral("channel_message_heard_repeats")) == 2; }, kGiveUp));
    EXPECT_EQ(column(QStringLiteral("channel_message_heard_repeats"), QStringLiteral("path")),
              QStringList({QStringLiteral("a1"), QStringLiteral("b2c3")}));
    // Heard rows are kept for a received message too, but its repeat counter stays at zero.
    EXPECT_EQ(messageColumn(id, QStringLiteral("repeats_heard_count")), QStringLiteral("0"));
}

// Transport codes matching one, two or no stored regions.
TEST_F(ReceivedPacketsTest, TransportCodesLabelTheMessageWithTheirRegions) {
    // One key is stored under two names. The second upsert must add a name and not replace the
    // first, or the case expecting "nz,aotearoa" fails.
    const QByteArray nz = GroupTextPackets::regionKey(QStringLiteral("nz"));
    await(database()->upsertRegionTransportKey(nz, QStringLiteral("nz")));
    await(database()->upsertRegionTransportKey(nz, QStringLiteral("aotearoa")));
    await(
        database()->upsertRegionTransportKey(GroupTextPackets::regionKey(QStringLiteral("au")), QStringLiteral("au")));
    struct Case {
        const char *name;
        QByteArray key;
        QString expected;
    };
    const Case cases[] = {
        {"one region", GroupTextPackets::regionKey(QStringLiteral("au")), QStringLiteral("au")},
        {"two regions of one key", nz, QStringLiteral("nz,aotearoa")},
        {"no region", GroupTextPackets::regionKey(QStringLiteral("de")), QStringLiteral("null")},
    };
    // Raised before each case, giving 1700000501 to 1700000503, so that no packet can match the
    // message of another case.
    uint32_t sentAt = 1700000500;
    int heard = 0;
    for (const Case &c : cases) {
        const QString text = QStringLiteral("Bob: %1").arg(QString::fromLatin1(c.name));
        const int64_t id = storeMessage(text, ++sentAt, false);
        const QByteArray payload = GroupTextPackets::payload(kWalks, sentAt, 0, text);
        // The code depends on both the region key and the payload, so it is computed from the very
        // payload that is sent.
        const uint16_t code = GroupTextPackets::transportCode(c.key, payload);
        hear(GroupTextPackets::packet(payload, {}, 0, std::make_pair(code, uint16_t(0x1234))));
        // The log is not cleared between cases, hence the running total.
        settle(++heard);
        // The wait is on the code because the region column can't show progress when the expected
        // label is null.
        ASSERT_TRUE(runUntil(
            [&] { return messageColumn(id, QStringLiteral("transport_code1")) == QString::number(code); }, kGiveUp))
            << c.name;
        EXPECT_EQ(messageColumn(id, QStringLiteral("region_scope_name")), c.expected) << c.name;
        EXPECT_EQ(messageColumn(id, QStringLiteral("transport_code2")), QString::number(0x1234)) << c.name;
    }
}

// An acknowledgement heard on the air delivers its message when the
// preference allows it.
TEST_F(ReceivedPacketsTest, AnAcknowledgementHeardDeliversPerThePreference) {
    FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
    radio.state().contacts = {alice};
    await(RequestManager::syncContacts());
    for (const bool allowed : {false, true}) {
        await(Preferences::shouldMarkDeliveredForIncompleteAckPath().set(allowed));
        const SentResponse sent =
            await(connections.back()->sendTextMessage(alice.publicKey, 1700000600, QStringLiteral("ping")));
        const int64_t id = await(database()->insertOutgoingContactMessage(
            1, alice.publicKey, radio.state().publicKey, 1700000600, sent, QStringLiteral("ping"), 0, 3));
        // Ties the expected code to the stored row. It must be known before the acknowledgement is
        // heard, as the packet carries nothing but that code.
        AckCodeManager::rememberContactMessageAckCode(id, sent.expectedAckCrc);
        QByteArray ack = QByteArray::fromHex("0d00"); // acknowledgement, flood, no path
        // The code goes out low byte first: 0x11223344 is sent as 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            ack.append(char((sent.expectedAckCrc >> (8 * i)) & 0xFF));
        RxMemoryLogger::clear();
        hear(ack);
        settle(1);
        // The forbidden round has no change to wait for, so its message is checked once at the
        // end, when it must still read "sending".
        if (allowed) {
            EXPECT_TRUE(runUntil(
                [&] {
                    return column(QStringLiteral("contact_messages"), QStringLiteral("status")).last() ==
                           QStringLiteral("delivered");
                },
                kGiveUp));
        }
    }
    // Read after the later sends and stores: the acknowledgement heard while
    // the preference forbade it had its turn long before.
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("status")),
              QStringList({QStringLiteral("sending"), QStringLiteral("delivered")}));
}

// The first packet differs from the stored "X: y" by its key alone. A match that ignored the key
// would add a row for that message, and the final list would hold more than the later id.
TEST_F(ReceivedPacketsTest, AGroupTextOfAnUnknownChannelIsOnlyLogged) {
    // #walks holds a message of the same sender, time and text.
    storeMessage(QStringLiteral("X: y"), 1, false);
    const int64_t later = storeMessage(QStringLiteral("X: z"), 2, false);
    hear(GroupTextPackets::packet(GroupTextPackets::payload(QByteArray(16, '\x77'), 1, 0, QStringLiteral("X: y")), {},
                                  0));
    // A #walks packet heard next: its row comes after anything the first stored.
    hear(GroupTextPackets::packet(GroupTextPackets::payload(kWalks, 2, 0, QStringLiteral("X: z")), {}, 0));
    settle(2);
    ASSERT_TRUE(runUntil([&] { return rowCount(QStringLiteral("channel_message_heard_repeats")) > 0; }, kGiveUp));
    EXPECT_EQ(column(QStringLiteral("channel_message_heard_repeats"), QStringLiteral("channel_message_id")),
              QStringList({QString::number(later)}));
}

} // namespace
