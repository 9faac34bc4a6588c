/*
 * Shows and switches an on/off setting of the radio through text commands. Opening the screen asks
 * for the state; a switch changes the display first, sends its command, then asks again, so a
 * reply from the radio has the last word. Failed reads stay silent, while a failed switch opens a
 * dialog.
 */
#include "screens/settings/notification_settings_screen_state.h"

#include "connection/connection.h"
#include "exceptions/device_not_connected_exception.h"
#include "navigation/dialog_util.h"
#include "utils/call.h"

namespace {
const QString kGetBuzzer = QStringLiteral("get buzzer");
} // namespace

const ScreenRegistration &NotificationSettingsScreenState::registration =
    ScreenRegistry::add<NotificationSettingsScreenState>();

NotificationSettingsScreenState::NotificationSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    start(initialLoad());
}

NotificationSettingsScreenState::~NotificationSettingsScreenState() = default;

OwnedTask<void> NotificationSettingsScreenState::initialLoad() {
    _loading = true;
    Q_EMIT loadingChanged();
    co_await getBuzzerStatus();
    _loading = false;
    Q_EMIT loadingChanged();
}

void NotificationSettingsScreenState::setBuzzer(std::optional<bool> buzzer) {
    // Unknown and off are different values here: going from empty to false signals, because
    // buzzerKnown() changes although buzzerOn() stays false.
    if (_buzzer == buzzer) return;
    _buzzer = buzzer;
    Q_EMIT buzzerChanged();
}

OwnedTask<void> NotificationSettingsScreenState::getBuzzerStatus() {
    // Without an answer (no radio, a refusal, the request's time-out) the
    // buzzer keeps what it shows.
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        const QString reply = co_await call([&] { return context().radio().runLocalCliCommand(kGetBuzzer); });
        if (reply.toLower().contains(QLatin1String("unknown"))) {
            setBuzzer(std::nullopt);
        } else {
            // Only the exact text "on" counts as on; another reply without "unknown" makes the
            // buzzer known and off.
            setBuzzer(reply == QLatin1String("on"));
        }
    } catch (const std::exception &) {
    }
}

void NotificationSettingsScreenState::setBuzzerOn(bool on) {
    setBuzzer(on);
    tasks().start(sendBuzzer(on));
}

OwnedTask<void> NotificationSettingsScreenState::sendBuzzer(bool on) {
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        // The lambda below takes this by reference; as a local of the coroutine it lives across
        // the suspension.
        const QString command = QStringLiteral("set buzzer ") + (on ? QStringLiteral("on") : QStringLiteral("off"));
        co_await call([&] { return context().radio().runLocalCliCommand(command); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed "on" puts the row back to off while the dialog is awaited. There is no
        // co_return, so the state is read after a failure too; if that read also fails, off stays.
        setBuzzer(!on);
        co_await DialogUtil::showErrorException(failure);
    }
    co_await getBuzzerStatus();
}
