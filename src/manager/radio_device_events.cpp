/*
 * Turns the radio's pushes into changes of the local database and into notifications. The two
 * advert handlers share a pattern: read the earlier record, write the new one, and announce the
 * node only if the earlier read found nothing. The current database is looked up by each handler
 * that stores directly, so a push without one leaves storage alone.
 */
#include "manager/radio_device_events.h"

#include "database/rows/contact.h"
#include "manager/ack_code_manager.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "notifications/notification_manager.h"

#include <optional>

namespace {

// The path of the contact's latest advert, or none when the radio cannot
// tell it (not connected, refused, timed out).
OwnedTask<std::optional<AdvertPath>> advertPathOf(QByteArray publicKey) {
    std::optional<AdvertPath> path;
    try {
        if (ConnectionManager::isConnected()) path = co_await ConnectionManager::connection().getAdvertPath(publicKey);
    } catch (const ResultDropped &) {
        // This one has to pass. The general handler below would swallow it, and the caller would
        // carry on as if the radio merely had no path.
        throw;
    } catch (...) {
        path.reset();
    }
    co_return path;
}

} // namespace

OwnedTask<void> RadioDeviceEvents::onAdvert(AdvertPush push) {
    const std::optional<AdvertPath> path = co_await advertPathOf(push.publicKey);
    auto database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    // Read before the sync, which may store the contact. Reading it afterwards would make each new
    // contact look known.
    const std::optional<Contact> before = co_await database->getContact(push.publicKey);
    co_await RequestManager::syncContact(push.publicKey);
    // The current database may have changed or closed during the waits, so it is looked up again
    // before the second read.
    database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    const std::optional<Contact> after = co_await database->getContact(push.publicKey);
    if (!after) co_return;
    // Path and length are set together or both left empty.
    std::optional<QByteArray> pathBytes;
    std::optional<int64_t> pathLen;
    if (path) {
        pathBytes = path->path;
        pathLen = path->pathLen;
    }
    co_await database->upsertDiscoveredContact(pathBytes, pathLen, after->toRadioContact());
    if (!before)
        co_await NotificationManager::instance().showNotificationForNewContactDiscovered(after->advName,
                                                                                         int(after->type));
}

OwnedTask<void> RadioDeviceEvents::onNewAdvert(ContactResponse contact) {
    auto database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    // Has to precede the upsert below, after which a record would be there in any case.
    const std::optional<DiscoveredContact> before = co_await database->getDiscoveredContact(contact.publicKey);
    const std::optional<AdvertPath> path = co_await advertPathOf(contact.publicKey);
    std::optional<QByteArray> pathBytes;
    std::optional<int64_t> pathLen;
    if (path) {
        pathBytes = path->path;
        pathLen = path->pathLen;
    }
    co_await database->upsertDiscoveredContact(pathBytes, pathLen, contact);
    if (!before)
        co_await NotificationManager::instance().showNotificationForNewContactDiscovered(contact.advName, contact.type);
}

OwnedTask<void> RadioDeviceEvents::onContactDeleted(ContactDeletedPush push) {
    const auto database = DatabaseManager::currentDatabase();
    if (database) co_await database->deleteContactByPublicKey(push.publicKey);
}

OwnedTask<void> RadioDeviceEvents::onContactsFull() {
    co_await NotificationManager::instance().showNotificationForContactsFull();
}

OwnedTask<void> RadioDeviceEvents::onPathUpdated(PathUpdatedPush push) {
    // The push supplies only the key here; the contact's details are read again through the sync.
    co_await RequestManager::syncContact(push.publicKey);
}

OwnedTask<void> RadioDeviceEvents::onSendConfirmed(SendConfirmedPush push) {
    const auto database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    try {
        co_await AckCodeManager::markDelivered(database, push.ackCode);
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        // A code no remembered message expects, or a store failure: nothing changes.
    }
}
