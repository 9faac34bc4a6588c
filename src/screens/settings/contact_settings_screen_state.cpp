/*
 * Reads the radio's auto-add settings into form fields and writes the edited form back on save.
 * The first load and each successful save end in the same reload, so the form then follows what
 * the radio reports. What the radio answered is kept apart from the editable fields: _config
 * decides whether the configuration is sent, and _maxHops whether the hop text is checked, and no
 * setter touches either.
 */
#include "screens/settings/contact_settings_screen_state.h"

#include "connection/connection.h"
#include "exceptions/device_not_connected_exception.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

namespace {

// Looked up again for every command: the radio may be replaced while a
// reply is awaited, and the old one gone.
Connection &contactSettingsRadio(const ScreenContext &context) {
    // Throwing here lets callers handle a missing radio in the same catch as a failed command.
    if (!context.hasRadio()) throw DeviceNotConnectedException();
    return context.radio();
}

} // namespace

const ScreenRegistration &ContactSettingsScreenState::registration = ScreenRegistry::add<ContactSettingsScreenState>();

ContactSettingsScreenState::ContactSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    start(initialLoad());
}

ContactSettingsScreenState::~ContactSettingsScreenState() = default;

void ContactSettingsScreenState::change(bool &value, bool on) {
    if (value == on) return;
    value = on;
    Q_EMIT formChanged();
}

void ContactSettingsScreenState::setMaxHopsText(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        // "1a2-3" becomes "123". The cap of six digits also keeps the later conversion to int from
        // overflowing, as 999999 still fits.
        if (c >= u'0' && c <= u'9' && digits.size() < maxHopsTextLength) digits.append(c);
    }
    if (_maxHopsText == digits) return;
    _maxHopsText = digits;
    Q_EMIT formChanged();
}

OwnedTask<void> ContactSettingsScreenState::initialLoad() {
    _loading = true;
    Q_EMIT loadingChanged();
    co_await reload();
    _loading = false;
    Q_EMIT loadingChanged();
}

OwnedTask<void> ContactSettingsScreenState::reload() {
    // A failed first read is reported inside getSelfInfo, and the second is still tried.
    co_await getSelfInfo();
    co_await getAutoAddConfig();
}

OwnedTask<void> ContactSettingsScreenState::getSelfInfo() {
    std::exception_ptr failure;
    try {
        const SelfInfoResponse self = co_await call([&] { return contactSettingsRadio(context()).getSelfInfo(); });
        // The meaning is inverted: the radio stores manual adding, so 0 turns the switch on.
        change(_autoAddAll, self.manualAddContacts == 0);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // Shown out here because co_await is not allowed inside a catch handler.
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().failed_to_fetch_device_info());
}

OwnedTask<void> ContactSettingsScreenState::getAutoAddConfig() {
    try {
        const AutoAddConfig config = co_await call([&] { return contactSettingsRadio(context()).getAutoAddConfig(); });
        // The fields are assigned directly instead of through change, so one signal covers them
        // all.
        _config = config;
        _chat = config.autoAddChat();
        _repeater = config.autoAddRepeater();
        _roomServer = config.autoAddRoomServer();
        _sensor = config.autoAddSensor();
        _overwriteOldest = config.autoAddOverwriteOldest();
        // A byte of 4 shows as "3", 1 as "0" and 0 as an empty field.
        _maxHops = config.maxHops ? std::optional<int>(*config.maxHops) : std::nullopt;
        // The radio keeps the limit + 1, and 0 for none.
        if (_maxHops) _maxHopsText = *_maxHops == 0 ? QString() : QString::number(*_maxHops - 1);
        Q_EMIT formChanged();
    } catch (const std::exception &) {
        // A radio without the command: the single switch stays.
    }
}

void ContactSettingsScreenState::save() {
    // The view closes the on-screen keyboard before it calls this.
    if (isBusy()) return;
    setBusy(true);
    int maxHopsByte = 0;
    if (_maxHops) {
        bool parsed = false;
        // An empty field does not parse and leaves the byte at 0, which stands for no limit.
        const int limit = _maxHopsText.toInt(&parsed);
        if (parsed) {
            // 63 passes and is sent as 64, while 64 is refused. Busy must be released before this
            // return, or every later save would be ignored.
            if (limit < minMaxHops || limit > maxMaxHops) {
                setBusy(false);
                tasks().start([]() -> OwnedTask<void> {
                    co_await DialogUtil::showErrorMessage(
                        R::strings().auto_add_max_hops_must_be_between_min_max(minMaxHops, maxMaxHops));
                });
                return;
            }
            maxHopsByte = limit + 1;
        }
    }
    start(send(maxHopsByte));
}

OwnedTask<void> ContactSettingsScreenState::send(int maxHopsByte) {
    // The form as it is when the save starts.
    const bool autoAddAll = _autoAddAll;
    // Copies keep an edit made during a wait out of the commands still to be sent.
    const std::optional<AutoAddConfig> config = _config;
    const bool chat = _chat, repeater = _repeater, roomServer = _roomServer, sensor = _sensor;
    const bool overwriteOldest = _overwriteOldest;
    std::exception_ptr failure;
    try {
        if (autoAddAll) {
            co_await call([&] { return contactSettingsRadio(context()).setAutoAddContacts(); });
        } else {
            co_await call([&] { return contactSettingsRadio(context()).setManualAddContacts(); });
        }
        // Without a configuration read from the radio, only the command above is sent.
        if (config) {
            co_await call([&] {
                return contactSettingsRadio(context()).setAutoAddConfig(chat, maxHopsByte, repeater, roomServer, sensor,
                                                                        overwriteOldest);
            });
        }
        co_await DialogUtil::showSuccessMessage(R::strings().settings_saved());
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) {
        // After a failure nothing is read back, so the edits stay in the form for another try.
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    co_await reload();
}
