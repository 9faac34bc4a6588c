#include "main_screen_fixture.h"

#include "app/web_title_controller.h"
#include "connection/usb_serial_connection.h"
#include "io/buffer_reader.h"
#include "packets/channel_info_response.h"
#include "preferences.h"
#include "support/fake_serial_port.h"
#include "utils/hex_util.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

SelfInfoResponse selfInfoOf(const FakeRadioState &radio) {
    SelfInfoResponse self;
    self.publicKey = radio.publicKey;
    self.name = radio.name;
    return self;
}

// The last radio's data is shown before any radio connects.
TEST_F(MainScreenTest, StartShowsTheLastRadiosDataWhileDisconnected) {
    const SelfInfoResponse stored = selfInfoOf(radio.state());
    await(ConnectionManager::setCurrentSelfInfo(stored, true));
    auto seeded = database();
    await(seeded->waitUntilReady());
    const FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
    BufferReader reader(FakeRadioFrames::contact(alice));
    reader.readByte();
    await(seeded->upsertContact(ContactResponse::decode(reader)));
    await(seeded->upsertChannel(ChannelInfoResponse{0, QStringLiteral("Public"), QByteArray(16, '\x11')}));
    await(seeded->upsertChannel(ChannelInfoResponse{1, QString(), QByteArray(16, '\0')}));
    await(seeded->storeReceivedChannelMessage(
        ChannelMessageRecvResponse{.channelIdx = 0, .senderTimestamp = 1, .text = QStringLiteral("Bob: hi")}));
    seeded.reset();
    ConnectionManager::resetForTesting();
    await(DatabaseManager::resetForTesting());

    MainScreenState &screen = startState();

    ASSERT_TRUE(runUntil([&] { return screen.chatsCount() == 1 && screen.contactsCount() == 1; }));
    EXPECT_EQ(screen.channelsCount(), 1); // the unused slot is not listed
    EXPECT_EQ(screen.subtitle(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(screen.selfInfo().has_value());
    EXPECT_TRUE(await(Preferences::onboardedPublicKeys().contains(HexUtil::bytesToHex(stored.publicKey))));
}

// The sequence's commands in order, the sync lines as they pass, the
// first-run setup for a radio never seen, and the battery at the end.
TEST_F(MainScreenTest, ConnectSequenceShowsEachSyncAndEndsOnTheBattery) {
    FakeRadioState &fake = radio.state();
    fake.firmwareProtocolVersion = 8;
    fake.batteryMilliVolts = 3720;
    fake.name = QStringLiteral("Base Camp");
    for (int i = 1; i <= 40; ++i)
        fake.contacts << FakeRadioFrames::numberedContact(i);
    fake.channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x11')};
    fake.waitingMessages = {
        FakeRadioFrames::contactMessage(fake.contacts[0].publicKey.left(6), 0, 1700000100, QStringLiteral("hi"))};

    connectAndSync();

    EXPECT_EQ(finished.back(), std::make_pair(quint64(1), true));
    // Device query, app start, flood scope (version 8), battery, clock,
    // contacts, channels, waiting messages.
    const QList<int> codes = commandCodes(radio);
    EXPECT_EQ(codes.mid(0, 6), QList<int>({22, 1, 54, 20, 6, 4}));
    EXPECT_EQ(codes.mid(codes.indexOf(31), 2), QList<int>({31, 10}));
    for (const char *line : {"Connecting...", "Syncing Contacts...", "Syncing Contacts: 12/40", "Syncing Channels...",
                             "Syncing Messages...", "60% \u2022 Base Camp"}) {
        EXPECT_TRUE(subtitles.contains(QString::fromUtf8(line)))
            << line << ": " << subtitles.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_LT(subtitles.indexOf(QLatin1String("Syncing Contacts...")),
              subtitles.indexOf(QLatin1String("Syncing Contacts: 12/40")));
    EXPECT_LT(subtitles.indexOf(QLatin1String("Syncing Channels...")),
              subtitles.indexOf(QLatin1String("Syncing Messages...")));
    EXPECT_EQ(subtitles.last(), QStringLiteral("60% \u2022 Base Camp"));
    EXPECT_EQ(WebTitleController::instance().title(), QStringLiteral("Trellune - Base Camp"));
    // The radio was never onboarded: the setup screen opened with its key.
    ASSERT_EQ(navigator.pushed.size(), 1u);
    EXPECT_EQ(navigator.pushed[0].name, QStringLiteral("SetupScreen"));
    EXPECT_EQ(navigator.pushed[0].arguments.value(QStringLiteral("publicKey")).toString(),
              HexUtil::bytesToHex(fake.publicKey));
    // The lists follow the radio's database (each list's watch answers on its own).
    EXPECT_TRUE(runUntil([&] {
        return state->contactsCount() == 40 && state->chatsCount() == 1 && state->channelsCount() == 1;
    })) << state->contactsCount()
        << " contacts, " << state->chatsCount() << " chats, " << state->channelsCount() << " channels";
    EXPECT_EQ(state->maxChannels(), 8);
}

TEST_F(MainScreenTest, AnOnboardedRadioOnOlderFirmwareGetsNoSetupAndNoFloodScope) {
    radio.state().firmwareProtocolVersion = 7;
    await(Preferences::onboardedPublicKeys().add(HexUtil::bytesToHex(radio.state().publicKey)));
    connectAndSync();
    EXPECT_TRUE(radio.receivedFrames(54).isEmpty());
    EXPECT_TRUE(navigator.pushed.empty());
}

// A radio silent on the self-information request: the error bar with the
// failure on its last line, for 30 s, then the disconnect.
TEST_F(MainScreenTest, ARadioThatCannotBeIdentifiedShowsTheFailureAndIsDisconnected) {
    radio.ignore(1);
    startState();
    session->setSelfInfoTimeout(500ms);
    connectAndSync();

    EXPECT_EQ(finished.back(), std::make_pair(quint64(1), false));
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    const auto &bar = dialogs.messageBars.back();
    EXPECT_EQ(bar.title, QStringLiteral("Failed to fetch device info"));
    EXPECT_TRUE(bar.message.startsWith(QStringLiteral("You may need to forget this device")));
    EXPECT_EQ(bar.message.split(QLatin1Char('\n')).last(), QStringLiteral("timeout"));
    EXPECT_EQ(bar.duration, 30s);
    EXPECT_FALSE(connections.back()->isConnected());
    EXPECT_TRUE(radio.receivedFrames(20).isEmpty()); // no battery read, no sync
}

// A second radio announced while the first still waits for its identity
// ends current and connected; the first, answering late, changes nothing.
TEST_F(MainScreenTest, ASecondRadioSupersedesTheFirstSequence) {
    FakeRadio second;
    ASSERT_TRUE(second.start());
    second.state().publicKey = QByteArray(32, '\x7B');
    second.state().name = QStringLiteral("Second");
    radio.ignore(1);
    startState();
    session->setSelfInfoTimeout(10s);
    TCPConnection &first = connectTo(radio);
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(1).isEmpty(); }));

    TCPConnection &latest = connectTo(second);
    ASSERT_TRUE(waitForSequence(2));
    EXPECT_EQ(finished.back(), std::make_pair(quint64(2), true));

    // The first radio answers now.
    radio.send(FakeRadioFrames::selfInfo(radio.state()));
    ASSERT_TRUE(waitForSequence(1));

    EXPECT_EQ(ConnectionManager::currentSelfInfo()->publicKey, second.state().publicKey);
    EXPECT_EQ(database()->name(), HexUtil::bytesToHex(second.state().publicKey));
    EXPECT_EQ(state->selfInfo()->name, QStringLiteral("Second"));
    EXPECT_EQ(WebTitleController::instance().title(), QStringLiteral("Trellune - Second"));
    EXPECT_TRUE(latest.isConnected());
    EXPECT_TRUE(first.isConnected()); // the superseded sequence disconnects nothing
    EXPECT_TRUE(dialogs.messageBars.empty());
    EXPECT_TRUE(radio.receivedFrames(20).isEmpty());
}

// A start-up opening overtaken by a connection makes no subscriptions of
// its own and leaves the connected radio's database current.
TEST_F(MainScreenTest, AStartUpOpeningOvertakenByAConnectionLeavesItsDatabaseCurrent) {
    SelfInfoResponse older;
    older.publicKey = QByteArray(32, '\x01');
    older.name = QStringLiteral("Older");
    await(Preferences::currentSelfInfo().set(older));
    startState();
    connectTo(radio);
    ASSERT_TRUE(waitForSequence(1));
    EXPECT_EQ(database()->name(), HexUtil::bytesToHex(radio.state().publicKey));
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->publicKey, radio.state().publicKey);
}

// A USB radio gets its first request only after the settle delay.
TEST_F(MainScreenTest, AUsbRadioIsAskedOnlyAfterItsSettleDelay) {
    FakeSerialPortDriver driver;
    auto line =
        driver.addPort(QStringLiteral("ttyUSB0"), QStringLiteral("radio"), SerialPortDescription::Transport::usb);
    UsbSerialConnection usb(QStringLiteral("ttyUSB0"), driver);
    await(usb.connect());
    startState();
    session->setUsbSettleDelay(400ms);
    // Seen at the latest when it happens, never earlier: a slow machine only
    // makes the first write look later.
    QElapsedTimer sinceCurrent;
    sinceCurrent.start();
    ConnectionManager::setCurrentConnection(&usb);
    ASSERT_TRUE(runUntil([&] { return !line->written().isEmpty(); }, 20s));
    // A coarse timer may fire up to 5% early.
    EXPECT_GE(sinceCurrent.elapsed(), 380);
    EXPECT_EQ(session->connectGeneration(), 1u);
    // The first frame is the device query.
    EXPECT_EQ(line->written().at(3), char(22));
    ConnectionManager::setCurrentConnection(nullptr);
    await(usb.disconnect());
}

TEST_F(MainScreenTest, LosingTheConnectionRetitlesTheWindowAndKeepsTheLists) {
    radio.state().contacts = {FakeRadioFrames::numberedContact(1)};
    connectAndSync();
    ASSERT_TRUE(runUntil([&] { return state->contactsCount() == 1; }));
    radio.closeLink();
    ASSERT_TRUE(runUntil([&] { return WebTitleController::instance().title() == QStringLiteral("Trellune"); }));
    ASSERT_TRUE(runUntil([&] { return state->subtitle() == QStringLiteral("Disconnected"); }));
    EXPECT_EQ(state->contactsCount(), 1);
}

} // namespace
