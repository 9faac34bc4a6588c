/*
 * Drives a settings tab: each tap becomes a coroutine that sends a command line to the node and
 * shows the reply in a dialog or in the form. Most taps go through runAction(), which guards the
 * body with a busy flag and routes its exceptions to showFailure(). Name and radio values live in
 * members shared by the fields, the get actions, which overwrite them, and the save actions, which
 * send them. A chosen preset only fills the form; it reaches the node when the radio settings are
 * saved. The open methods pass the node's key on to other screens.
 */
#include "node_settings_tab_state.h"

#include "connection/connection.h"
#include "exceptions/request_failure.h"
#include "exceptions/unexpected_response_exception.h"
#include "manager/connection_manager.h"
#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "objects/radio_settings_reply.h"
#include "objects/suggested_radio_setting.h"
#include "r.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/remote/access_control_screen.h"
#include "screens/remote/change_admin_password_screen.h"
#include "screens/remote/change_advert_intervals_screen.h"
#include "screens/remote/change_guest_password_screen.h"
#include "screens/remote/change_position_screen.h"
#include "screens/remote/level_gate.h"
#include "screens/remote/radio_preset_check.h"
#include "utils/call.h"
#include "utils/decimal_util.h"
#include "utils/result_dropped.h"
#include "utils/time_util.h"

using namespace std::chrono_literals;

namespace {
// Twice the 5000 that command() uses by default.
constexpr int kAdvertExtraTimeoutMillis = 10000;
constexpr std::chrono::milliseconds kPresetMessageDuration = 5s;
// The comparison is case-sensitive and looks at the start only: "OK - done" passes, "ok" does not.
bool isOk(const QString &reply) { return reply.startsWith(QLatin1String("OK")); }
} // namespace

const QList<double> &NodeSettingsTabState::offeredBandwidths() {
    static const QList<double> bandwidths{7.8, 10.4, 15.6, 20.8, 31.25, 41.7, 62.5, 125.0, 250.0, 500.0};
    return bandwidths;
}

NodeSettingsTabState::NodeSettingsTabState(Texts texts, const NavigatedState &screen, QByteArray publicKey,
                                           std::optional<int> firmwareLevel, QObject *parent)
    : QObject(parent), _texts(std::move(texts)), _screen(screen), _publicKey(std::move(publicKey)),
      _firmwareLevel(firmwareLevel) {
    // An empty key leaves the tab inert: no row is watched here, and runAction() refuses to start
    // anything.
    if (_publicKey.isEmpty()) return;
    // A missing row arrives as an empty optional and gives an empty name, so the callback must not
    // dereference it unchecked.
    _watch.start(_publicKey, std::nullopt,
                 [this](const std::optional<Contact> &row) { setName(row ? row->advName : QString()); });
}

// Members are destroyed in reverse order of declaration, so _tasks goes first, while _busy, _watch
// and the texts that running actions use still exist. Keep _tasks last in the class.
NodeSettingsTabState::~NodeSettingsTabState() = default;

void NodeSettingsTabState::setName(const QString &name) {
    // An equal value emits nothing, so a field that writes back what it was just given does not
    // start another round of notifications.
    if (name == _name) return;
    _name = name;
    Q_EMIT nameChanged();
}

void NodeSettingsTabState::setFrequency(const QString &frequency) {
    if (frequency == _frequency) return;
    _frequency = frequency;
    Q_EMIT radioChanged();
}

int NodeSettingsTabState::bandwidthIndex() const {
    // The lookup compares doubles exactly: 62.5 gives 6, while 200.0, which a node may well
    // report, gives -1. The value itself stays in _bandwidth and is still sent on save, even
    // though the choice shows nothing.
    return _bandwidth ? int(offeredBandwidths().indexOf(*_bandwidth)) : -1;
}

void NodeSettingsTabState::setBandwidthIndex(int index) {
    // An index of -1, meaning no choice, is ignored here, so a selector showing nothing cannot
    // erase a bandwidth that the list does not contain.
    if (index < 0 || index >= offeredBandwidths().size()) return;
    _bandwidth = offeredBandwidths().at(index);
    Q_EMIT radioChanged();
}

void NodeSettingsTabState::setSpreadingFactor(int value) {
    _spreadingFactor = value;
    Q_EMIT radioChanged();
}

void NodeSettingsTabState::setCodingRate(int value) {
    _codingRate = value;
    Q_EMIT radioChanged();
}

QStringList NodeSettingsTabState::bandwidthChoices() const {
    QStringList choices;
    // The order must match offeredBandwidths(), because bandwidthIndex is a position in both
    // lists. QString::number drops trailing zeros, so 125.0 reads "125 kHz" and 31.25 reads "31.25
    // kHz".
    for (double bandwidth : offeredBandwidths())
        choices << QString::number(bandwidth) + QStringLiteral(" kHz");
    return choices;
}

void NodeSettingsTabState::runAction(const QString &action, std::function<OwnedTask<void>()> body) {
    if (_publicKey.isEmpty()) return;
    _busy.run(_tasks, action, std::move(body));
}

OwnedTask<void> NodeSettingsTabState::showFailure(std::exception_ptr failure) {
    // The message is copied out of the handler because C++ does not allow co_await inside a catch
    // block. The empty catch-all loses nothing: `failure` still holds the exception for the
    // general dialog below.
    std::optional<QString> unexpectedResponse;
    try {
        std::rethrow_exception(failure);
    } catch (const UnexpectedResponseException &error) {
        unexpectedResponse = error.message;
    } catch (...) {
    }
    if (unexpectedResponse) {
        co_await showRefusal(*unexpectedResponse, R::strings().unexpected_response());
        co_return;
    }
    co_await call([&] { return DialogUtil::showErrorException(failure); });
}

// The text is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the caller's temporary is gone. The same holds for the local copy of the key, which the
// lambda refers to.
OwnedTask<QString> NodeSettingsTabState::command(QString text, int extraTimeoutMillis) {
    const QByteArray key = _publicKey;
    co_return co_await call(
        [&] { return ConnectionManager::connection().runCliCommand(key, text, extraTimeoutMillis); });
}

OwnedTask<void> NodeSettingsTabState::showRefusal(QString message, std::optional<QString> title) {
    co_await call([&] { return DialogUtil::showErrorMessage(message, title); });
}

void NodeSettingsTabState::getName() {
    runAction(QStringLiteral("getName"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("get name"));
        // Overwrites whatever was typed in the field, and notifies only if the node's name differs
        // from it.
        setName(reply);
    });
}

void NodeSettingsTabState::saveName() {
    runAction(QStringLiteral("setName"), [this]() -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        // Only the text sent is trimmed; the field keeps its spaces. The trim comes before the
        // checks, so a name of spaces alone counts as empty and outer spaces do not use up bytes.
        const QString name = _name.trimmed();
        if (name.isEmpty()) {
            co_await showRefusal(strings.name_is_required());
            co_return;
        }
        const qsizetype bytes = name.toUtf8().size();
        // Measured in UTF-8: eight emojis of four bytes each make 32 bytes and are refused, one
        // over the limit of 31. This is why the message suggests removing emojis.
        if (bytes > maxNameBytes) {
            co_await showRefusal(strings.name_too_long() + QLatin1Char(' ') +
                                 strings.x_of_y_bytes_used(bytes, maxNameBytes) + QLatin1Char(' ') +
                                 strings.try_removing_emojis());
            co_return;
        }
        const QString reply = co_await command(QStringLiteral("set name ") + name);
        if (isOk(reply)) {
            co_await call([&] { return DialogUtil::showSuccessMessage(reply); });
        } else {
            co_await showRefusal(reply);
        }
    });
}

void NodeSettingsTabState::getRadioSettings() {
    runAction(QStringLiteral("getRadio"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("get radio"));
        // The reply is read completely before any member changes, so an exception from read()
        // leaves the form as it was. One signal at the end then covers all four values.
        const RadioSettingsReply settings = RadioSettingsReply::read(reply);
        _frequency = settings.frequencyText;
        _bandwidth = settings.bandwidth;
        _spreadingFactor = settings.spreadingFactor;
        _codingRate = settings.codingRate;
        Q_EMIT radioChanged();
    });
}

void NodeSettingsTabState::saveRadioSettings() {
    runAction(QStringLiteral("setRadio"), [this]() -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        // The checks run in form order and stop at the first missing value, so one tap shows at
        // most one refusal. They must stay ahead of the command, which dereferences the three
        // optionals.
        if (_frequency.isEmpty()) {
            co_await showRefusal(strings.frequency_is_required());
            co_return;
        }
        if (!_bandwidth) {
            co_await showRefusal(strings.bandwidth_is_required());
            co_return;
        }
        if (!_spreadingFactor) {
            co_await showRefusal(strings.spreading_factor_is_required());
            co_return;
        }
        if (!_codingRate) {
            co_await showRefusal(strings.coding_rate_is_required());
            co_return;
        }
        const QString reply =
            co_await command(RadioSettingsReply::setCommand(_frequency, *_bandwidth, *_spreadingFactor, *_codingRate));
        if (isOk(reply)) {
            co_await call([&] { return DialogUtil::showSuccessMessage(reply); });
        } else {
            co_await showRefusal(reply);
        }
    });
}

// Runs as a plain task without a busy flag, since choosing a preset sends nothing to the node.
void NodeSettingsTabState::choosePreset() { _tasks.start(pickPreset()); }

OwnedTask<void> NodeSettingsTabState::pickPreset() {
    const std::optional<SuggestedRadioSetting> chosen =
        co_await call([] { return Navigator::instance().open<SuggestedRadioSettingsSelectorBottomSheetState>({}); });
    // Closing the sheet without a choice leaves the form untouched, as does a refused preset
    // below.
    if (!chosen) co_return;
    const auto checked = RadioPresetCheck::check(*chosen);
    if (const QString *refusal = std::get_if<QString>(&checked)) {
        co_await showRefusal(*refusal);
        co_return;
    }
    // A reference into `checked`, which must therefore stay alive until the values are copied into
    // the form.
    const RadioSettingsReply &values = std::get<RadioSettingsReply>(checked);
    _frequency = values.frequencyText;
    _bandwidth = values.bandwidth;
    _spreadingFactor = values.spreadingFactor;
    _codingRate = values.codingRate;
    Q_EMIT radioChanged();
    co_await call([] {
        return DialogUtil::showInfoMessage(
            R::strings().please_click_the_check_mark_to_save_the_selected_radio_settings(), std::nullopt,
            kPresetMessageDuration);
    });
}

void NodeSettingsTabState::sendFloodAdvert() {
    runAction(QStringLiteral("advert"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("advert"), kAdvertExtraTimeoutMillis);
        co_await call([&] { return DialogUtil::showSuccessMessage(reply); });
    });
}

void NodeSettingsTabState::syncClock() {
    runAction(QStringLiteral("syncClock"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("time %1").arg(TimeUtil::getCurrentTimestampSeconds()));
        // Tested before "OK" and anywhere in the text. The node refusing to move its clock back is
        // reported as information with the tab's own wording, not as an error.
        if (reply.contains(QLatin1String("clock cannot go backwards"))) {
            const QString text = _texts.clockAlreadySynced;
            co_await call([&] { return DialogUtil::showInfoMessage(text); });
        } else if (isOk(reply)) {
            co_await call([&] { return DialogUtil::showSuccessMessage(reply); });
        } else {
            co_await showRefusal(reply);
        }
    });
}

void NodeSettingsTabState::reboot() {
    // The flag is set only after the user confirms, when confirmReboot() calls runAction(). This
    // early test keeps the question from appearing while a reboot command is already running.
    if (_busy.contains(QStringLiteral("reboot"))) return;
    _tasks.start(confirmReboot());
}

OwnedTask<void> NodeSettingsTabState::confirmReboot() {
    const AppLocalizations &strings = R::strings();
    const QString message = QStringList{QStringLiteral("- ") + strings.you_will_not_receive_a_confirmation(),
                                        QStringLiteral("- ") + strings.the_reboot_could_fail_without_us_knowing(),
                                        QStringLiteral("- ") + strings.your_session_will_expire(),
                                        QStringLiteral("- ") + strings.you_will_need_to_login_again()}
                                .join(QLatin1Char('\n'));
    const QString title = _texts.rebootTitle;
    const bool confirmed =
        co_await call([&] { return DialogUtil::showConfirmDialog(message, title, strings.reboot()); });
    if (!confirmed) co_return;
    runAction(QStringLiteral("reboot"), [this]() -> OwnedTask<void> {
        // Stays empty only when the request times out, the outcome expected of a node that
        // restarts before it answers. Any other failure is rethrown and ends in showFailure(),
        // leaving the screen open.
        std::optional<QString> reply;
        try {
            reply = co_await command(QStringLiteral("reboot"));
        } catch (const RequestFailure &failure) {
            if (failure.text != QLatin1String("timeout")) throw;
        }
        if (reply) {
            co_await call([&] { return DialogUtil::showSuccessMessage(*reply); });
            co_return;
        }
        // The node went down without answering: the session is gone. The
        // management screen holding this tab closes with what was opened above it.
        const QString loggedOut = _texts.loggedOut;
        Navigator::instance().closeWithScreensAbove(_screen.screenId());
        co_await call([&] { return DialogUtil::showInfoMessage(loggedOut); });
    });
}

void NodeSettingsTabState::getFirmwareVersion() {
    runAction(QStringLiteral("version"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("ver"));
        co_await call([&] { return DialogUtil::showSuccessMessage(reply, R::strings().firmware_version()); });
    });
}

void NodeSettingsTabState::copyPublicKey() {
    _tasks.start(
        [text = publicKeyHex()]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

void NodeSettingsTabState::openAdvertIntervals() {
    Navigator::instance().open<ChangeAdvertIntervalsScreen>({.publicKey = _publicKey});
}

void NodeSettingsTabState::openPosition() {
    Navigator::instance().open<ChangePositionScreen>(
        {.publicKey = _publicKey,
         .notice = R::strings().the_position_you_configure_here_will_be_broadcast_publicly_across_the_mesh()});
}

void NodeSettingsTabState::openAdminPassword() {
    Navigator::instance().open<ChangeAdminPasswordScreen>(
        {.publicKey = _publicKey,
         .explanation = R::strings().the_admin_password_allows_full_remote_management_from_anywhere_on_the_mesh()});
}

void NodeSettingsTabState::openGuestPassword() {
    Navigator::instance().open<ChangeGuestPasswordScreen>(
        {.publicKey = _publicKey, .explanation = _texts.guestPasswordExplanation});
}

void NodeSettingsTabState::openAccessControl() {
    // Without a refusal text the firmware level is not looked at and the screen opens directly.
    // With one, a refusal from the gate is shown and the method returns before opening anything.
    if (_texts.accessControlNotSupported) {
        if (const auto refusal = LevelGate::refusal(_firmwareLevel, LevelGate::accessControlMinimum,
                                                    *_texts.accessControlNotSupported)) {
            _tasks.start(showRefusal(refusal->message, refusal->title));
            return;
        }
    }
    Navigator::instance().open<AccessControlScreen>({.publicKey = _publicKey});
}

void NodeSettingsTabState::openTelemetry() {
    Navigator::instance().open<ContactTelemetryScreenState>({.publicKey = _publicKey});
}
