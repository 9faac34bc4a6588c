/*
 * Exercises the developer menu's state against a fake radio and stored preferences: rows open
 * screens, resets clear stored values, the tune sends a frame and the switches store what they
 * show. The actions finish asynchronously, so a test starts one, spins the event loop until the
 * screen is idle, and only then reads the preferences, the sent frames or the recorded message
 * bars. The navigation test waits for the expected screen on top instead, and closes it before
 * opening the next.
 */
#include "screens/onboard/onboard_fixture.h"

#include "preferences.h"
#include "screens/developer/clock_drift_screen_state.h"
#include "screens/developer/developer_menu_screen_state.h"
#include "screens/onboard/setup_screen_state.h"
#include "screens/remote/telemetry_screen.h"
#include "screens/tools/repeater_health_screen.h"
#include "support/fake_radio_frames.h"
#include "support/screen_registration.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

class DeveloperMenuTest : public OnboardFixture {
protected:
    // Waits for idle so that the stored switch values are loaded before a test reads or toggles
    // them. EXPECT is used because a fatal assertion cannot appear in a function that returns a
    // value.
    std::unique_ptr<DeveloperMenuScreenState> openLoaded() {
        auto screen = std::make_unique<DeveloperMenuScreenState>(DeveloperMenuScreenState::Args{});
        EXPECT_TRUE(runUntil([&] { return screen->isIdle(); }));
        return screen;
    }
    void waitIdle(const DeveloperMenuScreenState &screen) {
        ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }));
    }
};

// The rows open their screens; the telemetry and repeater health rows only
// once those screens exist; the setup opens without a radio's key.
TEST_F(DeveloperMenuTest, RowsOpenTheirScreens) {
    auto screen = openLoaded();
    screen->openClockDrift();
    ASSERT_TRUE(runUntil([&] { return navigator.top<ClockDriftScreenState>(); }));
    navigator.closeTop();
    screen->openSetup();
    ASSERT_TRUE(runUntil([&] { return navigator.top<SetupScreenState>(); }));
    EXPECT_EQ(navigator.stack.back().arguments.value(QStringLiteral("publicKey")).toString(), QStringLiteral(""));
    navigator.closeTop();

    {
        const testing_support::ScreenAbsenceScope<TelemetryScreen> noTelemetry;
        const testing_support::ScreenAbsenceScope<RepeaterHealthScreen> noRepeaterHealth;
        EXPECT_FALSE(screen->hasTelemetryScreen());
        EXPECT_FALSE(screen->hasRepeaterHealthScreen());
    }
    // These last to the end of the test, since the two rows opened below need the screens to
    // exist.
    const testing_support::StandInScreenScope<TelemetryScreen> telemetry;
    const testing_support::StandInScreenScope<RepeaterHealthScreen> repeaterHealth;
    EXPECT_TRUE(screen->hasTelemetryScreen());
    EXPECT_TRUE(screen->hasRepeaterHealthScreen());
    screen->openTelemetry();
    ASSERT_TRUE(runUntil([&] { return testing_support::argsOnTop<TelemetryScreen>(navigator); }));
    navigator.closeTop();
    screen->openRepeaterHealth();
    ASSERT_TRUE(runUntil([&] { return testing_support::argsOnTop<RepeaterHealthScreen>(navigator); }));
    navigator.closeTop();
    waitIdle(*screen);
}

// Each reset clears its preferences (back to their defaults) and says so.
TEST_F(DeveloperMenuTest, ResetsClearTheirPreferencesAndSaySo) {
    SelfInfoResponse self;
    self.publicKey = QByteArray(32, '\x11');
    self.name = QStringLiteral("Stored");
    // The coroutine refers to locals of this test through its captures, so it must finish while
    // they and the lambda are alive; each call is awaited on the spot.
    const auto storeEverything = [&]() -> QCoro::Task<void> {
        co_await Preferences::onboardedPublicKeys().set({QStringLiteral("aa"), QStringLiteral("bb")});
        co_await Preferences::currentSelfInfo().set(self);
        co_await Preferences::hasSeenPingRoomServerRequiresRepeatOn().set(true);
        co_await Preferences::hasSeenRepeaterRegionSelectedInfoBanner().set(true);
        co_await Preferences::hasSeenTracePathSizeRequiresFirmwareUpdate().set(true);
        co_await Preferences::hasSeenMapTracePathSizeRequiresFirmwareUpdate().set(true);
        co_await Preferences::hasSeenRemoteCliRequiresPermission().set(true);
    };
    // Reads the five banner flags into one list, so that a single comparison covers them all.
    const auto banners = []() -> QCoro::Task<QList<bool>> {
        co_return QList<bool>{co_await Preferences::hasSeenPingRoomServerRequiresRepeatOn().get(),
                              co_await Preferences::hasSeenRepeaterRegionSelectedInfoBanner().get(),
                              co_await Preferences::hasSeenTracePathSizeRequiresFirmwareUpdate().get(),
                              co_await Preferences::hasSeenMapTracePathSizeRequiresFirmwareUpdate().get(),
                              co_await Preferences::hasSeenRemoteCliRequiresPermission().get()};
    };
    // One reset with its message and the groups of preferences it should empty; a false flag means
    // that the group must survive.
    struct Case {
        void (DeveloperMenuScreenState::*reset)();
        const char *message;
        bool keysCleared, selfCleared, bannersCleared;
    };
    // Clearing the onboarded list takes the stored self info with it, while the self info reset
    // leaves the list alone.
    const Case cases[] = {
        {&DeveloperMenuScreenState::resetOnboarding, "Onboarded device list cleared", true, true, false},
        {&DeveloperMenuScreenState::resetInfoBanners, "Info Banners Reset", false, false, true},
        {&DeveloperMenuScreenState::resetSelfInfo, "Self Info Reset", false, true, false},
    };
    auto screen = openLoaded();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Everything is stored again for each case, because the reset before it left a group empty
        // and the next check could then pass without anything being cleared.
        await(storeEverything());
        presenter.messageBars.clear();
        (screen.get()->*c.reset)();
        waitIdle(*screen);
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].message, QString::fromUtf8(c.message));
        EXPECT_EQ(presenter.messageBars[0].kind, DialogPresenter::MessageBarKind::Success);
        EXPECT_EQ(await(Preferences::onboardedPublicKeys().get()).isEmpty(), c.keysCleared);
        EXPECT_EQ(!await(Preferences::currentSelfInfo().get()).has_value(), c.selfCleared);
        // The flags are expected to move together: five false values after the banner reset, five
        // true ones after the other two.
        EXPECT_EQ(await(banners()), QList<bool>(5, !c.bannersCleared));
    }
}

// Only the stored copy goes: the identity of the current connection stays.
TEST_F(DeveloperMenuTest, ResetSelfInfoLeavesTheCurrentIdentity) {
    // Sets the current identity and also fills the stored copy, as the next check confirms;
    // without a stored copy the reset would have nothing to remove.
    await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo())));
    ASSERT_TRUE(await(Preferences::currentSelfInfo().get()));
    auto screen = openLoaded();
    screen->resetSelfInfo();
    waitIdle(*screen);
    EXPECT_FALSE(await(Preferences::currentSelfInfo().get()));
    ASSERT_TRUE(ConnectionManager::currentSelfInfo());
    // The identity in use must still be the radio's own after the stored one is gone.
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->publicKey, radio.state().publicKey);
}

TEST_F(DeveloperMenuTest, TheTuneIsSentAndAFailureShown) {
    auto screen = openLoaded();
    screen->playTune();
    waitIdle(*screen);
    // One tune is one frame, and success shows no message bar.
    EXPECT_EQ(sent(99).size(), 1);
    EXPECT_TRUE(presenter.messageBars.empty());

    // From here the radio answers the tune with an error frame, which has to surface as an error
    // bar.
    radio.setReplies(99, {FakeRadioFrames::error(1)});
    screen->playTune();
    waitIdle(*screen);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, DialogPresenter::MessageBarKind::Error);

    ConnectionManager::resetForTesting();
    screen->playTune();
    waitIdle(*screen);
    // The bars are not cleared in between, so the refused tune is still at index 0 and the new
    // message is at index 1.
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("Device is not connected"));
    // Still the first two tunes: without a connection the third never reaches the radio.
    EXPECT_EQ(sent(99).size(), 2);
}

// Both switches read their stored values; a toggle stores the opposite of
// the value shown (not of the stored one), then shows what was stored.
TEST_F(DeveloperMenuTest, SwitchesStoreTheOppositeOfWhatIsShown) {
    // Stored before the screen opens, as the values are read while it loads. The other switch is
    // left unset and shows its default, off.
    await(Preferences::shouldShowBleSignalStrengthOnConnectScreen().set(true));
    auto screen = openLoaded();
    EXPECT_FALSE(screen->launchNotificationEnabled());
    EXPECT_TRUE(screen->bleSignalStrengthShown());

    screen->toggleLaunchNotification();
    waitIdle(*screen);
    EXPECT_TRUE(screen->launchNotificationEnabled());
    EXPECT_TRUE(await(Preferences::isDeveloperNotificationForLaunchEnabled().get()));

    // Changed behind the screen's back: the toggle still goes from what it shows.
    await(Preferences::shouldShowBleSignalStrengthOnConnectScreen().set(false));
    // The screen shows on while the store holds off. Going from what is shown stores off; going
    // from the stored value would have stored on.
    screen->toggleBleSignalStrength();
    waitIdle(*screen);
    EXPECT_FALSE(screen->bleSignalStrengthShown());
    EXPECT_FALSE(await(Preferences::shouldShowBleSignalStrengthOnConnectScreen().get()));
    // Shown and stored values agree again, so this toggle turns both on.
    screen->toggleBleSignalStrength();
    waitIdle(*screen);
    EXPECT_TRUE(screen->bleSignalStrengthShown());
    EXPECT_TRUE(await(Preferences::shouldShowBleSignalStrengthOnConnectScreen().get()));
}

} // namespace
