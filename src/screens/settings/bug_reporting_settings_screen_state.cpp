#include "screens/settings/bug_reporting_settings_screen_state.h"

#include "preferences.h"
#include "utils/navigator.h"

BugReportingSettingsScreenState::BugReportingSettingsScreenState(QObject *parent) : QObject(parent) {}

BugReportingSettingsScreenState::~BugReportingSettingsScreenState() = default;

void BugReportingSettingsScreenState::goBack() { Navigator::instance().goBack(); }

void BugReportingSettingsScreenState::setLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void BugReportingSettingsScreenState::start() {
    _tasks.start([this]() -> OwnedTask<void> {
        setLoading(true);
        co_await loadPreferences();
        setLoading(false);
    });
}

OwnedTask<void> BugReportingSettingsScreenState::loadPreferences() {
    const bool enabled = co_await Preferences::isAutoBugReportingEnabled().get();
    if (_autoReportEnabled == enabled) co_return;
    _autoReportEnabled = enabled;
    Q_EMIT autoReportEnabledChanged();
}

void BugReportingSettingsScreenState::toggle() {
    _tasks.start([this, value = !_autoReportEnabled]() -> OwnedTask<void> {
        co_await Preferences::isAutoBugReportingEnabled().set(value);
        co_await loadPreferences();
    });
}
