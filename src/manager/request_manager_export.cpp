// The radio's configuration and the stored contacts as configuration
// documents. A document may hold the radio's private key: none of it is ever
// logged.

#include "manager/request_manager.h"

#include "database/database.h"
#include "database/rows/channel_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "r.h"
#include "services/shown_window.h"
#include "trellune/trellune_path.h"
#include "utils/decimal_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {
// Stored micro-degrees as degree text: 0 gives 0.0, -1500000 gives -1.5.
QString degreeText(int64_t microDegrees) { return DecimalUtil::shortestText(double(microDegrees) / 1000000); }

// A stored length of -1 is the radio's 0xFF: no known path.
std::optional<QString> pathList(const QByteArray &path, int64_t pathLen) {
    // The mask turns the stored -1 into 255, the byte the radio uses, while lengths from 0 to 255
    // pass unchanged. A length that can't be parsed gives no list at all, which differs from the
    // list of a known path without hops.
    const std::optional<TrellunePath> parsed = TrellunePath::fromPathAndLength(path, int(pathLen & 0xFF));
    if (!parsed) return std::nullopt;
    return parsed->toHexPathString();
}

// The members of a document's entry that the node's advert gives.
template <typename Entry> Entry advertEntry(const AdvertFields &advert) {
    // Shared by both entry types, so Entry must have all the members set here. The path and the
    // custom name are left to the callers, because the two types name or hold them differently.
    Entry entry;
    entry.type = advert.type;
    entry.name = advert.advName;
    entry.publicKey = HexUtil::bytesToHex(advert.publicKey);
    entry.flags = advert.flags;
    entry.latitude = degreeText(advert.advLat);
    entry.longitude = degreeText(advert.advLon);
    entry.lastAdvert = advert.lastAdvert;
    entry.lastModified = advert.lastMod;
    return entry;
}

companion_config::Contact contactEntry(const AdvertFields &contact, std::optional<QString> customName) {
    // The custom name comes in as an argument because an advert carries none; it exists only in
    // the store.
    auto entry = advertEntry<companion_config::Contact>(contact);
    entry.customName = std::move(customName);
    entry.outPathList = pathList(contact.outPath, contact.outPathLen);
    return entry;
}

companion_config::DiscoveredContact discoveredEntry(const DiscoveredContact &contact) {
    auto entry = advertEntry<companion_config::DiscoveredContact>(contact);
    // Both the bytes and the length are needed to read a path; with either one missing the entry
    // is left without a path list.
    if (contact.advertPath && contact.advertPathLen)
        entry.advertPathList = pathList(*contact.advertPath, *contact.advertPathLen);
    return entry;
}

// nullopt covers two cases that the document treats alike: the contact isn't stored, or it is
// stored without a custom name. Each call scans the list from the start.
std::optional<QString> customNameOf(const QList<Contact> &stored, const QByteArray &publicKey) {
    for (const Contact &contact : stored) {
        if (contact.publicKey == publicKey) return contact.customName;
    }
    return std::nullopt;
}

// The 2 is the indent, so the document is written over several lines rather than as one.
QByteArray documentBytes(const CompanionConfig &config) { return QByteArray::fromStdString(config.toJson().dump(2)); }

// Callables and texts are named before they are awaited: g++ 12 destroys
// temporaries of a co_await expression twice.

// Offers the document that `build` makes to the save dialog; tells the user
// when it was saved and when anything failed. Never fails.
QCoro::Task<void> saveDocument(std::function<QCoro::Task<QByteArray>()> build, QString suggestedName,
                               QString savedMessage) {
    // Stays false when the save dialog gives back no path, which is how a dismissed dialog ends
    // without either message.
    bool saved = false;
    // Captures by reference, which holds only because the task is awaited below before
    // saveDocument leaves its frame. Building runs inside the capture as well, so a failed
    // database read is shown as an export failure.
    std::function<QCoro::Task<void>()> save = [&]() -> QCoro::Task<void> {
        const QByteArray bytes = co_await build();
        const std::optional<QString> path = co_await ShownWindow::current().saveFile(suggestedName, bytes);
        saved = path.has_value();
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(save));
    if (failure) {
        co_await ShownWindow::current().showErrorException(failure, R::strings().failed_to_export());
    } else if (saved) {
        co_await ShownWindow::current().showSuccessMessage(savedMessage);
    }
}
} // namespace

// Reads the radio first, then the store, and only then fills the document. The private key and the
// auto-add settings are optional and their failures are dropped; a failure to read self info,
// contacts, channels or the store ends the whole export with an exception. The result may carry
// the private key, so callers must keep it out of logs.
QCoro::Task<CompanionConfig> RequestManager::getCompanionConfiguration() {
    CompanionConfig config;
    // The radio may refuse to hand out its key; the rest goes on without it.
    std::function<QCoro::Task<void>()> exportKey = [&config]() -> QCoro::Task<void> {
        const PrivateKeyResponse key = co_await ConnectionManager::connection().exportPrivateKey();
        // An empty answer leaves the member unset, so the document doesn't claim an empty key.
        if (!key.privateKey.isEmpty()) config.privateKey = HexUtil::bytesToHex(key.privateKey);
    };
    co_await ExceptionUtil::capture(std::move(exportKey));
    // The current connection is asked again for each request: the link may
    // go while the export waits for an answer.
    const SelfInfoResponse self = co_await ConnectionManager::connection().getSelfInfo();
    const QList<ContactResponse> radioContacts = co_await ConnectionManager::connection().getContacts();
    const QList<ChannelInfoResponse> radioChannels = co_await ConnectionManager::connection().getChannels();
    // Remains empty if the request fails, and the auto-add section is then left out instead of
    // being filled with made-up defaults.
    std::optional<AutoAddConfig> autoAdd;
    std::function<QCoro::Task<void>()> readAutoAdd = [&autoAdd]() -> QCoro::Task<void> {
        autoAdd = co_await ConnectionManager::connection().getAutoAddConfig();
    };
    co_await ExceptionUtil::capture(std::move(readAutoAdd));

    QList<Contact> storedContacts;
    QList<Channel> storedChannels;
    // Optional, unlike the two lists above, to keep "no database open" apart from "no keys
    // stored": the first leaves the section unset, the second gives an empty list.
    std::optional<QList<RegionTransportKey>> storedKeys;
    if (const auto database = DatabaseManager::currentDatabase()) {
        storedContacts = co_await database->getContacts();
        storedChannels = co_await database->getChannels();
        storedKeys = co_await database->getRegionTransportKeys();
    }

    config.name = self.name;
    config.publicKey = HexUtil::bytesToHex(self.publicKey);
    config.radioSettings = RadioSettings{.frequency = self.radioFreq,
                                         .bandwidth = self.radioBw,
                                         .spreadingFactor = self.radioSf,
                                         .codingRate = self.radioCr,
                                         .txPower = self.txPower};
    // The radio reports micro-degrees and the document holds degree text, so -1500000 is written
    // as -1.5.
    config.positionSettings =
        PositionSettings{.latitude = degreeText(self.advLat), .longitude = degreeText(self.advLon)};
    config.otherSettings =
        OtherSettings{.manualAddContacts = self.manualAddContacts, .advertLocationPolicy = self.advertLocationPolicy};
    if (autoAdd) {
        config.autoAddSettings = AutoAddSettings{.autoAddChat = autoAdd->autoAddChat(),
                                                 .autoAddRepeater = autoAdd->autoAddRepeater(),
                                                 .autoAddRoomServer = autoAdd->autoAddRoomServer(),
                                                 .autoAddSensor = autoAdd->autoAddSensor(),
                                                 .overwriteOldest = autoAdd->autoAddOverwriteOldest(),
                                                 .autoAddMaxHops = autoAdd->maxHops};
    }

    QList<companion_config::Channel> channels;
    for (const ChannelInfoResponse &slot : radioChannels) {
        // Free slots are listed by the radio too; without this check they would turn into blank
        // channels in the document.
        if (ChannelUtil::isChannelDetailsEmpty(slot.name, slot.secret)) continue;
        companion_config::Channel entry{.name = slot.name, .secret = HexUtil::bytesToHex(slot.secret)};
        for (const Channel &stored : storedChannels) {
            // Both name and secret must match, so a stored row that lags behind the slot doesn't
            // lend its region scope or retention time to another channel. Without a match the
            // channel is still exported, with those members at their defaults.
            if (stored.name != slot.name || stored.secret != slot.secret) continue;
            entry.regionScopeName = stored.regionScopeName;
            entry.regionScopeKey = stored.regionScopeKey;
            entry.messageRetentionDurationSeconds = stored.messageRetentionDurationSeconds;
            break;
        }
        channels.append(entry);
    }
    config.channels = channels;

    QList<companion_config::Contact> contacts;
    // The radio decides which contacts appear; the store only adds custom names. A contact that is
    // stored but no longer on the radio is left out.
    for (const ContactResponse &contact : radioContacts)
        contacts.append(
            contactEntry(AdvertFields::fromRadioContact(contact), customNameOf(storedContacts, contact.publicKey)));
    config.contacts = contacts;

    if (storedKeys) {
        QList<companion_config::RegionTransportKey> keys;
        for (const RegionTransportKey &key : *storedKeys)
            keys.append(companion_config::RegionTransportKey{.name = key.name, .key = HexUtil::bytesToHex(key.key)});
        // Set even when the list is empty, since the store was read and held none.
        config.regionTransportKeys = keys;
    }
    co_return config;
}

QCoro::Task<void> RequestManager::exportContacts(QList<Contact> contacts) {
    if (!hasView()) co_return;
    // The lambda keeps its own copy of the contacts and runs only when saveDocument calls it.
    std::function<QCoro::Task<QByteArray>()> build = [contacts]() -> QCoro::Task<QByteArray> {
        QList<Contact> stored;
        // Custom names are looked up afresh and not taken from the contacts passed in, which may
        // be older than the store. Without a database the entries are exported with no custom
        // name.
        if (const auto database = DatabaseManager::currentDatabase()) stored = co_await database->getContacts();
        QList<companion_config::Contact> entries;
        for (const Contact &contact : contacts)
            entries.append(contactEntry(contact, customNameOf(stored, contact.publicKey)));
        CompanionConfig config;
        config.contacts = entries;
        co_return documentBytes(config);
    };
    const QString name = QStringLiteral("trellune_contacts.json");
    co_await saveDocument(std::move(build), name, R::strings().contacts_exported());
}

// Needs no connection, view or database, so it can be called on its own to get the bytes;
// exportDiscoveredContacts adds the save dialog and the messages.
QByteArray RequestManager::discoveredContactsDocument(const QList<DiscoveredContact> &contacts) {
    QList<companion_config::DiscoveredContact> entries;
    entries.reserve(contacts.size());
    for (const DiscoveredContact &contact : contacts)
        entries.append(discoveredEntry(contact));
    CompanionConfig config;
    config.discoveredContacts = entries;
    return documentBytes(config);
}

QCoro::Task<void> RequestManager::exportDiscoveredContacts(QList<DiscoveredContact> contacts) {
    if (!hasView()) co_return;
    std::function<QCoro::Task<QByteArray>()> build = [contacts]() -> QCoro::Task<QByteArray> {
        // Built inside the callable so that an exception while forming the document is shown by
        // saveDocument.
        co_return discoveredContactsDocument(contacts);
    };
    const QString name = QStringLiteral("trellune_discovered_contacts.json");
    co_await saveDocument(std::move(build), name, R::strings().discovered_contacts_exported());
}
