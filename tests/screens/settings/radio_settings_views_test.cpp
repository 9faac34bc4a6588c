/*
 * Shows the settings screens in a QML view and checks their rows, the taps on them and the frames
 * they send to a simulated radio. A test first puts its values into the radio, then load() builds
 * the screen's state and shows the view on it, and waitLoaded() lets the spinner go before rows
 * are read. Rows are found by name and tapped through click(). Saving screens are checked by the
 * bytes the radio received, the others by the stored preference or the radio's own state. The
 * radio has to be prepared before load(), because the screen reads it while loading.
 */
#include "screens/onboard/onboard_fixture.h"

#include "preferences.h"
#include "screens/settings/experimental_settings_screen_state.h"
#include "screens/settings/notification_settings_screen_state.h"
#include "screens/settings/position_settings_screen_state.h"
#include "screens/settings/telemetry_settings_screen_state.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Refers to the statically linked QML plugin so that the linker keeps it; without this the engine
// would not find the module's types.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// The radio's settings screens under the test display, without a QML warning.
class RadioSettingsViewsTest : public testing_support::ViewTest<OnboardFixture> {
protected:
    // The view closes first, because its items are bound to `state`. The warnings are checked
    // after that, so one raised while the items are destroyed counts too.
    void TearDown() override {
        closeView();
        expectNoWarnings();
        ViewTest::TearDown();
    }
    // Shows the view of `screen` with a state made from its default arguments.
    template <typename State> State *load(const QString &screen) {
        auto made = std::make_unique<State>(typename State::Args{});
        // The typed pointer is taken before the move, since `state` keeps the object only as a
        // QObject.
        State *shown = made.get();
        // This destroys the state of an earlier load. A test that loads twice must drop the view
        // first, or its items would lose the object they are bound to.
        state = std::move(made);
        showView(screen, withState(state.get()));
        // A view that is not Ready gives nullptr, so the ASSERT_TRUE around load() ends the test
        // before it looks for items.
        return view->status() == QQuickView::Ready ? shown : nullptr;
    }
    // Waits for the loading spinner to go and the next frame to be drawn.
    void waitLoaded() {
        // An ASSERT returns from the function it stands in, so a helper that uses one has to
        // return void.
        ASSERT_TRUE(runUntil([&] { return !treeItemShown(QStringLiteral("loadingIndicator")); }, viewsGiveUp));
        ASSERT_NO_FATAL_FAILURE(waitForFrame());
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("settings"), name); }
    // Emits the row's own signal by name instead of sending a mouse event, so the row's place in
    // the window does not matter. On the same thread the handlers run before this returns, which
    // is why some checks follow a click without waiting.
    void click(const QString &name) { QMetaObject::invokeMethod(treeItem(name), "clicked"); }

    // The view's state; it outlives the view.
    std::unique_ptr<QObject> state;
};

// A fresh installation ticks the six notification rows; the buzzer's row
// shows what the radio reports, and a tap sends the opposite.
TEST_F(RadioSettingsViewsTest, NotificationSettingsShowTheStoredValuesAndTheBuzzer) {
    radio.state().localCliValues.insert(QStringLiteral("buzzer"), QStringLiteral("on"));
    ASSERT_TRUE(load<NotificationSettingsScreenState>(QStringLiteral("NotificationSettingsScreen")));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Notification Settings"));
    waitLoaded();
    // Each row is polled, so a stored value that reaches its row after the spinner has gone still
    // counts.
    for (const char *name : {"contactMessagesRow", "channelMessagesRow", "roomMessagesRow", "disconnectedMessagesRow",
                             "newContactRow", "contactsFullRow"})
        EXPECT_TRUE(
            runUntil([&] { return treeItem(QString::fromLatin1(name))->property("checked").toBool(); }, viewsGiveUp))
            << name;
    ASSERT_TRUE(treeItemShown(QStringLiteral("buzzerRow")));
    EXPECT_TRUE(treeItem(QStringLiteral("buzzerRow"))->property("checked").toBool());
    screenshot(QStringLiteral("notification_settings"));

    click(QStringLiteral("buzzerRow"));
    // Read without waiting: the row already shows the new value while the command may still be on
    // its way. The radio's own value is waited for next.
    EXPECT_FALSE(treeItem(QStringLiteral("buzzerRow"))->property("checked").toBool());
    EXPECT_TRUE(
        runUntil([&] { return radio.state().localCliValues.value(QStringLiteral("buzzer")) == QLatin1String("off"); },
                 viewsGiveUp));

    click(QStringLiteral("roomMessagesRow"));
    // The preference is written asynchronously, so it is read again until it turns false.
    EXPECT_TRUE(runUntil([&] { return !await(Preferences::isRoomMessageNotificationsEnabled().get()); }, viewsGiveUp));
    EXPECT_FALSE(treeItem(QStringLiteral("roomMessagesRow"))->property("checked").toBool());
}

// A radio without a buzzer: its row stays hidden.
TEST_F(RadioSettingsViewsTest, NotificationSettingsHideTheBuzzerTheRadioLacks) {
    ASSERT_TRUE(load<NotificationSettingsScreenState>(QStringLiteral("NotificationSettingsScreen")));
    waitLoaded();
    // A row that must be there shows that the list is built, so the hidden buzzer row is not just
    // a screen still empty.
    EXPECT_TRUE(treeItemShown(QStringLiteral("contactsFullRow")));
    EXPECT_FALSE(treeItemShown(QStringLiteral("buzzerRow")));
    screenshot(QStringLiteral("notification_settings_without_buzzer"));
}

// "gps:1,foo:bar" selects Enabled; a tap on Disabled selects it, and the
// check button sends it.
TEST_F(RadioSettingsViewsTest, PositionSettingsShowAndSaveTheGps) {
    // The second variable checks that an unrelated name does not disturb the reading of "gps".
    radio.state().customVars = {{QStringLiteral("gps"), QStringLiteral("1")},
                                {QStringLiteral("foo"), QStringLiteral("bar")}};
    ASSERT_TRUE(load<PositionSettingsScreenState>(QStringLiteral("PositionSettingsScreen")));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Position Settings"));
    waitLoaded();
    EXPECT_FALSE(treeItemShown(QStringLiteral("updateRequired")));
    EXPECT_FALSE(treeItemShown(QStringLiteral("gpsNotSupportedRow")));
    ASSERT_TRUE(treeItemShown(QStringLiteral("gpsEnabledRow")));
    EXPECT_TRUE(treeItem(QStringLiteral("gpsEnabledRow"))->property("checked").toBool());
    EXPECT_FALSE(treeItem(QStringLiteral("gpsDisabledRow"))->property("checked").toBool());
    screenshot(QStringLiteral("position_settings"));

    click(QStringLiteral("gpsDisabledRow"));
    // The two rows exclude each other: ticking Disabled takes the tick from Enabled.
    EXPECT_TRUE(treeItem(QStringLiteral("gpsDisabledRow"))->property("checked").toBool());
    EXPECT_FALSE(treeItem(QStringLiteral("gpsEnabledRow"))->property("checked").toBool());
    QMetaObject::invokeMethod(treeItem(QStringLiteral("saveButton")), "activated");
    ASSERT_TRUE(runUntil([&] { return sent(41).size() == 1; }, viewsGiveUp));
    // 0x29 is command 41, and the rest is the text "gps:0", the pair for the Disabled row.
    EXPECT_EQ(sent(41).first().toHex(' '), "29 67 70 73 3a 30");
    // Command 40 reads the variables. It goes out once for the load and once after the save, so a
    // second frame means that the screen has read the radio again.
    ASSERT_TRUE(
        runUntil([&] { return state->property("busy").toBool() == false && sent(40).size() == 2; }, viewsGiveUp));
}

// No "gps": the one row that says so; variables that do not read: the
// update state.
TEST_F(RadioSettingsViewsTest, PositionSettingsWithoutAGpsOrWithOlderFirmware) {
    ASSERT_TRUE(load<PositionSettingsScreenState>(QStringLiteral("PositionSettingsScreen")));
    waitLoaded();
    ASSERT_TRUE(treeItemShown(QStringLiteral("gpsNotSupportedRow")));
    EXPECT_TRUE(treeItem(QStringLiteral("gpsNotSupportedRow"))->property("checked").toBool());
    EXPECT_FALSE(treeItemShown(QStringLiteral("gpsEnabledRow")));
    screenshot(QStringLiteral("position_settings_not_supported"));
    // The view must go before the second load() replaces the state it is bound to.
    view.reset();

    // The reply holds a bare "gps" without a colon and a value. Such a text leads to the update
    // state, while a readable list without "gps" leads to the "not supported" row.
    radio.setReplies(40, {QByteArray(1, char(21)) + "gps"});
    ASSERT_TRUE(load<PositionSettingsScreenState>(QStringLiteral("PositionSettingsScreen")));
    waitLoaded();
    ASSERT_TRUE(treeItemShown(QStringLiteral("updateRequired")));
    EXPECT_EQ(treeItem(QStringLiteral("updateRequired"))->property("subtitle").toString(),
              QStringLiteral("Please update to v1.6.0+ companion firmware to access this feature."));
    EXPECT_FALSE(treeItemShown(QStringLiteral("gpsNotSupportedRow")));
    screenshot(QStringLiteral("position_settings_update_required"));
}

// Modes 0x19: specific contacts, yes, specific contacts; a choice stays in
// the screen until the check button sends the three together.
TEST_F(RadioSettingsViewsTest, TelemetrySettingsShowAndSaveTheModes) {
    // Each mode takes two bits, the base in the lowest: 0x19 is 01 10 01 in binary, so environment
    // is 1 (contacts), location 2 (yes) and base 1 (contacts).
    radio.state().telemetryModes = 0x19;
    ASSERT_TRUE(load<TelemetrySettingsScreenState>(QStringLiteral("TelemetrySettingsScreen")));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Telemetry Settings"));
    waitLoaded();
    EXPECT_FALSE(treeItemShown(QStringLiteral("updateRequired")));
    // Three rows for each mode, with exactly one ticked in each group.
    const std::pair<const char *, bool> selected[] = {
        {"baseNoRow", false},        {"baseYesRow", false},        {"baseContactsRow", true},
        {"locationNoRow", false},    {"locationYesRow", true},     {"locationContactsRow", false},
        {"environmentNoRow", false}, {"environmentYesRow", false}, {"environmentContactsRow", true},
    };
    for (const auto &[name, ticked] : selected)
        EXPECT_EQ(treeItem(QString::fromLatin1(name))->property("checked").toBool(), ticked) << name;
    // The count comes from the stored contacts, none here. Only the start is compared, as the
    // subtitle goes on after the line break.
    EXPECT_TRUE(treeItem(QStringLiteral("baseContactsRow"))
                    ->property("subtitle")
                    .toString()
                    .startsWith(QStringLiteral("0 contacts have the telemetry request permission\n")));
    screenshot(QStringLiteral("telemetry_settings"));

    click(QStringLiteral("baseYesRow"));
    click(QStringLiteral("locationNoRow"));
    EXPECT_TRUE(treeItem(QStringLiteral("baseYesRow"))->property("checked").toBool());
    EXPECT_FALSE(treeItem(QStringLiteral("baseContactsRow"))->property("checked").toBool());
    // Both taps have changed the rows by now, yet command 38 (0x26) has not gone out.
    EXPECT_TRUE(sent(38).isEmpty());
    QMetaObject::invokeMethod(treeItem(QStringLiteral("saveButton")), "activated");
    ASSERT_TRUE(runUntil([&] { return sent(38).size() == 1; }, viewsGiveUp));
    // Base is now 2 (yes), location 0 (no) and environment still 1 (contacts): 1 * 16 + 0 * 4 + 2
    // = 0x12, the third byte.
    EXPECT_EQ(sent(38).first().toHex(' '), "26 00 12 00 00");
    // Both flags have to fall before the test ends, so the state is not destroyed in the middle of
    // the save or the read after it.
    ASSERT_TRUE(runUntil([&] { return !state->property("busy").toBool() && !state->property("loading").toBool(); },
                         viewsGiveUp));
}

// Protocol version 4: the update state.
TEST_F(RadioSettingsViewsTest, TelemetrySettingsAskOlderRadiosForAnUpdate) {
    radio.state().firmwareProtocolVersion = 4;
    ASSERT_TRUE(load<TelemetrySettingsScreenState>(QStringLiteral("TelemetrySettingsScreen")));
    waitLoaded();
    ASSERT_TRUE(treeItemShown(QStringLiteral("updateRequired")));
    EXPECT_EQ(treeItem(QStringLiteral("updateRequired"))->property("subtitle").toString(),
              QStringLiteral("Please update to v1.6.0+ companion firmware to access this feature."));
    // The update state replaces the mode rows instead of standing above them.
    EXPECT_FALSE(treeItemShown(QStringLiteral("baseNoRow")));
    screenshot(QStringLiteral("telemetry_settings_update_required"));
}

// A fresh installation has the three switches off; a tap stores at once.
TEST_F(RadioSettingsViewsTest, ExperimentalSettingsStoreEachSwitchAtOnce) {
    ASSERT_TRUE(load<ExperimentalSettingsScreenState>(QStringLiteral("ExperimentalSettingsScreen")));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Experimental Settings"));
    EXPECT_TRUE(treeItemShown(QStringLiteral("experimentalBanner")));
    for (const char *name : {"fastChannelSyncRow", "companionClockDmsRow", "companionClockCliRow"})
        EXPECT_FALSE(treeItem(QString::fromLatin1(name))->property("checked").toBool()) << name;
    EXPECT_EQ(treeItem(QStringLiteral("fastChannelSyncRow"))->property("text").toString(),
              QStringLiteral("Faster Channel Syncing"));
    screenshot(QStringLiteral("experimental_settings"));

    click(QStringLiteral("fastChannelSyncRow"));
    EXPECT_TRUE(
        runUntil([&] { return await(Preferences::isExperimentalFastChannelSyncingEnabled().get()); }, viewsGiveUp));
    // The row is polled on its own, since it may follow the stored value a little later.
    EXPECT_TRUE(runUntil([&] { return treeItem(QStringLiteral("fastChannelSyncRow"))->property("checked").toBool(); },
                         viewsGiveUp));
    // Each switch has its own preference: turning on the first leaves this one off.
    EXPECT_FALSE(await(Preferences::shouldUseCompanionTimestampForDms().get()));
}

} // namespace
