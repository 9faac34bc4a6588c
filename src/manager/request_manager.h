#pragma once

#include "connection/connection.h"
#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "objects/companion_config.h"
#include "telemetry/cayenne_lpp_telemetry.h"
#include "utils/async_mutex.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

// Multi-step operations on the current radio's contacts and channels that
// keep the store in step with the radio. The radio's contact table and
// channel slots are the truth; the syncs mirror them into the current
// database without touching the application's own columns. Syncs never
// fail towards their caller: whole syncs log every failure, single syncs
// ignore it.
//
// The user-level operations below talk to the user through DialogUtil. All
// but renameContact and renameChannel need a shown view
// (Navigator::hasContext()) and return at once, without effect, when there is
// none. Positions in degrees go to the radio as the nearest whole
// micro-degree; one beyond the globe's range is refused before sending. Store
// steps are skipped when no database is open.
class RequestManager {
public:
    RequestManager() = delete;

    // The optional fields of addContact; the defaults add a contact with no
    // known path (flood route) and no position.
    struct AddContactOptions {
        int flags = 0;
        int64_t lastAdvert = 0;
        std::optional<int64_t> lastModified;
        double latitude = 0.0;
        double longitude = 0.0;
        // Zero-filled or cut to the radio's 64-byte path field.
        QByteArray outPath = QByteArray(64, '\0');
        // -1 (sent as 0xFF): no known path.
        int outPathLen = -1;
        // Ask before overwriting a stored contact with this key.
        bool shouldCheckForExistingContact = false;
        bool shouldSyncContactsAfterAdd = true;
    };

    // Reads the whole contact table, stores it, and removes stored contacts
    // the radio confirms it no longer has.
    static QCoro::Task<void> syncContacts(Connection::ContactsProgress onProgressUpdated = {});
    static QCoro::Task<void> syncContact(QByteArray publicKey);
    // Reads the channel slots, stores them, and removes stored slots the
    // radio confirms it no longer has. Holds the contact-sync mutex.
    static QCoro::Task<void> syncChannels(Connection::ChannelsProgress onProgressUpdated = {});
    static QCoro::Task<void> syncChannel(int channelIdx);

    // Guards the loop that drains the radio's waiting messages.
    static AsyncMutex &messagesSyncMutex();

    // ---- Contacts (request_manager_contacts.cpp).

    // Writes the contact to the radio. True when written; false without a
    // view or when the user declined to overwrite a stored contact. Throws
    // CustomException for the radio's own key, std::invalid_argument for a key
    // that is not 32 bytes; radio failures go to the caller.
    static QCoro::Task<bool> addContact(int type, QByteArray publicKey, QString name, AddContactOptions options);
    static QCoro::Task<bool> addContact(int type, QByteArray publicKey, QString name);
    // Removes the contact from the radio, then from the store. True when
    // removed; failures are shown.
    static QCoro::Task<bool> removeContact(QByteArray publicKey, bool showConfirmationDialog = true);
    // Sets (none clears) the name only this application shows. Store only.
    static QCoro::Task<void> renameContact(QByteArray publicKey, std::optional<QString> customName);
    // These rewrite the contact on the radio, show a failure, and re-read it.
    static QCoro::Task<void> updateContactName(Contact contact, QString name);
    static QCoro::Task<void> updateContactIsFavourite(Contact contact, bool isFavourite);
    static QCoro::Task<void> setDirectContactPath(Contact contact);
    static QCoro::Task<void> forgetContactPosition(Contact contact);
    static QCoro::Task<void> resetContactPath(QByteArray publicKey, bool shouldShowResultDialog = true);
    // Rewrites the stored contact with last advert 0 and no last-modified
    // time. True, or false without a view; radio failures go to the caller.
    static QCoro::Task<bool> resetContactLastMod(Contact contact);
    // Has the radio advert the contact; failures are shown.
    static QCoro::Task<void> shareContact(QByteArray publicKey);
    // Copies the contact's advert (none: the radio's own) as a link; failures are shown.
    static QCoro::Task<void> exportContact(std::optional<QByteArray> publicKey);
    static QCoro::Task<void> exportSelfContact();

    // ---- Channels (request_manager_channels.cpp).

    // Writes the channel into the first unused slot and gives its stored row;
    // none without a view. Throws CustomException when no slot is free or the
    // slot is not stored afterwards; radio failures go to the caller.
    static QCoro::Task<std::optional<Channel>> addChannel(QString name, QByteArray secret);
    // Renames the slot holding `secret`; throws CustomException when none does.
    static QCoro::Task<void> renameChannel(QString name, QByteArray secret);
    // Asks, then clears the slot when it still holds `secret` (the channel
    // shown); failures are shown.
    static QCoro::Task<void> removeChannel(int channelIdx, QByteArray secret);
    // Sets the radio's advert position and re-reads its self information.
    static QCoro::Task<void> setAdvertLatLong(double latitude, double longitude);

    // ---- One contact's ping, trace and telemetry (request_manager_ping.cpp).

    // Needs a view. A one-hop trace over the first bytes of the contact's key
    // (the remembered ping segment size); shows the round trip or the failure.
    static QCoro::Task<void> pingContact(Contact contact);
    // Needs a view. Opens the trace path screen (nothing while it is not
    // built) with the contact's name and the path there and back: the
    // repeater's out path, its own key prefix, and the out path reversed.
    static QCoro::Task<void> traceContact(Contact contact);
    // Fetches the node's readings, stores them, and takes over the GPS
    // position it reports. Request failures go to the caller.
    static QCoro::Task<CayenneLppTelemetry> fetchContactTelemetry(QByteArray publicKey);

    // ---- Configuration documents (request_manager_export.cpp). A document
    // may hold the radio's private key: never log one.

    // The radio's configuration with what only the store keeps. The private
    // key is in it only when the radio hands it out, the auto-add settings
    // only when they can be read; every other failure goes to the caller.
    static QCoro::Task<CompanionConfig> getCompanionConfiguration();
    // Need a view. Save a document of only these contacts (custom names from
    // the store) or discovered contacts where the user chooses; show the
    // outcome and never fail.
    static QCoro::Task<void> exportContacts(QList<Contact> contacts);
    static QCoro::Task<void> exportDiscoveredContacts(QList<DiscoveredContact> contacts);
    // The document exportDiscoveredContacts saves: UTF-8 JSON indented by two spaces.
    static QByteArray discoveredContactsDocument(const QList<DiscoveredContact> &contacts);

private:
    // A view is shown: the operations may talk to the user.
    static bool hasView();

    static AsyncMutex &contactsSyncMutex();
    static AsyncMutex &channelsSyncMutex();
};
