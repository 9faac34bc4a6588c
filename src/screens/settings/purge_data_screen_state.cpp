/*
 * Asks what to delete and for a confirmation, fetches the contact list from the radio, then works
 * through it one contact at a time. The busy flag picks the row's title and the optional progress
 * text its subtitle; both are reset before the closing message is shown. A single failed contact
 * lowers the final count, whereas a failed fetch ends the purge before anything is deleted.
 */
#include "purge_data_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "packets/contact_response.h"
#include "r.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

const ScreenRegistration &PurgeDataScreenState::registration = ScreenRegistry::add<PurgeDataScreenState>();

PurgeDataScreenState::PurgeDataScreenState(Args, QObject *parent) : ScreenState(parent) {
    // rowTitle() depends on isBusy(), so a busy change has to announce the row's texts as well.
    connect(this, &ScreenState::busyChanged, this, &PurgeDataScreenState::shownChanged);
    connect(R::instance(), &R::stringsChanged, this, &PurgeDataScreenState::shownChanged);
}

QString PurgeDataScreenState::rowTitle() const {
    return isBusy() ? R::strings().purging_contacts() : R::strings().purge_contacts();
}

QString PurgeDataScreenState::rowSubtitle() const {
    // An empty optional, not an empty string, brings the description back.
    return _progress.value_or(R::strings().delete_all_contacts_from_the_app_and_your_trellune_device());
}

void PurgeDataScreenState::setProgress(std::optional<QString> progress) {
    _progress = std::move(progress);
    Q_EMIT shownChanged();
}

void PurgeDataScreenState::purgeContacts() {
    if (isBusy()) return;
    start(purge());
}

OwnedTask<void> PurgeDataScreenState::purge() {
    const AppLocalizations &strings = R::strings();
    // Only the confirming button keeps them: closing the question purges all.
    const bool keepFavourites = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.would_you_like_to_keep_favourites_or_purge_them_as_well(),
                                             strings.keep_favourites(), strings.keep_favourites(), strings.purge_all());
    });
    const QString question = keepFavourites
                                 ? strings.are_you_sure_you_want_to_permanently_delete_non_favourite_contacts()
                                 : strings.are_you_sure_you_want_to_permanently_delete_all_contacts();
    const QString title = keepFavourites ? strings.purge_non_favourite_contacts() : strings.purge_all_contacts();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(question + QLatin1Char(' ') + strings.this_action_cant_be_undone(), title);
    });
    // Busy is still off while the questions are open, so a second purge can get this far. The
    // first one confirmed sets the flag with no await in between, and the other stops here.
    if (!confirmed || isBusy()) co_return;
    setBusy(true);
    setProgress(strings.fetching_contacts());

    // Declared outside the lambda, which fills it by reference, so the list is still there once
    // the fetch is done.
    QList<ContactResponse> contacts;
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            contacts = co_await call([] { return ConnectionManager::connection().getContacts(); });
        });
    });
    if (failure) {
        setBusy(false);
        setProgress(std::nullopt);
        co_await call([&] { return DialogUtil::showErrorException(failure); });
        co_return;
    }
    // Bit 0 of the flags marks the contacts to keep: flags 0x01 and 0x03 leave the deletion list,
    // 0x02 stays on it. The totals below count what is left.
    if (keepFavourites) contacts.removeIf([](const ContactResponse &contact) { return (contact.flags & 0x01) != 0; });

    int removed = 0;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        setProgress(strings.deleting_contact() + QStringLiteral(": (%1/%2)").arg(i + 1).arg(contacts.size()));
        const QByteArray key = contacts.at(i).publicKey;
        try {
            // Checked for each contact, since the connection can go during the loop; the contacts
            // met while it is down then count as failed.
            if (!ConnectionManager::isConnected()) throw DeviceNotConnectedException();
            // The radio comes first: if it throws, the contact's row in the store is not touched.
            // Without a store the removal from the radio alone counts.
            co_await call([&] { return ConnectionManager::connection().removeContact(key); });
            if (const std::shared_ptr<Database> database = context().store())
                co_await call([&] { return database->deleteContactByPublicKey(key); });
            // Reached only when no step above threw.
            ++removed;
        } catch (const ResultDropped &) {
            // This handler must stand before the catch-all, which would swallow the exception and
            // go on with the next contact; rethrowing ends the purge.
            throw;
        } catch (...) {
            // Counted out; the others are still tried.
        }
    }
    setBusy(false);
    setProgress(std::nullopt);
    // With 10 of 12 removed the error names 10. An empty list gives 0 < 0, so it ends with the
    // success message.
    if (removed < contacts.size()) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.deleted_x_contacts(removed),
                                                strings.failed_to_remove_contact());
        });
        co_return;
    }
    co_await call([&] { return DialogUtil::showSuccessMessage(strings.contacts_purged()); });
}
