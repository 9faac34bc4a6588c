/*
 * Shows and edits the radio's Wi-Fi settings through text commands, and polls its connection
 * status on a timer. The settings are read at the start and after a successful save, while the
 * status is also read on every tick, so polling never overwrites what the user is typing. A save
 * checks the texts, sends three commands, reads everything back and then offers a reboot. Failed
 * settings reads and saves are shown in a dialog; failed status reads are silent.
 */
#include "screens/settings/wifi_settings_screen_state.h"

#include "connection/connection.h"
#include "exceptions/device_not_connected_exception.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

#include <algorithm>

namespace {

// A character that would end or split a line of the radio's command line.
bool holdsControlCharacter(const QString &text) {
    // A space (0x20) passes, while a tab (0x09), a line feed (0x0a) and delete (0x7f) are caught.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// Looked up again for every command: the radio may be replaced while a
// reply is awaited, and the old one gone.
Connection &wifiSettingsRadio(const ScreenContext &context) {
    if (!context.hasRadio()) throw DeviceNotConnectedException();
    return context.radio();
}

} // namespace

const ScreenRegistration &WifiSettingsScreenState::registration = ScreenRegistry::add<WifiSettingsScreenState>();

WifiSettingsScreenState::WifiSettingsScreenState(Args args, QObject *parent) : ScreenState(parent) {
    _statusTimer.setInterval(args.statusInterval);
    connect(&_statusTimer, &QTimer::timeout, this, [this] { start(getWifiStatus()); });
    start(initialLoad());
    // The first tick comes one full interval later; until then the status comes from initialLoad.
    _statusTimer.start();
}

WifiSettingsScreenState::~WifiSettingsScreenState() = default;

void WifiSettingsScreenState::setWifiEnabled(bool enabled) {
    if (_wifiEnabled == enabled) return;
    _wifiEnabled = enabled;
    Q_EMIT settingsChanged();
}

void WifiSettingsScreenState::setSsid(const QString &ssid) {
    if (_ssid == ssid) return;
    _ssid = ssid;
    Q_EMIT settingsChanged();
}

void WifiSettingsScreenState::setPassword(const QString &password) {
    if (_password == password) return;
    _password = password;
    Q_EMIT settingsChanged();
}

void WifiSettingsScreenState::setRebootNeeded(bool needed) {
    if (_rebootNeeded == needed) return;
    _rebootNeeded = needed;
    Q_EMIT rebootNeededChanged();
}

OwnedTask<void> WifiSettingsScreenState::initialLoad() {
    _loading = true;
    Q_EMIT loadingChanged();
    co_await reload();
    _loading = false;
    Q_EMIT loadingChanged();
}

OwnedTask<void> WifiSettingsScreenState::reload() {
    co_await getWifiSettings();
    co_await getWifiStatus();
}

OwnedTask<void> WifiSettingsScreenState::getWifiSettings() {
    std::exception_ptr failure;
    try {
        // The three replies are awaited in turn and kept in locals, so a failure in any of them
        // changes none of the fields.
        const QString enabled = co_await call(
            [&] { return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("get wifi.enabled")); });
        const QString ssid = co_await call(
            [&] { return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("get wifi.ssid")); });
        const QString password = co_await call(
            [&] { return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("get wifi.pwd")); });
        // A reply containing "unknown" in any letter case marks Wi-Fi as unsupported. The fields
        // then keep their earlier values, and no error is shown.
        if (enabled.toLower().contains(QLatin1String("unknown"))) {
            if (_supported) {
                _supported = false;
                Q_EMIT supportedChanged();
            }
            co_return;
        }
        // An exact, case-sensitive match: "1" and "on" mean enabled, any other reply means
        // disabled.
        _wifiEnabled = enabled == QLatin1String("1") || enabled == QLatin1String("on");
        // The radio's placeholder becomes an empty field, otherwise the next save would send "(not
        // set)" back as the network name.
        _ssid = ssid == QLatin1String("(not set)") ? QString() : ssid;
        _password = password;
        Q_EMIT settingsChanged();
        // A later successful read can turn support back on, for instance after the radio was
        // replaced.
        if (!_supported) {
            _supported = true;
            Q_EMIT supportedChanged();
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().failed_to_fetch_device_variables());
}

OwnedTask<void> WifiSettingsScreenState::getWifiStatus() {
    // One read at a time: a silent radio would otherwise gather two commands
    // every tick ahead of a save.
    if (_readingStatus) co_return;
    _readingStatus = true;
    try {
        const QString status = co_await call(
            [&] { return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("get wifi.status")); });
        const QString address = co_await call(
            [&] { return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("get wifi.ip")); });
        // Assigned only once both replies are in, so the status never appears beside an address
        // from an earlier read.
        _status = status;
        _ipAddress = address;
        Q_EMIT statusChanged();
    } catch (const std::exception &) {
        // The last texts stay; the next tick reads again.
    }
    // Cleared after a failure as well, otherwise no later tick would read again.
    _readingStatus = false;
}

void WifiSettingsScreenState::save() {
    // The view closes the on-screen keyboard before it calls this.
    if (isBusy()) return;
    // Checked before the busy flag is set, so a refused text sends nothing and leaves the screen
    // ready for another try.
    if (holdsControlCharacter(_ssid) || holdsControlCharacter(_password)) {
        tasks().start(
            []() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(R::strings().invalid_characters()); });
        return;
    }
    setBusy(true);
    // The task gets its own copy of the settings, so typing during the save cannot mix old and new
    // values across the three commands.
    start(send(Settings{_wifiEnabled, _ssid, _password}));
}

OwnedTask<void> WifiSettingsScreenState::send(Settings settings) {
    std::exception_ptr failure;
    try {
        // Sent as typed; the replies say nothing the screen uses.
        co_await call([&] {
            // The commands run in order, and the first failure skips the rest; those already sent
            // are not undone.
            return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("set wifi.ssid ") + settings.ssid);
        });
        co_await call([&] {
            return wifiSettingsRadio(context()).runLocalCliCommand(QStringLiteral("set wifi.pwd ") + settings.password);
        });
        co_await call([&] {
            return wifiSettingsRadio(context()).runLocalCliCommand(
                QStringLiteral("set wifi.enabled ") + (settings.enabled ? QLatin1Char('1') : QLatin1Char('0')));
        });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    setBusy(false);
    // Set after a failure too, because a command before the failing one may already have reached
    // the radio.
    setRebootNeeded(true);
    if (failure) {
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    // Replaces the fields with what the radio now reports, before the reboot is offered.
    co_await reload();
    co_await offerReboot();
}

OwnedTask<void> WifiSettingsScreenState::offerReboot() {
    const bool confirmed = co_await DialogUtil::showConfirmDialog(
        R::strings().please_reboot_your_trellune_device_for_changes_to_take_effect(), R::strings().settings_saved(),
        R::strings().reboot());
    // Declining leaves the reboot-needed flag on.
    if (!confirmed) co_return;
    setRebootNeeded(false);
    try {
        co_await call([&] { return wifiSettingsRadio(context()).reboot(); });
    } catch (const std::exception &) {
        // The user reboots the radio by hand; the screen stays as it is.
    }
}

void WifiSettingsScreenState::copyIpAddress() {
    // Copies the address as it was when asked for; a status read finishing later does not change
    // it.
    tasks().start([address = _ipAddress]() -> OwnedTask<void> { co_await ClipboardUtil::copy(address); });
}
