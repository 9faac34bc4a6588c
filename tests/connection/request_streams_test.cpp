// The requests that run over many frames: the contact stream, the channel
// walks and signing.

#include "radio_link_fixture.h"

#include "support/fake_radio_frames.h"
#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QTimer>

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
    // The radio's answers are handed to the connection directly, so that only
    // the silence after them counts, however slowly a loaded machine runs.
    shortenTimeout(&RequestTimeouts::getContacts, 150ms);
    radio.ignore(4);
    LogCapture logs;
    // Two contacts, then an error response and silence.
    auto stalled = connection->getContacts();
    for (const QByteArray &frame :
         {FakeRadioFrames::contactsStart(5), FakeRadioFrames::contact(FakeRadioFrames::numberedContact(0)),
          FakeRadioFrames::contact(FakeRadioFrames::numberedContact(1)), FakeRadioFrames::error(4)})
        connection->onFrameReceived(frame);
    EXPECT_EQ(failureOf(std::move(stalled)), "timeout");
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] getContacts: timeout length=2")));

    // Each contact restarts the time-out: a stream longer than the time-out,
    // with shorter gaps, completes. Each gap's timer starts just after the
    // time-out (re)starts, so it is due first whatever the load.
    QList<QByteArray> stream{FakeRadioFrames::contactsStart(3)};
    for (int i = 0; i < 3; ++i)
        stream << FakeRadioFrames::contact(FakeRadioFrames::numberedContact(i));
    stream << FakeRadioFrames::endOfContacts(3);
    const auto handOverAfterAGap = [this, &stream](int frames) {
        QTimer::singleShot(100ms, connection.get(), [this, &stream, frames] {
            for (int i = 0; i < frames && !stream.isEmpty(); ++i)
                connection->onFrameReceived(stream.takeFirst());
        });
    };
    auto steady = connection->getContacts([&](int, int received) {
        if (received > 0) handOverAfterAGap(1);
    });
    // The start and the first contact.
    handOverAfterAGap(2);
    EXPECT_EQ(await(std::move(steady)).size(), 3);
    EXPECT_TRUE(stream.isEmpty());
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
    shortenTimeout(&RequestTimeouts::getChannel, 80ms);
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
    // Ended by the last answer, not by the silence after it.
    EXPECT_LT(clock.elapsed(), longTimeouts().getChannelsFast.count());
    EXPECT_EQ(channels.size(), 8);
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] getChannels: received 8/8")));
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] getChannels: done length=8")));
    EXPECT_EQ(connection->listenerCount(18), 0u);
}

TEST_F(RadioLinkTest, GetChannelsFastEndsWithWhatArrivedWhenTheRadioFallsSilent) {
    // Six answers are handed to the connection directly, so that only the
    // silence after them counts, however slowly a loaded machine runs.
    shortenTimeout(&RequestTimeouts::getChannelsFast, 150ms);
    radio.ignore(31);
    LogCapture logs;
    auto burst = connection->getChannelsFast(8);
    for (int index = 0; index < 6; ++index)
        connection->onFrameReceived(FakeRadioFrames::channelInfo(index, radio.state().channels.at(index)));
    EXPECT_EQ(await(std::move(burst)).size(), 6);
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
