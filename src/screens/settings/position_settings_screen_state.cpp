/*
 * Holds a local choice for one custom variable of the radio between reading and saving. Opening
 * the screen fills the choice from the radio, picking a row changes just the local copy, and
 * save() hands that copy to send(). The busy flag keeps a second save out, and a successful save
 * ends with a new read that replaces the local choice.
 */
#include "screens/settings/position_settings_screen_state.h"

#include "exceptions/device_not_connected_exception.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

namespace {
const QString kGps = QStringLiteral("gps");
} // namespace

const ScreenRegistration &PositionSettingsScreenState::registration =
    ScreenRegistry::add<PositionSettingsScreenState>();

PositionSettingsScreenState::PositionSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    // updateText() is built on each read, so this signal makes the view fetch it again when the
    // strings change.
    connect(R::instance(), &R::stringsChanged, this, &PositionSettingsScreenState::textsChanged);
    start(initialLoad());
}

PositionSettingsScreenState::~PositionSettingsScreenState() = default;

QString PositionSettingsScreenState::updateText() {
    return R::strings().please_update_to_x_companion_firmware_to_access_this_feature(QStringLiteral("v1.6.0+"));
}

OwnedTask<void> PositionSettingsScreenState::initialLoad() {
    _loading = true;
    Q_EMIT loadingChanged();
    co_await getCustomVars();
    _loading = false;
    Q_EMIT loadingChanged();
}

OwnedTask<void> PositionSettingsScreenState::getCustomVars() {
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        Connection::CustomVars variables = co_await call([&] { return context().radio().getCustomVars(); });
        // Stays empty when no variable is named "gps", which is how the radio is found to have
        // none.
        std::optional<QString> gps;
        for (const auto &[name, value] : std::as_const(variables)) {
            if (name == kGps) gps = value;
        }
        // Both members are set before either signal: gpsSupported reads _gps but is announced by
        // variablesChanged, so a handler would otherwise see the old support. The move must also
        // follow the loop, which reads from `variables`.
        _variables = std::move(variables);
        _gps = std::move(gps);
        Q_EMIT variablesChanged();
        Q_EMIT gpsValueChanged();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().failed_to_fetch_device_variables());
}

void PositionSettingsScreenState::chooseGps(const QString &value) {
    // Without a listed "gps" a pick is ignored; storing it would make gpsSupported() true for a
    // radio that has none.
    if (!_gps || *_gps == value) return;
    _gps = value;
    Q_EMIT gpsValueChanged();
}

void PositionSettingsScreenState::save() {
    // The view closes the on-screen keyboard before it calls this.
    if (isBusy()) return;
    setBusy(true);
    // The value is passed as a copy, so a pick made during the save does not change what is sent.
    start(send(_gps));
}

OwnedTask<void> PositionSettingsScreenState::send(std::optional<QString> value) {
    std::exception_ptr failure;
    try {
        // A radio without a GPS has nothing to save.
        if (value) {
            if (!context().hasRadio()) throw DeviceNotConnectedException();
            co_await call([&] { return context().radio().setCustomVar(kGps, *value); });
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        // Released before the dialog is awaited, and the choice is kept, so the user can save
        // again. After a success the flag stays on until the message's await ends.
        setBusy(false);
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    co_await DialogUtil::showSuccessMessage(R::strings().settings_saved());
    setBusy(false);
    co_await getCustomVars();
}
