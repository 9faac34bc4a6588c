/*
 * Checks that the automatic bug report switch starts on and that each toggle reaches the
 * preference store. The store is read directly as well as through a reopened screen, so a value
 * held only by the screen would fail.
 */
#include "preferences.h"
#include "preferences/temporary_preference_store.h"
#include "screens/settings/bug_reporting_settings_screen_state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

using BugReportingSettingsTest = TemporaryPreferenceStore;

// No wait is needed: the tests read the switch right after construction, so the stored value must
// be there by then.
std::unique_ptr<BugReportingSettingsScreenState> openLoaded() {
    return std::make_unique<BugReportingSettingsScreenState>(BugReportingSettingsScreenState::Args{});
}

// On by default; a toggle is stored at once and read back, and a reopened
// screen shows what was stored.
TEST_F(BugReportingSettingsTest, TheSwitchIsOnAtFirstAndEachToggleIsStoredAtOnce) {
    auto screen = openLoaded();
    EXPECT_TRUE(screen->autoReportEnabled());

    screen->toggle();
    // The toggle may finish later than the call, hence the wait.
    ASSERT_TRUE(runUntil([&] { return !screen->autoReportEnabled(); }));
    EXPECT_FALSE(await(Preferences::isAutoBugReportingEnabled().get()));
    screen.reset();
    EXPECT_FALSE(openLoaded()->autoReportEnabled());

    auto again = openLoaded();
    again->toggle();
    ASSERT_TRUE(runUntil([&] { return again->autoReportEnabled(); }));
    EXPECT_TRUE(await(Preferences::isAutoBugReportingEnabled().get()));
}

} // namespace
