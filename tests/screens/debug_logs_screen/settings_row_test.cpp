/*
 * Checks that the settings screen lists the debug log among its extra tools and that opening the
 * entry by its key brings up the log screen.
 */
#include "screens/onboard/onboard_fixture.h"

#include "screens/debug_logs_screen/debug_logs_screen_state.h"
#include "screens/settings/settings_screen_state.h"

#include <gtest/gtest.h>

using testing_support::runUntil;

namespace {

using DebugLogsSettingsRowTest = OnboardFixture;

// The settings screen's tools offer "Debug Logs", which opens the log.
TEST_F(DebugLogsSettingsRowTest, TheSettingsRowOpensTheDebugLog) {
    SettingsScreenState settings{SettingsScreenState::Args{}};
    QStringList keys;
    for (const QVariant &entry : settings.extraToolsItems())
        keys << entry.toMap().value(QStringLiteral("key")).toString();
    // On failure the keys that were found are printed.
    ASSERT_TRUE(keys.contains(QLatin1String("debug_logs"))) << keys.join(QStringLiteral(", ")).toStdString();
    settings.openItem(QStringLiteral("debug_logs"));
    EXPECT_TRUE(runUntil([&] { return navigator.top<DebugLogsScreenState>() != nullptr; }));
    navigator.closeTop();
    // Once the opened screen is closed, the settings screen must have no work left running.
    EXPECT_TRUE(runUntil([&] { return settings.isIdle(); }));
}

} // namespace
