/*
 * Checks how a battery voltage becomes a percentage and bars, which text the main screen shows
 * under its title, and how the unread badge counts. The first two tests run tables through plain
 * functions and need no radio. The others use the main screen fixture with a fake radio: they set
 * the radio's state, call connectAndSync and then read the screen's state. What a test changes
 * after that reaches the screen through the battery timer or the database, so it has to be
 * awaited.
 */
#include "main_screen_fixture.h"

#include "manager/battery_level.h"
#include "screens/main_screen/main_screen_subtitle.h"

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

TEST(BatteryLevel, PercentageAndBarsFollowTheVoltage) {
    struct Case {
        int milliVolts;
        int percentage;
        int bars;
    };
    // The percentage is linear from 3000 to 4200 mV, 12 mV a point, and is cut down to a whole
    // number: 3720 gives 720 / 12 = 60, and 4199 gives 99.9 and so 99. Voltages outside the range
    // are held at 0 and 100.
    const Case cases[] = {
        {2900, 0, 0},
        {3000, 0, 0},
        {3012, 1, 0},
        {3600, 50, 4},
        {3720, 60, 5},
        {3960, 80, 6},
        {4080, 90, BatteryLevel::fullBars},
        {4199, 99, BatteryLevel::fullBars},
        {4200, 100, BatteryLevel::fullBars},
        {4250, 100, BatteryLevel::fullBars},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BatteryLevel::percentage(c.milliVolts), c.percentage) << c.milliVolts;
        // Bars are worked out from the percentage, not from the voltage. They step up at 15, 20,
        // 30, 50, 60, 80 and 90 percent, so the steps are not of equal width.
        EXPECT_EQ(BatteryLevel::bars(BatteryLevel::percentage(c.milliVolts)), c.bars) << c.milliVolts;
    }
    // The thresholds between bars.
    for (const auto &[percentage, bars] : std::vector<std::pair<int, int>>{{14, 0},
                                                                           {15, 1},
                                                                           {19, 1},
                                                                           {20, 2},
                                                                           {29, 2},
                                                                           {30, 3},
                                                                           {49, 3},
                                                                           {50, 4},
                                                                           {59, 4},
                                                                           {60, 5},
                                                                           {79, 5},
                                                                           {89, 6}})
        EXPECT_EQ(BatteryLevel::bars(percentage), bars) << percentage;
}

TEST(MainScreenSubtitle, ShowsTheRunningSyncElseTheConnectionAndBattery) {
    using Inputs = MainScreenSubtitle::Inputs;
    // The starting point of each case: connected, with a name, no sync running and no battery
    // reading yet.
    Inputs connected;
    connected.connected = true;
    connected.radioName = QStringLiteral("Base Camp");
    struct Case {
        const char *name;
        std::function<void(Inputs &)> set;
        QString expected;
    };
    // Contacts come before channels: with both flags set, 2 of 8 channels stay hidden. A count is
    // shown only when there is something to count, so no contact received yet, or no maximum of
    // channels, leaves the plain text. When disconnected, a battery percentage that is still set
    // is ignored.
    const Case cases[] = {
        {"contacts before the first", [](Inputs &i) { i.contactsSyncing = true, i.contactsTotal = 40; },
         QStringLiteral("Syncing Contacts...")},
        {"contacts 12 of 40",
         [](Inputs &i) { i.contactsSyncing = true, i.contactsTotal = 40, i.contactsReceived = 12; },
         QStringLiteral("Syncing Contacts: 12/40")},
        {"contacts before channels",
         [](Inputs &i) { i.contactsSyncing = i.channelsSyncing = true, i.channelsRead = 2, i.maxChannels = 8; },
         QStringLiteral("Syncing Contacts...")},
        {"channels 2 of 8", [](Inputs &i) { i.channelsSyncing = true, i.channelsRead = 2, i.maxChannels = 8; },
         QStringLiteral("Syncing Channels: 2/8")},
        {"channels of a radio with no maximum", [](Inputs &i) { i.channelsSyncing = true, i.channelsRead = 2; },
         QStringLiteral("Syncing Channels...")},
        {"messages", [](Inputs &i) { i.messagesSyncing = true; }, QStringLiteral("Syncing Messages...")},
        {"disconnected", [](Inputs &i) { i.connected = false, i.percentage = 50; }, QStringLiteral("Disconnected")},
        {"connecting", [](Inputs &i) { i.radioName.reset(); }, QStringLiteral("Connecting...")},
        {"no battery yet", [](Inputs &) {}, QStringLiteral("Base Camp")},
        {"percentage", [](Inputs &i) { i.percentage = 60, i.voltage = 3.72; }, QStringLiteral("60% \u2022 Base Camp")},
        {"voltage", [](Inputs &i) { i.percentage = 60, i.voltage = 3.72, i.showVoltage = true; },
         QStringLiteral("3.72v \u2022 Base Camp")},
        {"voltage with two decimals", [](Inputs &i) { i.percentage = 100, i.voltage = 4.2, i.showVoltage = true; },
         QStringLiteral("4.20v \u2022 Base Camp")},
    };
    for (const Case &c : cases) {
        // Each case changes its own copy, so no setting carries over to the next one.
        Inputs inputs = connected;
        c.set(inputs);
        EXPECT_EQ(MainScreenSubtitle::text(inputs), c.expected) << c.name;
    }
}

TEST_F(MainScreenTest, TappingTheTitleShowsTheVoltage) {
    // (3720 - 3000) / 12 is 60 percent, which falls in the 60 to 79 range of five bars. The
    // subtitle has the same voltage as 3.72v.
    radio.state().batteryMilliVolts = 3720;
    radio.state().name = QStringLiteral("Base Camp");
    connectAndSync();
    EXPECT_EQ(state->subtitle(), QStringLiteral("60% \u2022 Base Camp"));
    EXPECT_EQ(state->batteryBars(), 5);
    state->toggleVoltage();
    EXPECT_EQ(state->subtitle(), QStringLiteral("3.72v \u2022 Base Camp"));
    // The last subtitle the fixture recorded equals the current one, so the switch was announced
    // and not just stored.
    EXPECT_EQ(subtitles.last(), state->subtitle());
}

// The battery is read again by its timer; a failed reading keeps the last one.
TEST_F(MainScreenTest, TheBatteryTimerRereadsTheBattery) {
    radio.state().batteryMilliVolts = 3600;
    connectAndSync();
    EXPECT_EQ(state->batteryPercentage(), 50);
    // Set only after the first good reading, so there is a value of 50 that the refused readings
    // could wrongly replace.
    radio.setReplies(20, {FakeRadioFrames::error(1)});
    session->setBatteryInterval(10ms);
    // Waits for several requests, so the timer has fired and refused answers have come in before
    // the percentage is checked.
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(20).size() >= 3; }));
    EXPECT_EQ(state->batteryPercentage(), 50);
    radio.resetHandler(20);
    // Above the top of the range, so it reads as 100. Nothing reconnects here; the next tick of
    // the timer has to pick it up.
    radio.state().batteryMilliVolts = 4250;
    ASSERT_TRUE(runUntil([&] { return state->batteryPercentage() == 100; }));
}

// The chats badge counts conversations and channels with unread messages,
// but not channels whose two notification flags are off.
TEST_F(MainScreenTest, TheChatsBadgeSkipsChannelsWithNotificationsOff) {
    // A contact message names its sender by the first six bytes of the key, so this contact must
    // be on the radio for the message to find its conversation.
    FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
    radio.state().contacts = {alice};
    radio.state().channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x11')};
    radio.state().channels[1] = {QStringLiteral("#quiet"), QByteArray(16, '\x22')};
    radio.state().waitingMessages = {
        FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, 1, QStringLiteral("hi")),
        FakeRadioFrames::channelMessage(0, 2, QStringLiteral("Bob: hello")),
        FakeRadioFrames::channelMessage(1, 3, QStringLiteral("Carol: psst")),
    };
    connectAndSync();
    // One conversation and two channels, each with one unread message.
    ASSERT_TRUE(runUntil([&] { return state->unreadChatsCount() == 3; }));
    // The channel is found by its secret. No message arrives and nothing is marked read: the
    // change of the two flags alone must bring the badge from 3 to 2.
    await(database()->updateChannelNotifications(QByteArray(16, '\x22'), false, false));
    ASSERT_TRUE(runUntil([&] { return state->unreadChatsCount() == 2; }));
}

} // namespace
