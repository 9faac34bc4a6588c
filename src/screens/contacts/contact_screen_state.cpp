/*
 * Backs the page of a single contact: it shows the stored row and offers the actions on it. A
 * store watch feeds setContact(), which keeps the row and derives its texts; until the first row
 * arrives the getters return placeholders and actions that need the row do nothing. An action
 * either opens another screen or starts a task with its own copy of what it needs, as the watch
 * may replace the row while the task waits. Changes made here go through RequestManager.
 */
#include "contact_screen_state.h"

#include "navigation/contact_sharing.h"
#include "screens/contacts/contact_command_line_screen_state.h"
#include "screens/contacts/contact_permissions_screen_state.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/contacts/rename_contact_screen_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "screens/map/map_screen_state.h"

#include "database/database.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/repeater_login_screen.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"

#include <QGeoCoordinate>

namespace {
// Runs a request-layer operation that reports its own outcome; nothing
// waits for it.
template <typename F> void runDetached(TaskOwner &owner, F makeTask) {
    // The callable is moved into the task's function and has to own what it uses: callers return
    // without waiting, so a reference to their locals would dangle. No result comes back to the
    // caller.
    owner.start([makeTask = std::move(makeTask)]() -> OwnedTask<void> { co_await makeTask(); });
}
} // namespace

const ScreenRegistration &ContactScreenState::registration = ScreenRegistry::add<ContactScreenState>();

ContactScreenState::ContactScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)) {
    const auto database = context().store();
    if (!database) return;
    _watch = database->watchContact(_publicKey);
    _watch->listen(this, [this](const std::optional<Contact> &row) {
        // A missing row is ignored: after a deletion the last known contact stays on the page
        // until it closes.
        if (row) setContact(*row);
    });
}

ContactScreenState::~ContactScreenState() = default;

void ContactScreenState::setContact(const Contact &contact) {
    _contact = contact;
    const std::optional<SelfInfoResponse> self = ConnectionManager::currentSelfInfo();
    // The distance is worked out here, once per stored row, from the radio's position at that
    // moment; it does not follow the radio between rows.
    _texts = ContactFieldTexts::of(contact, ContactUtil::getPositionFromSelfInfo(self ? &*self : nullptr));
    Q_EMIT contactChanged();
}

QString ContactScreenState::displayName() const {
    return _contact ? ContactUtil::getDisplayName(*_contact) : QStringLiteral("???");
}

QString ContactScreenState::shortKey() const {
    return _contact ? ContactUtil::formatPublicKeyShort(_contact->publicKey) : QStringLiteral("<...>");
}

QString ContactScreenState::typeText() const { return _contact ? _texts.type : R::strings().unknown(); }

QString ContactScreenState::lastAdvertLabel() const {
    return _contact ? _texts.lastAdvertLabel : R::strings().unknown();
}

void ContactScreenState::setPingBusy(bool busy) {
    if (busy == _pingBusy) return;
    _pingBusy = busy;
    Q_EMIT pingBusyChanged();
}

void ContactScreenState::setFavouriteBusy(bool busy) {
    if (busy == _favouriteBusy) return;
    _favouriteBusy = busy;
    Q_EMIT favouriteBusyChanged();
}

void ContactScreenState::message() {
    if (!canMessage()) return;
    runDetached(tasks(), [contact = *_contact] { return NavigationUtil::navigateToContact(contact); });
}

// The type picks the way in: 2 opens repeater management, 4 sensor management, and 3, a room,
// takes the same navigation as message(). Other types have nothing to manage.
void ContactScreenState::manage() {
    if (!_contact) return;
    const Contact contact = *_contact;
    switch (contact.type) {
    case 2: runDetached(tasks(), [contact] { return NavigationUtil::navigateToRepeaterAdmin(contact); }); break;
    case 3: runDetached(tasks(), [contact] { return NavigationUtil::navigateToContact(contact); }); break;
    case 4: runDetached(tasks(), [contact] { return NavigationUtil::navigateToSensorAdmin(contact); }); break;
    default: break;
    }
}

// With guarded set, a tap during a running change is dropped; without it the change starts
// regardless.
void ContactScreenState::toggleFavourite(bool guarded) {
    if (!_contact || (guarded && _favouriteBusy)) return;
    tasks().start(runFavouriteToggle(*_contact));
}

OwnedTask<void> ContactScreenState::runFavouriteToggle(Contact contact) {
    setFavouriteBusy(true);
    // Bit 0 of flags is the favourite mark, and the new value is its opposite: flags 5 gives 5 & 1
    // = 1, so false; flags 4 gives true.
    const bool favourite = !(contact.flags & 1);
    co_await call([&] { return RequestManager::updateContactIsFavourite(contact, favourite); });
    setFavouriteBusy(false);
}

void ContactScreenState::openTelemetry() {
    if (!hasTelemetry()) return;
    // A repeater asks for a login before its telemetry is shown; the other types open it directly.
    if (_contact->type == 2) {
        tasks().start(runTelemetryLogin(*_contact));
        return;
    }
    Navigator::instance().open<ContactTelemetryScreenState>({.publicKey = _contact->publicKey});
}

// Takes the contact by value, because the login may stay open long after the caller has returned.
OwnedTask<void> ContactScreenState::runTelemetryLogin(Contact contact) {
    // With a completion, the login screen closes with true once logged in
    // (or on resuming the session) and leaves the next screen to its opener.
    const std::optional<bool> loggedIn = co_await call([&] {
        return Navigator::instance().open<RepeaterLoginScreen>(
            {.contact = contact,
             .completion = true,
             .description = R::strings().please_login_to_view_repeater_telemetry(),
             .hint = R::strings().admins_have_access_to_all_telemetry_guests_have_access_to_basic_telemetry()});
    });
    // No answer counts as not logged in, and the telemetry stays closed.
    if (loggedIn.value_or(false))
        Navigator::instance().open<ContactTelemetryScreenState>({.publicKey = contact.publicKey});
}

void ContactScreenState::share() {
    if (!_contact) return;
    runDetached(tasks(), [contact = *_contact] { return ContactSharing::shareContact(contact); });
}

void ContactScreenState::rename() {
    if (!_contact) return;
    // Opened, not awaited: the screen answers nothing.
    Navigator::instance().open<RenameContactScreenState>({.contact = *_contact});
}

void ContactScreenState::copyPublicKey() {
    if (!_contact) return;
    // Taken from the prepared texts, so the clipboard gets the same form of the key as the page.
    runDetached(tasks(), [text = _texts.publicKey] { return ClipboardUtil::copy(text); });
}

void ContactScreenState::copyPosition() {
    if (!_contact) return;
    runDetached(tasks(), [text = _texts.position] { return ClipboardUtil::copy(text); });
}

void ContactScreenState::forgetPosition() {
    if (!_contact) return;
    tasks().start(runForgetPosition(*_contact));
}

// The request concerns the contact the question was asked about, even if a newer row arrives while
// the dialog is open.
OwnedTask<void> ContactScreenState::runForgetPosition(Contact contact) {
    const auto &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_forget_this_contacts_position(),
                                             strings.forget_position());
    });
    if (!confirmed) co_return;
    co_await call([&] { return RequestManager::forgetContactPosition(contact); });
}

void ContactScreenState::clearLastAdvert() {
    if (!_contact) return;
    tasks().start(runClearLastAdvert(*_contact));
}

OwnedTask<void> ContactScreenState::runClearLastAdvert(Contact contact) {
    // A failed request is shown to the user here, since nothing else waits for this task.
    co_await call([&] { return showingFailure([&] { return RequestManager::resetContactLastMod(contact); }); });
}

void ContactScreenState::resetPath() {
    // The key is enough here, so this also works before a row has arrived.
    if (_publicKey.isEmpty()) return;
    runDetached(tasks(), [key = _publicKey] { return RequestManager::resetContactPath(key); });
}

void ContactScreenState::editPath() {
    if (!_contact) return;
    Navigator::instance().open<SetContactPathScreenState>({.contact = *_contact});
}

void ContactScreenState::showHashSizeInfo() {
    const auto &strings = R::strings();
    const QStringList lines{
        strings.trellune_firmware_x_supports_multibyte_path_hashes(QStringLiteral("v1.14.0+")),
        strings.this_allows_longer_repeater_ids_per_hop_but_reduces_the_maximum_allowed_hops(),
        strings.when_a_repeater_rebroadcasts_a_packet_it_appends_part_of_its_public_key_to_the_path(),
        strings.the_path_hash_size_indicates_how_many_bytes_of_the_public_key_are_added_for_each_hop()};
    QStringList bullets;
    for (const QString &line : lines)
        bullets.append(QStringLiteral("• ") + line);
    // Title and text are captured by value, as the local lists may be gone by the time the dialog
    // runs.
    runDetached(tasks(), [title = strings.path_hash_size(), text = bullets.join(u'\n')] {
        return DialogUtil::showInfoDialog(title, text);
    });
}

void ContactScreenState::openCommandLine() {
    if (!canMessage()) return;
    Navigator::instance().open<ContactCommandLineScreenState>({.contact = *_contact});
}

void ContactScreenState::ping() {
    if (!canPing() || _pingBusy) return;
    tasks().start(runPing(false));
}

void ContactScreenState::pingWithPrefixChoice() {
    if (!canPing() || _pingBusy) return;
    tasks().start(runPing(true));
}

// Both callers check canPing() first, on which the unchecked read of _contact relies. With
// askPrefix the dialog comes first, and cancelling it ends the ping before the busy state is set.
OwnedTask<void> ContactScreenState::runPing(bool askPrefix) {
    const Contact contact = *_contact;
    if (askPrefix) {
        const std::optional<int> choice = co_await call([&] { return DialogUtil::showPingDialog(contact.publicKey); });
        // Checked again, because the busy state is not held while the dialog is open and another
        // ping may have started since.
        if (!choice || _pingBusy) co_return;
    }
    setPingBusy(true);
    co_await call([&] { return RequestManager::pingContact(contact); });
    setPingBusy(false);
}

void ContactScreenState::trace() {
    if (!canTrace()) return;
    runDetached(tasks(), [contact = *_contact] { return RequestManager::traceContact(contact); });
}

void ContactScreenState::openPermissions() {
    if (!_contact) return;
    Navigator::instance().open<ContactPermissionsScreenState>({.publicKey = _contact->publicKey});
}

void ContactScreenState::viewOnMap() {
    // No contact and a contact without a position end in the same message.
    const std::optional<QGeoCoordinate> position = _contact ? ContactUtil::getPosition(*_contact) : std::nullopt;
    if (!position) {
        runDetached(tasks(), [] {
            return DialogUtil::showInfoMessage(R::strings().this_contact_doesnt_have_a_valid_position());
        });
        return;
    }
    // Centred on the contact, whose marker the map shows: no pin. Opened,
    // not awaited: the map answers nothing.
    Navigator::instance().open<MapScreenState>({.centre = *position, .zoom = 16});
}

void ContactScreenState::remove() {
    if (!_contact) return;
    tasks().start(runRemoval(_contact->publicKey));
}

OwnedTask<void> ContactScreenState::runRemoval(QByteArray publicKey) {
    const bool removed = co_await call([&] { return RequestManager::removeContact(publicKey); });
    // The watch does not close the page when the row goes, so this does; if the removal reports
    // false the page stays open.
    if (removed) close();
}
