/*
 * Shows the stored switch for automatic reports and flips it. Both the constructor and toggle() go
 * through loadPreferences(), so the shown value comes from the preference and the signal is sent
 * only when it differs.
 */
#include "screens/settings/bug_reporting_settings_screen_state.h"

#include "preferences.h"

const ScreenRegistration &BugReportingSettingsScreenState::registration =
    ScreenRegistry::add<BugReportingSettingsScreenState>("BugReportingSettingsScreen");

BugReportingSettingsScreenState::BugReportingSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    loadPreferences();
}

BugReportingSettingsScreenState::~BugReportingSettingsScreenState() = default;

void BugReportingSettingsScreenState::loadPreferences() {
    const bool enabled = Preferences::isAutoBugReportingEnabled().value();
    if (_autoReportEnabled == enabled) return;
    _autoReportEnabled = enabled;
    Q_EMIT autoReportEnabledChanged();
}

void BugReportingSettingsScreenState::toggle() {
    // The new value is fixed when the call is made, not when the task gets to run.
    tasks().start([this, value = !_autoReportEnabled]() -> OwnedTask<void> {
        co_await Preferences::isAutoBugReportingEnabled().set(value);
        loadPreferences();
    });
}
