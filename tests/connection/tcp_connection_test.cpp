/*
 * Drives a TCPConnection over real sockets, mostly against a fake radio that the fixture starts
 * before each test. Tests attach their event and log captures before they connect, act from one
 * end of the link and then turn the event loop until the other end shows the effect. Reconnect
 * attempts are counted through their log lines. To show that something does not happen, a test
 * first waits longer than it would have taken.
 */
#include "connection/tcp_connection.h"

#include "exceptions/device_not_connected_exception.h"
#include "exceptions/transport_exception.h"
#include "support/event_capture.h"
#include "support/fake_radio.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "utils/hex_util.h"
#include "utils/later_turn.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;
using testing_support::waitPast;

namespace {

// Short enough to keep the reconnect tests quick. Checks that no attempt follows wait a multiple
// of it, 2 x 40 = 80 ms, and so scale along when it changes.
constexpr std::chrono::milliseconds kReconnectDelay = 40ms;

// The two numbers are frame codes whose frames consist of the code byte alone, so a one-byte
// payload is enough to raise them.
const std::vector<EventKey> kLinkEvents{
    std::string("connected"), std::string("disconnected"), std::string("tx"), std::string("rx"), 10, 131};

class TcpConnectionTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // radio that is not listening.
    void SetUp() override { ASSERT_TRUE(radio.start()); }

    // The connection is given the address once, at construction. A radio that is restarted later
    // must listen on the same port to be found again.
    std::unique_ptr<TCPConnection> makeConnection(bool autoReconnect) {
        auto connection = std::make_unique<TCPConnection>(autoReconnect, radio.host(), radio.port());
        connection->setReconnectDelay(kReconnectDelay);
        return connection;
    }

    // Connects, then `cut` ends the link from the radio's side; waits until
    // the connection has announced the loss.
    void connectThenCut(TCPConnection &connection, EventCapture &events, const std::function<void()> &cut) {
        await(connection.connect());
        // The client side can be open before the radio has accepted the link, and cutting at that
        // moment would find no link to cut.
        ASSERT_TRUE(runUntil([&] { return radio.hasClient(); }));
        cut();
        ASSERT_TRUE(events.waitFor(std::string("disconnected")));
    }

    // Outlives the connections, which are locals of the test bodies and are destroyed before the
    // fixture.
    FakeRadio radio;
};

TEST_F(TcpConnectionTest, ConnectOpensTheLinkAndAnnouncesIt) {
    auto connection = makeConnection(false);
    EventCapture events(*connection, kLinkEvents);
    LogCapture logs;
    await(connection->connect());
    EXPECT_TRUE(connection->isConnected());
    EXPECT_EQ(connection->getConnectionTypeDescription(), QStringLiteral("TCP/IP"));
    ASSERT_TRUE(events.waitFor(std::string("connected")));
    EXPECT_TRUE(logs.contains(QStringLiteral("[TCPConnection] onConnected()")));
    EXPECT_TRUE(runUntil([&] { return radio.hasClient(); }));
}

TEST_F(TcpConnectionTest, SendWritesTheFrameWithDirectionAndLength) {
    auto connection = makeConnection(false);
    EventCapture events(*connection, kLinkEvents);
    await(connection->connect());
    const QByteArray frame = HexUtil::hexToUint8List(QStringLiteral("0600f15365"));
    await(connection->sendToRadioFrame(frame));
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames().size() == 1; }));
    EXPECT_EQ(radio.receivedFrames().first(), frame);
    // Nothing arrived outside a frame, so the header matched the payload exactly.
    EXPECT_EQ(radio.strayByteCount(), 0);
    ASSERT_TRUE(events.waitFor(std::string("tx")));
    EXPECT_EQ(events.last<QByteArray>(std::string("tx")), frame);
}

TEST_F(TcpConnectionTest, FramesWrittenWhileTheSystemIsFullArriveWholeAndInOrder) {
    // A peer that reads nothing at first: the system's buffers fill, part of
    // a frame is taken, and the frames after it queue behind it.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TCPConnection connection(false, QStringLiteral("127.0.0.1"), server.serverPort());
    await(connection.connect());
    ASSERT_TRUE(runUntil([&] { return server.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    // Qt now holds at most one byte for the peer, so the rest stays in the system's buffers until
    // they are full.
    peer->setReadBufferSize(1);

    // With the 3 header bytes this makes 320 x 60003 = 19,200,960 bytes, meant to be more than the
    // system buffers on both ends take. The frame size must stay within the 65535 that the length
    // field can hold.
    constexpr int kFrames = 320;
    constexpr int kFrameSize = 60000;
    // The index goes into the first two bytes because the filler repeats every 256 frames. Frames
    // 44 and 300 both have filler 0x34 and first byte 0x2C, and differ only in the second byte, 0
    // against 1.
    auto frameAt = [](int index) {
        QByteArray frame(kFrameSize, char(index * 7));
        frame[0] = char(index & 0xff);
        frame[1] = char(index >> 8);
        return frame;
    };
    // The tasks start running when they are created, so the sends are issued back to back without
    // waiting for one another.
    std::vector<QCoro::Task<void>> sends;
    for (int i = 0; i < kFrames; ++i)
        sends.push_back(connection.sendToRadioFrame(frameAt(i)));
    EXPECT_FALSE(sends.back().isReady()) << "the system took every frame: nothing was queued";

    QByteArray received = peer->readAll();
    // Zero lifts the limit, and the peer reads freely from here on.
    peer->setReadBufferSize(0);
    const qsizetype expected = qsizetype(kFrames) * (kFrameSize + 3);
    ASSERT_TRUE(runUntil([&] {
        received += peer->readAll();
        return received.size() >= expected;
    }));
    // Awaited only now: before the peer reads, the queued sends could not finish and the test
    // would hang.
    for (auto &send : sends)
        await(std::move(send));
    ASSERT_EQ(received.size(), expected);
    for (int i = 0; i < kFrames; ++i) {
        const qsizetype at = qsizetype(i) * (kFrameSize + 3);
        ASSERT_EQ(received.at(at), '<') << "frame " << i;
        // The length is little-endian: 60000 is 0xEA60, sent as 60 EA. The casts keep EA from
        // turning negative where char is signed.
        ASSERT_EQ(uint8_t(received.at(at + 1)) | (uint8_t(received.at(at + 2)) << 8), kFrameSize) << "frame " << i;
        ASSERT_EQ(received.mid(at + 3, kFrameSize), frameAt(i)) << "frame " << i;
    }
}

TEST_F(TcpConnectionTest, FramesFromTheRadioReachTheDispatcherInOrderAcrossChunks) {
    auto connection = makeConnection(false);
    EventCapture events(*connection, kLinkEvents);
    await(connection->connect());
    ASSERT_TRUE(runUntil([&] { return radio.hasClient(); }));
    // The cut falls inside the length field, after a stray byte. The explicit sizes are needed
    // because the data contains zero bytes, at which a plain string would end.
    radio.sendRaw(QByteArray("\x78\x3E\x01", 3));
    // Gives the first piece time to arrive on its own, as the two writes could otherwise be merged
    // into one chunk.
    processEvents(20ms);
    radio.sendRaw(QByteArray("\x00\x0A\x3E\x01\x00\x83", 6));
    ASSERT_TRUE(events.waitFor(131));
    std::vector<EventKey> order;
    for (const auto &[key, argument] : events.events()) {
        if (key == EventKey(10) || key == EventKey(131)) order.push_back(key);
    }
    EXPECT_EQ(order, (std::vector<EventKey>{10, 131}));
    EXPECT_EQ(events.count(std::string("rx")), 2);
}

TEST_F(TcpConnectionTest, RefusedConnectFailsWithTheSocketErrorAndEmitsNothing) {
    // Nothing listens on the port any more, so the system refuses the connect.
    radio.stop();
    auto connection = makeConnection(false);
    EventCapture events(*connection, kLinkEvents);
    try {
        await(connection->connect());
        FAIL() << "connect succeeded";
    } catch (const TransportException &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << error.what();
    }
    // Gives a late event the chance to show up before the capture is checked for being empty.
    processEvents(20ms);
    EXPECT_FALSE(connection->isConnected());
    EXPECT_TRUE(events.events().empty());
}

// Whoever owns a connection may destroy it while its connect waits, at
// either of its waits: the connect then fails and reads nothing of it.
TEST_F(TcpConnectionTest, AConnectionDestroyedWhileItsConnectWaitsFailsTheConnect) {
    const struct {
        const char *name;
        bool onceTheSocketIsOpen;
        const char *failure;
    } cases[] = {{"while the socket opens", false, "Connection closed while connecting"},
                 {"while the open link waits to be announced", true, "Connection closed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = makeConnection(false);
        QCoro::Task<void> connecting = connection->connect();
        if (c.onceTheSocketIsOpen) {
            // Relies on the connection having created its socket as a child object by the time
            // connect first waits.
            auto *socket = connection->findChild<QTcpSocket *>();
            ASSERT_TRUE(socket);
            // The connect resumes on the turn after the socket opens and then
            // waits one turn more: this runs between the two.
            QObject::connect(socket, &QTcpSocket::connected,
                             [&connection] { LaterTurn::post([&connection] { connection.reset(); }); });
        } else {
            connection.reset();
        }
        try {
            await(std::move(connecting));
            // Does not return from the test, unlike FAIL, so the remaining case still runs.
            ADD_FAILURE() << "connect succeeded";
        } catch (const TransportException &error) {
            // Compared for equality because the shorter message is the beginning of the longer
            // one; a check with contains could not tell the two waits apart.
            EXPECT_EQ(error.message(), QString::fromLatin1(c.failure));
        }
        EXPECT_FALSE(connection);
    }
}

TEST_F(TcpConnectionTest, PeerCloseWithoutAutoReconnectDisconnectsForGood) {
    auto connection = makeConnection(false);
    EventCapture events(*connection, kLinkEvents);
    LogCapture logs;
    // An ASSERT inside the helper leaves only the helper, so this wrapper is what stops the test.
    ASSERT_NO_FATAL_FAILURE(connectThenCut(*connection, events, [&] { radio.closeLink(); }));
    EXPECT_FALSE(events.last<bool>(std::string("disconnected")));
    EXPECT_FALSE(connection->isConnected());
    // Past the time a reconnect attempt would have started.
    waitPast(2 * kReconnectDelay);
    EXPECT_FALSE(radio.hasClient());
    EXPECT_EQ(logs.count(QStringLiteral("[TCPConnection] onDone")), 1);
    EXPECT_EQ(logs.count(QStringLiteral("[TCPConnection] auto reconnecting...")), 0);
}

TEST_F(TcpConnectionTest, ConnectAndReconnectWaitFiveSecondsUnlessShortened) {
    // Built directly because makeConnection would overwrite the delay being checked.
    TCPConnection connection(true, radio.host(), radio.port());
    EXPECT_EQ(connection.connectTimeout(), 5s);
    EXPECT_EQ(connection.reconnectDelay(), 5s);
}

TEST_F(TcpConnectionTest, AutoReconnectRetriesEveryDelayUntilTheRadioIsBack) {
    auto connection = makeConnection(true);
    EventCapture events(*connection, kLinkEvents);
    LogCapture logs;
    // Stops the whole radio, not just the link, so that the attempts keep failing until it is
    // started again.
    ASSERT_NO_FATAL_FAILURE(connectThenCut(*connection, events, [&] { radio.stop(); }));
    EXPECT_TRUE(events.last<bool>(std::string("disconnected")));
    // Two failures show that the loop goes on after the first one.
    ASSERT_TRUE(runUntil(
        [&] { return logs.countStartingWith(QStringLiteral("[TCPConnection] auto reconnect failed: ")) >= 2; }));
    ASSERT_TRUE(radio.start());
    // The first announcement came from the initial connect, so the second has to be the reconnect.
    ASSERT_TRUE(events.waitFor(std::string("connected"), 2));
    EXPECT_TRUE(connection->isConnected());
    EXPECT_TRUE(runUntil([&] { return radio.hasClient(); }));
    // The loop ends with the successful attempt.
    const int attempts = logs.count(QStringLiteral("[TCPConnection] auto reconnecting..."));
    waitPast(2 * kReconnectDelay);
    EXPECT_EQ(logs.count(QStringLiteral("[TCPConnection] auto reconnecting...")), attempts);
}

TEST_F(TcpConnectionTest, ExplicitDisconnectStopsAReconnectAttemptThatIsAlreadyWaiting) {
    auto connection = makeConnection(true);
    connection->setReconnectDelay(120ms);
    EventCapture events(*connection, kLinkEvents);
    LogCapture logs;
    // Only the link is closed and the radio still listens, so a loop that survived the disconnect
    // would get through and be noticed below.
    ASSERT_NO_FATAL_FAILURE(connectThenCut(*connection, events, [&] { radio.closeLink(); }));
    // The reconnect loop is now waiting its delay.
    await(connection->disconnect());
    EXPECT_FALSE(connection->autoReconnect());
    // Past the end of the delay the loop was waiting.
    waitPast(240ms);
    EXPECT_EQ(logs.count(QStringLiteral("[TCPConnection] auto reconnecting...")), 0);
    EXPECT_FALSE(radio.hasClient());
    EXPECT_EQ(events.count(std::string("connected")), 1);
}

TEST_F(TcpConnectionTest, DisconnectClosesOnceAndAnnouncesOnce) {
    auto connection = makeConnection(true);
    EventCapture events(*connection, kLinkEvents);
    LogCapture logs;
    await(connection->connect());
    await(connection->disconnect());
    // Both calls are logged, but the close and its event happen once.
    await(connection->disconnect());
    ASSERT_TRUE(events.waitFor(std::string("disconnected")));
    processEvents(50ms);
    EXPECT_EQ(events.count(std::string("disconnected")), 1);
    EXPECT_FALSE(events.last<bool>(std::string("disconnected")));
    EXPECT_EQ(logs.count(QStringLiteral("[TCPConnection] disconnect(allowAutoReconnect=false)")), 2);
    EXPECT_EQ(logs.count(QStringLiteral("[TCPConnection] onDisconnected()")), 1);
    EXPECT_TRUE(runUntil([&] { return !radio.hasClient(); }));
}

TEST_F(TcpConnectionTest, SendWithoutAnOpenSocketFails) {
    auto connection = makeConnection(false);
    EXPECT_THROW(await(connection->sendToRadioFrame(QByteArray(1, '\x05'))), DeviceNotConnectedException);
    // Covers the second state without a socket, opened and closed again, after the one that was
    // never opened.
    await(connection->connect());
    await(connection->disconnect());
    EXPECT_THROW(await(connection->sendToRadioFrame(QByteArray(1, '\x05'))), DeviceNotConnectedException);
    // Leaves time for any bytes that were written after all to reach the radio.
    processEvents(30ms);
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

} // namespace
