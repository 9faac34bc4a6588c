/*
 * Reads the radio's telemetry modes and counts the contacts holding each permission, keeps edits
 * to the modes local, and sends all three on save. The constructor starts initialLoad, which wraps
 * getSelfInfo in the loading flag. save hands the modes to send, which runs getSelfInfo again
 * after a success so that the fields show what the radio reports. A failure ends in a dialog, and
 * a failed read leaves the fields as they were.
 */
#include "screens/settings/telemetry_settings_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "exceptions/device_not_connected_exception.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

const ScreenRegistration &TelemetrySettingsScreenState::registration =
    ScreenRegistry::add<TelemetrySettingsScreenState>();

TelemetrySettingsScreenState::TelemetrySettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    connect(R::instance(), &R::stringsChanged, this, &TelemetrySettingsScreenState::textsChanged);
    start(initialLoad());
}

TelemetrySettingsScreenState::~TelemetrySettingsScreenState() = default;

QString TelemetrySettingsScreenState::updateText() {
    return R::strings().please_update_to_x_companion_firmware_to_access_this_feature(QStringLiteral("v1.6.0+"));
}

QString TelemetrySettingsScreenState::baseContactsText() const {
    const AppLocalizations &strings = R::strings();
    return strings.x_contacts_have_the_telemetry_request_permission(int(_baseContacts)) + QLatin1Char('\n') +
           strings.telemetry_requests_will_be_allowed_from_contacts_with_permission();
}

QString TelemetrySettingsScreenState::locationContactsText() const {
    const AppLocalizations &strings = R::strings();
    return strings.x_contacts_have_the_telemetry_location_permission(int(_locationContacts)) + QLatin1Char('\n') +
           strings.location_will_be_included_in_your_telemetry_for_contacts_with_permission();
}

QString TelemetrySettingsScreenState::environmentContactsText() const {
    const AppLocalizations &strings = R::strings();
    return strings.x_contacts_have_the_environment_sensors_permission(int(_environmentContacts)) + QLatin1Char('\n') +
           strings.environment_sensors_will_be_included_in_your_telemetry_for_contacts_with_permission();
}

void TelemetrySettingsScreenState::setMode(int &mode, int value) {
    // Setting the value already held emits nothing, so a control writing back what it just read
    // causes no further round of updates.
    if (value < 0 || value > 2 || mode == value) return;
    mode = value;
    Q_EMIT modesChanged();
}

void TelemetrySettingsScreenState::setBaseMode(int mode) { setMode(_baseMode, mode); }
void TelemetrySettingsScreenState::setLocationMode(int mode) { setMode(_locationMode, mode); }
void TelemetrySettingsScreenState::setEnvironmentMode(int mode) { setMode(_environmentMode, mode); }

OwnedTask<void> TelemetrySettingsScreenState::initialLoad() {
    _loading = true;
    Q_EMIT loadingChanged();
    co_await getSelfInfo();
    // Reached after a failed read too, since getSelfInfo catches the exception and shows it
    // itself; the flag stays on until that dialog call completes.
    _loading = false;
    Q_EMIT loadingChanged();
}

OwnedTask<void> TelemetrySettingsScreenState::getSelfInfo() {
    // co_await is not allowed inside a catch block, so the exception is kept here and shown after
    // it.
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        const DeviceInfoResponse device = co_await call([&] { return context().radio().getDeviceInfo(); });
        const SelfInfoResponse self = co_await call([&] { return context().radio().getSelfInfo(); });
        // Stay zero when there is no store. They are gathered in locals so that a failing query
        // leaves the old modes and counts untouched.
        int64_t counts[3] = {0, 0, 0};
        // Holding the shared pointer here keeps the database alive across the awaited queries.
        if (const std::shared_ptr<Database> store = context().store()) {
            const int permissions[3] = {basePermission, locationPermission, environmentPermission};
            for (int i = 0; i < 3; ++i)
                counts[i] = co_await call([&] { return store->countContactsWithFlags(permissions[i]); });
        }
        _protocolVersion = device.firmwareProtocolVersion;
        // Two bits per mode, base lowest. For example 36 (binary 10 01 00) gives base 0, location
        // 1 and environment 2.
        _baseMode = self.telemetryModes & 3;
        _locationMode = (self.telemetryModes >> 2) & 3;
        _environmentMode = (self.telemetryModes >> 4) & 3;
        _baseContacts = counts[0];
        _locationContacts = counts[1];
        _environmentContacts = counts[2];
        Q_EMIT loadedChanged();
        Q_EMIT modesChanged();
        Q_EMIT textsChanged();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().failed_to_fetch_device_info());
}

void TelemetrySettingsScreenState::save() {
    // The view closes the on-screen keyboard before it calls this.
    if (isBusy()) return;
    setBusy(true);
    // The modes are passed by value, so a change made while the save runs does not alter what is
    // sent.
    start(send(_baseMode, _locationMode, _environmentMode));
}

OwnedTask<void> TelemetrySettingsScreenState::send(int base, int location, int environment) {
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        co_await call([&] { return context().radio().setTelemetryModes(base, environment, location); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        // Cleared before the dialog, so save can run again while the error is still shown.
        setBusy(false);
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    co_await DialogUtil::showSuccessMessage(R::strings().settings_saved());
    setBusy(false);
    co_await getSelfInfo();
}
