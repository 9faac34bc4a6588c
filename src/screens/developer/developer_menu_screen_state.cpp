/*
 * Backs a menu of developer actions, each of which starts a coroutine on the screen's task set and
 * returns at once. The openers go through the navigator, the resets clear stored preferences one
 * after another and then report success, and the toggles write a preference. The two switch values
 * are cached copies: loadPreferences fills them in the constructor and again after each toggle,
 * and the view follows its signal.
 */
#include "screens/developer/developer_menu_screen_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/setup_screen.h"
#include "preferences.h"
#include "screens/developer/clock_drift_screen_state.h"
#include "screens/remote/telemetry_screen.h"
#include "screens/tools/repeater_health_screen.h"

const ScreenRegistration &DeveloperMenuScreenState::registration = ScreenRegistry::add<DeveloperMenuScreenState>();

DeveloperMenuScreenState::DeveloperMenuScreenState(Args, QObject *parent) : ScreenState(parent) { loadPreferences(); }

DeveloperMenuScreenState::~DeveloperMenuScreenState() = default;

void DeveloperMenuScreenState::loadPreferences() {
    // Both values are replaced before the one signal, so a view reading them on it never sees one
    // new and one old.
    _launchNotificationEnabled = Preferences::isDeveloperNotificationForLaunchEnabled().value();
    _bleSignalStrengthShown = Preferences::shouldShowBleSignalStrengthOnConnectScreen().value();
    Q_EMIT switchesChanged();
}

bool DeveloperMenuScreenState::hasTelemetryScreen() const { return Navigator::hasScreen<TelemetryScreen>(); }

bool DeveloperMenuScreenState::hasRepeaterHealthScreen() const { return Navigator::hasScreen<RepeaterHealthScreen>(); }

// Opens a screen through its declaration type, so this code needs no header of the state behind
// it. The arguments default to an empty Args.
template <typename Screen> void DeveloperMenuScreenState::openDeclared(typename Screen::Args args) {
    // The lambda is mutable because a captured value is otherwise const, and moving from it would
    // then copy the arguments.
    tasks().start([this, args = std::move(args)]() mutable -> OwnedTask<void> {
        co_await context().navigator().open<Screen>(std::move(args));
    });
}

void DeveloperMenuScreenState::openClockDrift() {
    // Opened by the state type itself, which carries its own empty Args, so {} is all it needs.
    tasks().start([this]() -> OwnedTask<void> { co_await context().navigator().open<ClockDriftScreenState>({}); });
}

void DeveloperMenuScreenState::openTelemetry() { openDeclared<TelemetryScreen>(); }
void DeveloperMenuScreenState::openRepeaterHealth() { openDeclared<RepeaterHealthScreen>(); }
void DeveloperMenuScreenState::openSetup() { openDeclared<SetupScreen>(); }

void DeveloperMenuScreenState::resetOnboarding() {
    tasks().start([]() -> OwnedTask<void> {
        // Each clear is awaited before the next starts. One that throws ends the coroutine, so the
        // success message shows only after both went through.
        co_await Preferences::onboardedPublicKeys().clear();
        co_await Preferences::currentSelfInfo().clear();
        co_await DialogUtil::showSuccessMessage(QStringLiteral("Onboarded device list cleared"));
    });
}

void DeveloperMenuScreenState::resetInfoBanners() {
    tasks().start([]() -> OwnedTask<void> {
        co_await Preferences::hasSeenPingRoomServerRequiresRepeatOn().clear();
        co_await Preferences::hasSeenRepeaterRegionSelectedInfoBanner().clear();
        co_await Preferences::hasSeenTracePathSizeRequiresFirmwareUpdate().clear();
        co_await Preferences::hasSeenMapTracePathSizeRequiresFirmwareUpdate().clear();
        co_await Preferences::hasSeenRemoteCliRequiresPermission().clear();
        co_await DialogUtil::showSuccessMessage(QStringLiteral("Info Banners Reset"));
    });
}

void DeveloperMenuScreenState::resetSelfInfo() {
    tasks().start([]() -> OwnedTask<void> {
        co_await Preferences::currentSelfInfo().clear();
        co_await DialogUtil::showSuccessMessage(QStringLiteral("Self Info Reset"));
    });
}

void DeveloperMenuScreenState::playTune() {
    tasks().start([]() -> OwnedTask<void> {
        // A handler may not contain co_await, so the exception is kept here and its dialog is
        // shown after the try block.
        std::exception_ptr failure;
        try {
            co_await ConnectionManager::connection().playRtttl();
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (failure) co_await DialogUtil::showErrorException(failure);
    });
}

void DeveloperMenuScreenState::toggleLaunchNotification() {
    // The new value is fixed when the switch is pressed, from the cached copy, and not when the
    // coroutine gets to the write.
    tasks().start([this, value = !_launchNotificationEnabled]() -> OwnedTask<void> {
        co_await Preferences::isDeveloperNotificationForLaunchEnabled().set(value);
        // The switch shown changes only here, after the write has finished; if the write throws,
        // the old value stays on view.
        loadPreferences();
    });
}

void DeveloperMenuScreenState::toggleBleSignalStrength() {
    tasks().start([this, value = !_bleSignalStrengthShown]() -> OwnedTask<void> {
        co_await Preferences::shouldShowBleSignalStrengthOnConnectScreen().set(value);
        loadPreferences();
    });
}
