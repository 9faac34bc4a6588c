// The requests that run over many frames: the contact stream, the channel
// walks and signing.

#include "radio_link_fixture.h"

#include "support/fake_radio_frames.h"
#include "support/log_capture.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;

namespace {

using Progress = std::vector<std::pair<int, int>>;

TEST_F(RadioLinkTest, GetContactsStreamsTheTableInArrivalOrderWithProgress) {
    for (int i = 0; i < 3; ++i)
        radio.state().contacts << FakeRadioFrames::numberedContact(i);
    Progress progress;
    const auto contacts =
        await(connection->getContacts([&](int total, int received) { progress.emplace_back(total, received); }));
    ASSERT_EQ(contacts.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(contacts[i].advName, QStringLiteral("Node %1").arg(i));
    EXPECT_EQ(progress, (Progress{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(connection->listenerCount(3), 0u);
}

TEST_F(RadioLinkTest, GetContactsWithoutStartOrWithAnEmptyTable) {
    radio.setReplies(
        4, {FakeRadioFrames::contact(FakeRadioFrames::numberedContact(7)), FakeRadioFrames::endOfContacts(1)});
    Progress progress;
    EXPECT_EQ(await(connection->getContacts([&](int t, int r) { progress.emplace_back(t, r); })).size(), 1);
    EXPECT_EQ(progress, (Progress{{0, 1}}));

    radio.resetHandler(4);
    EXPECT_TRUE(await(connection->getContacts()).isEmpty());
}

TEST_F(RadioLinkTest, GetContactsTimesOutOnSilenceBetweenContactsAndIgnoresErrors) {
    RequestTimeouts timeouts = shortTimeouts();
    timeouts.getContacts = 150ms;
    connection->setRequestTimeouts(timeouts);
    LogCapture logs;
    // Two contacts, then an error response and silence.
    radio.setReplies(4,
                     {FakeRadioFrames::contactsStart(5), FakeRadioFrames::contact(FakeRadioFrames::numberedContact(0)),
                      FakeRadioFrames::contact(FakeRadioFrames::numberedContact(1)), FakeRadioFrames::error(4)});
    EXPECT_EQ(failureOf(connection->getContacts()), "timeout");
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] getContacts: timeout length=2")));

    // Each contact restarts the time-out: a slow but steady stream completes.
    radio.setHandler(4, [this](const QByteArray &) {
        radio.send(FakeRadioFrames::contactsStart(3));
        for (int i = 0; i < 3; ++i) {
            QTimer::singleShot(100 * (i + 1), &radio, [this, i] {
                radio.send(FakeRadioFrames::contact(FakeRadioFrames::numberedContact(i)));
            });
        }
        QTimer::singleShot(400, &radio, [this] { radio.send(FakeRadioFrames::endOfContacts(3)); });
    });
    EXPECT_EQ(await(connection->getContacts()).size(), 3);
}

TEST_F(RadioLinkTest, GetChannelsWalksTheSlotsUntilTheRadioRefuses) {
    radio.state().channels[1].name = QStringLiteral("#hiking");
    std::vector<int> progress;
    const auto channels = await(connection->getChannels([&](int received) { progress.push_back(received); }));
    ASSERT_EQ(channels.size(), 8);
    EXPECT_EQ(channels[1].name, QStringLiteral("#hiking"));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(radio.receivedFrames(31).size(), 9);
}

TEST_F(RadioLinkTest, GetChannelsEndsItsListOnASilentSlot) {
    RequestTimeouts timeouts = shortTimeouts();
    timeouts.getChannel = 80ms;
    connection->setRequestTimeouts(timeouts);
    radio.ignore(31);
    EXPECT_TRUE(await(connection->getChannels()).isEmpty());
}

TEST_F(RadioLinkTest, GetChannelsFastSendsEveryRequestAtOnceAndEndsWithTheLastAnswer) {
    LogCapture logs;
    QList<QByteArray> requests;
    radio.setHandler(31, [&](const QByteArray &frame) {
        requests << frame;
        // Answers only once every request has arrived.
        if (requests.size() < 8) return;
        for (const auto &request : requests) {
            const int index = uint8_t(request.at(1));
            radio.send(FakeRadioFrames::channelInfo(index, radio.state().channels.at(index)));
        }
    });
    QElapsedTimer clock;
    clock.start();
    const auto channels = await(connection->getChannelsFast(8));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(channels.size(), 8);
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] getChannels: received 8/8")));
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] getChannels: done length=8")));
    EXPECT_EQ(connection->listenerCount(18), 0u);
}

TEST_F(RadioLinkTest, GetChannelsFastEndsWithWhatArrivedWhenTheRadioFallsSilent) {
    RequestTimeouts timeouts = shortTimeouts();
    timeouts.getChannelsFast = 150ms;
    connection->setRequestTimeouts(timeouts);
    LogCapture logs;
    radio.setHandler(31, [this](const QByteArray &frame) {
        const int index = uint8_t(frame.at(1));
        if (index < 6) radio.send(FakeRadioFrames::channelInfo(index, radio.state().channels.at(index)));
    });
    EXPECT_EQ(await(connection->getChannelsFast(8)).size(), 6);
    const QStringList tail = logs.lines().mid(logs.lines().size() - 2);
    EXPECT_EQ(tail, QStringList({QStringLiteral("[Connection] getChannels: timeout length=6"),
                                 QStringLiteral("[Connection] getChannels: done length=6")}));
    // With no slot to read, only the time-out ends it.
    EXPECT_TRUE(await(connection->getChannelsFast(0)).isEmpty());
}

// The radio's side of signing: accepts up to `maxLength` bytes, acknowledges
// every chunk and signs on the finish command.
void scriptSigner(FakeRadio &radio, uint32_t maxLength) {
    QByteArray start("\x13\x00", 2);
    start.append(char(maxLength & 0xFF)).append(char((maxLength >> 8) & 0xFF)).append(2, '\0');
    radio.setReplies(33, {start});
    radio.setReplies(34, {FakeRadioFrames::ok()});
    radio.setReplies(35, {FakeRadioFrames::response(20, QByteArray(64, '\x5E'))});
}

TEST_F(RadioLinkTest, SignSendsTheDataInChunksOfAtMost128Bytes) {
    scriptSigner(radio, 1024);
    struct Case {
        int size;
        std::vector<int> chunks;
    };
    for (const Case &c : {Case{300, {128, 128, 44}}, Case{256, {128, 128}}, Case{0, {0}}}) {
        SCOPED_TRACE(c.size);
        radio.clearReceivedFrames();
        EXPECT_EQ(await(connection->sign(QByteArray(c.size, '\x01'))), QByteArray(64, '\x5E'));
        std::vector<int> chunks;
        for (const auto &frame : radio.receivedFrames(34))
            chunks.push_back(int(frame.size()) - 1);
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(uint8_t(radio.receivedFrames().first().at(0)), 33);
        EXPECT_EQ(uint8_t(radio.receivedFrames().last().at(0)), 35);
    }
}

TEST_F(RadioLinkTest, SignRefusesDataLongerThanTheRadioSigns) {
    scriptSigner(radio, 100);
    EXPECT_EQ(await(connection->sign(QByteArray(100, '\x01'))).size(), 64);
    radio.clearReceivedFrames();
    EXPECT_EQ(failureOf(connection->sign(QByteArray(101, '\x01'))), "data_too_long");
    // A later OK of another command sends no sign frame.
    radio.setReplies(12, {FakeRadioFrames::ok()});
    await(connection->setTxPower(20));
    for (const QByteArray &frame : framesReachedRadio())
        EXPECT_TRUE(frame.at(0) != 34 && frame.at(0) != 35) << frame.toHex().toStdString();
}

} // namespace
