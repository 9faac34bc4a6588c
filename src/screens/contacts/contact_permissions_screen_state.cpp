/*
 * Shows and changes what the own radio permits one contact. The stored row, followed by the
 * contact watch, supplies the name and the other fields to be written, while the four choices come
 * from the radio. save() folds the choices into a single byte, and write() sends it, syncs the
 * stored row and then reads the choices back.
 */
#include "contact_permissions_screen_state.h"

#include "constants.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"

const ScreenRegistration &ContactPermissionsScreenState::registration =
    ScreenRegistry::add<ContactPermissionsScreenState>("ContactPermissionsScreen");

ContactPermissionsScreenState::ContactPermissionsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)) {
    // Connected before the watch starts, so a row reported at once is not missed.
    connect(&_contactWatch, &NodeContactWatch::changed, this, &ContactPermissionsScreenState::contactChanged);
    _contactWatch.start(_publicKey);
    start(initialLoad());
}

ContactPermissionsScreenState::~ContactPermissionsScreenState() = default;

// Each choice adds its own bit: base and environment alone give 1 | 4 = 5.
int ContactPermissionsScreenState::permissionByte(bool base, bool location, bool environment, bool remoteCli) {
    const auto &permissions = Constants::telemetryPermissions;
    return (base ? permissions.base : 0) | (location ? permissions.location : 0) |
           (environment ? permissions.environment : 0) | (remoteCli ? permissions.remoteCli : 0);
}

QString ContactPermissionsScreenState::subtitle() const {
    return _contactWatch.contact() ? ContactUtil::getDisplayName(*_contactWatch.contact()) : QString();
}

void ContactPermissionsScreenState::setLoading(bool loading) {
    if (loading == _loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

// The reference picks which flag to change; an unchanged value emits nothing, which stops a
// two-way binding from echoing.
void ContactPermissionsScreenState::setChoice(bool &choice, bool allow) {
    if (choice == allow) return;
    choice = allow;
    Q_EMIT choicesChanged();
}

void ContactPermissionsScreenState::setAllowTelemetryBase(bool allow) { setChoice(_base, allow); }
void ContactPermissionsScreenState::setAllowTelemetryLocation(bool allow) { setChoice(_location, allow); }
void ContactPermissionsScreenState::setAllowTelemetryEnvironment(bool allow) { setChoice(_environment, allow); }
void ContactPermissionsScreenState::setAllowRemoteCli(bool allow) { setChoice(_remoteCli, allow); }

OwnedTask<void> ContactPermissionsScreenState::initialLoad() {
    setLoading(true);
    co_await getContact();
    setLoading(false);
}

OwnedTask<void> ContactPermissionsScreenState::getContact() {
    co_await call([this] {
        return showingFailure(
            [this]() -> OwnedTask<void> {
                const ContactResponse response =
                    co_await call([&] { return ConnectionManager::connection().getContact(_publicKey); });
                // Reached only once the radio has answered, so a failed request leaves the choices
                // as they were. The four are set directly to emit one signal for the whole set.
                _base = response.hasPermissionTelemetryModeBase();
                _location = response.hasPermissionTelemetryModeLocation();
                _environment = response.hasPermissionTelemetryModeEnvironment();
                _remoteCli = response.hasPermissionRemoteCli();
                Q_EMIT choicesChanged();
            },
            R::strings().failed_to_fetch_contact_info());
    });
}

void ContactPermissionsScreenState::reload() { start(getContact()); }

void ContactPermissionsScreenState::save() {
    // Nothing is written before the radio's own choices are known.
    if (isBusy() || _loading || !_contactWatch.contact()) return;
    setBusy(true);
    // Row and byte are fixed at this moment; an edit made during the write does not alter what is
    // sent.
    start(write(*_contactWatch.contact(), permissionByte(_base, _location, _environment, _remoteCli)));
}

OwnedTask<void> ContactPermissionsScreenState::write(Contact contact, int permissions) {
    // The failure is carried out as a pointer so that the busy state ends on both outcomes and the
    // dialog can be awaited, which a catch block does not allow.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            co_await call([&] {
                return ConnectionManager::connection().updateContactPermissions(contact.toRadioContact(), permissions);
            });
            co_await call([&] { return RequestManager::syncContact(contact.publicKey); });
            co_await call([] { return DialogUtil::showSuccessMessage(R::strings().permissions_saved()); });
        });
    });
    setBusy(false);
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
        co_return;
    }
    // Runs after a success only; after a failure the user's choices stay on screen for another
    // try.
    co_await getContact();
}
