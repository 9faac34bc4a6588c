#include "screens/settings/bug_reporting_settings_screen_state.h"

#include "preferences.h"

const ScreenRegistration &BugReportingSettingsScreenState::registration =
    ScreenRegistry::add<BugReportingSettingsScreenState>("BugReportingSettingsScreen");

BugReportingSettingsScreenState::BugReportingSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    tasks().start([this]() -> OwnedTask<void> {
        setLoading(true);
        co_await loadPreferences();
        setLoading(false);
    });
}

BugReportingSettingsScreenState::~BugReportingSettingsScreenState() = default;

void BugReportingSettingsScreenState::setLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

OwnedTask<void> BugReportingSettingsScreenState::loadPreferences() {
    const bool enabled = co_await Preferences::isAutoBugReportingEnabled().get();
    if (_autoReportEnabled == enabled) co_return;
    _autoReportEnabled = enabled;
    Q_EMIT autoReportEnabledChanged();
}

void BugReportingSettingsScreenState::toggle() {
    tasks().start([this, value = !_autoReportEnabled]() -> OwnedTask<void> {
        co_await Preferences::isAutoBugReportingEnabled().set(value);
        co_await loadPreferences();
    });
}
