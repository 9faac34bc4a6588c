/*
 * Mirrors the radio's contact table and channel slots into the current database. A whole sync
 * waits for a mutex, reads the radio's list, upserts it in one transaction, and then asks the
 * radio again about each stored row the list left out. A row is deleted only when that second
 * answer is the not-found error; silence, another error or a lost link keeps it. Single syncs read
 * and upsert one entry and delete nothing. Failures after the lock is taken are caught here, so
 * callers learn of them neither by exception nor by result.
 */
#include "manager/request_manager.h"

#include "connection/ble_connection.h"
#include "constants.h"
#include "exceptions/companion_error_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/firmware_version_manager.h"
#include "preferences.h"
#include "utils/app_logger.h"
#include "utils/exception_util.h"

#include <QDebug>

#include <exception>
#include <functional>

namespace {
constexpr int kNotFound = 2;

// How the radio answered a request for one contact or slot that its table
// read left out. Only "notFound" is proof that it is gone.
enum class RecheckAnswer { found, notFound, unknown };

// Only the outcome of the request counts; the value it returns is discarded. Error code 2 gives
// notFound, whereas any other code or exception gives unknown, on which the callers keep the row.
template <typename T> QCoro::Task<RecheckAnswer> recheck(QCoro::Task<T> request) {
    try {
        co_await std::move(request);
        co_return RecheckAnswer::found;
    } catch (const CompanionErrorException &error) {
        co_return error.errorCode == kNotFound ? RecheckAnswer::notFound : RecheckAnswer::unknown;
    } catch (...) {
        co_return RecheckAnswer::unknown;
    }
}

void logSyncException(const QString &component, std::exception_ptr failure) {
    const QString text = ExceptionUtil::describe(failure);
    AppLogger::logDebug(QStringLiteral("[%1] exception: %2").arg(component, text));
    qWarning().noquote() << text;
}

// A whole sync under `mutex`, with its start, enter, exception and end lines.
QCoro::Task<void> runWholeSync(QString component, AsyncMutex &mutex, std::function<QCoro::Task<void>()> body) {
    AppLogger::logDebug(QStringLiteral("[%1] start").arg(component));
    {
        // Held until the inner block ends, so a failure is logged before the next waiting sync can
        // enter, and the end line is written after the release.
        auto guard = co_await mutex.lock();
        AppLogger::logDebug(QStringLiteral("[%1] enter mutex").arg(component));
        std::exception_ptr failure;
        try {
            // The work comes as a function because a QCoro task starts running as soon as it is
            // created. Calling it here keeps the first radio request behind the lock.
            co_await body();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) logSyncException(component, failure);
    }
    AppLogger::logDebug(QStringLiteral("[%1] end").arg(component));
}

// A failed table read throws out of this function before the store is touched, so an interrupted
// read cannot make stored contacts look missing.
QCoro::Task<void> runContactsSync(Connection::ContactsProgress onProgressUpdated) {
    const QList<ContactResponse> contacts =
        co_await ConnectionManager::connection().getContacts(std::move(onProgressUpdated));
    AppLogger::logDebug(QStringLiteral("[syncContacts] contacts.length=%1").arg(contacts.size()));

    const auto database = DatabaseManager::currentDatabase();
    if (database) {
        for (const auto &contact : contacts)
            AppLogger::logDebug(QStringLiteral("[syncContacts] upsertContact: ") + contact.advName);
        // The closure carries its own copy of the list, which QList shares cheaply, and so does
        // not depend on this coroutine's locals.
        auto upsertAll = [contacts](SqlSession &session) {
            for (const auto &contact : contacts)
                Database::upsertContact(session, contact);
        };
        co_await database->transaction(std::move(upsertAll));
    }

    QList<QByteArray> keys;
    keys.reserve(contacts.size());
    for (const auto &contact : contacts)
        keys.append(contact.publicKey);
    AppLogger::logDebug(QStringLiteral("[syncContacts] keeping contacts: %1").arg(keys.size()));

    // Without the single-contact read a missing contact cannot be proven
    // gone, so the store keeps it.
    if (!co_await FirmwareVersionManager::isSingleContactFetchSupported()) co_return;
    if (!database) co_return;

    int deleted = 0;
    // These are candidates, not yet deletions. With A, B and C stored and A and B read, only C is
    // asked for again: error code 2 deletes it and makes the count 1, a timeout leaves it stored.
    const QList<Contact> missing = co_await database->getContactsNotInList(keys);
    for (const auto &contact : missing) {
        // A contact that cannot be asked about is kept. The link is tested for each one, since it
        // may go during any of the awaits in this loop.
        if (!ConnectionManager::isConnected()) continue;
        const RecheckAnswer answer = co_await recheck(ConnectionManager::connection().getContact(contact.publicKey));
        if (answer == RecheckAnswer::found) {
            AppLogger::logDebug(
                QStringLiteral("[syncContacts] not deleting contact missing from getContacts() but returned by "
                               "getContact(): ") +
                contact.advName);
        } else if (answer == RecheckAnswer::notFound) {
            AppLogger::logDebug(QStringLiteral("[syncContacts] deleting contact from app database: ") +
                                contact.advName);
            co_await database->deleteContactByPublicKey(contact.publicKey);
            ++deleted;
        }
    }
    AppLogger::logDebug(QStringLiteral("[syncContacts] deleted contacts: %1").arg(deleted));
}

// The slots to store when the radio's read gave none. The built-in public
// channel goes into slot 0 only when the radio says slot 0 does not exist;
// when it cannot tell (silence, another error) slot 0 is left as stored.
QCoro::Task<QList<ChannelInfoResponse>> slotsOfEmptyRead(bool &slot0Unknown) {
    // Three outcomes: slot 0 is read and returned alone; error code 2 leaves the flag false and
    // leads to the built-in channel; anything else sets the flag and gives an empty list.
    try {
        ChannelInfoResponse channel = co_await ConnectionManager::connection().getChannel(0);
        co_return QList<ChannelInfoResponse>{channel};
    } catch (const CompanionErrorException &error) {
        slot0Unknown = error.errorCode != kNotFound;
    } catch (...) {
        slot0Unknown = true;
    }
    if (slot0Unknown) co_return QList<ChannelInfoResponse>();
    co_return QList<ChannelInfoResponse>{
        ChannelInfoResponse{0, QStringLiteral("Public"), Constants::publicChannelSecret()}};
}

QCoro::Task<void> runChannelsSync(Connection::ChannelsProgress onProgressUpdated) {
    // The radio is looked up for each request: the link may go while one waits.
    QList<ChannelInfoResponse> channels;
    const bool fast = co_await Preferences::isExperimentalFastChannelSyncingEnabled().get();
    // The fast read needs both the preference and a Bluetooth connection; the cast gives null for
    // other connection types, which take the ordinary read.
    if (fast && qobject_cast<BleConnection *>(&ConnectionManager::connection())) {
        // The fast read has to be told how many slots to cover, and that number comes from the
        // radio's device information.
        const DeviceInfoResponse deviceInfo = co_await ConnectionManager::connection().getDeviceInfo();
        channels = co_await ConnectionManager::connection().getChannelsFast(deviceInfo.maxChannels,
                                                                            std::move(onProgressUpdated));
    } else {
        channels = co_await ConnectionManager::connection().getChannels(std::move(onProgressUpdated));
    }
    AppLogger::logDebug(QStringLiteral("[syncChannels] channels.length=%1").arg(channels.size()));

    bool slot0Unknown = false;
    // The list may still be empty afterwards, namely when slot 0 is unknown; the transaction below
    // then has nothing to upsert.
    if (channels.isEmpty()) channels = co_await slotsOfEmptyRead(slot0Unknown);

    const auto database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    for (const auto &channel : channels) {
        AppLogger::logDebug(
            QStringLiteral("[syncChannels] upsertChannel: idx=%1, name=%2").arg(channel.channelIdx).arg(channel.name));
    }
    auto upsertAll = [channels](SqlSession &session) {
        for (const auto &channel : channels)
            Database::upsertChannel(session, channel);
    };
    co_await database->transaction(std::move(upsertAll));

    QList<int64_t> indices;
    for (const auto &channel : channels)
        indices.append(channel.channelIdx);
    // Counts slot 0 as present although nothing was read for it, which keeps it out of the
    // deletion candidates. With slots 0, 1 and 2 stored, only 1 and 2 are asked for again.
    if (slot0Unknown) indices.append(0);
    AppLogger::logDebug(QStringLiteral("[syncChannels] keeping channels: %1").arg(channels.size()));

    int deleted = 0;
    const QList<Channel> missing = co_await database->getChannelsNotInList(indices);
    for (const auto &channel : missing) {
        // As with contacts, a slot that cannot be asked about stays stored.
        if (!ConnectionManager::isConnected()) continue;
        const RecheckAnswer answer =
            co_await recheck(ConnectionManager::connection().getChannel(int(channel.channelIdx)));
        if (answer == RecheckAnswer::found) {
            AppLogger::logDebug(
                QStringLiteral("[syncChannels] not deleting channel missing from getChannels() but returned by "
                               "getChannel(): ") +
                channel.name);
        } else if (answer == RecheckAnswer::notFound) {
            AppLogger::logDebug(QStringLiteral("[syncChannels] deleting channel from app database: ") + channel.name);
            co_await database->deleteChannelByIdx(channel.channelIdx);
            ++deleted;
        }
    }
    AppLogger::logDebug(QStringLiteral("[syncChannels] deleted channels: %1").arg(deleted));
}
} // namespace

// A function-local static is created on first use and shared by all callers, so every sync locking
// through this function waits on the same object.
AsyncMutex &RequestManager::contactsSyncMutex() {
    static AsyncMutex mutex;
    return mutex;
}

AsyncMutex &RequestManager::channelsSyncMutex() {
    static AsyncMutex mutex;
    return mutex;
}

AsyncMutex &RequestManager::messagesSyncMutex() {
    static AsyncMutex mutex;
    return mutex;
}

QCoro::Task<void> RequestManager::syncContacts(Connection::ContactsProgress onProgressUpdated) {
    // Capturing by reference works because this coroutine stays suspended, with its parameter
    // alive, until the whole sync is over. The callback is moved out, so the body is good for one
    // call only.
    std::function<QCoro::Task<void>()> body = [&onProgressUpdated] {
        return runContactsSync(std::move(onProgressUpdated));
    };
    co_await runWholeSync(QStringLiteral("syncContacts"), contactsSyncMutex(), std::move(body));
}

QCoro::Task<void> RequestManager::syncChannels(Connection::ChannelsProgress onProgressUpdated) {
    std::function<QCoro::Task<void>()> body = [&onProgressUpdated] {
        return runChannelsSync(std::move(onProgressUpdated));
    };
    // Waiting on the contacts mutex makes whole contact syncs and whole channel syncs run one
    // after the other.
    co_await runWholeSync(QStringLiteral("syncChannels"), contactsSyncMutex(), std::move(body));
}

QCoro::Task<void> RequestManager::syncContact(QByteArray publicKey) {
    // The same mutex as the whole sync, so this upsert cannot fall between that sync's table read
    // and its deletions.
    auto guard = co_await contactsSyncMutex().lock();
    try {
        const ContactResponse contact = co_await ConnectionManager::connection().getContact(publicKey);
        // Without an open database the contact is still read from the radio, then dropped. A
        // not-found answer throws and leaves the stored row alone, as removal is left to the whole
        // sync.
        if (const auto database = DatabaseManager::currentDatabase()) co_await database->upsertContact(contact);
    } catch (...) {
    }
}

QCoro::Task<void> RequestManager::syncChannel(int channelIdx) {
    auto guard = co_await channelsSyncMutex().lock();
    try {
        // Any error here, not-found included, ends in the empty handler below and keeps the stored
        // slot as it was.
        const ChannelInfoResponse channel = co_await ConnectionManager::connection().getChannel(channelIdx);
        AppLogger::logDebug(
            QStringLiteral("[syncChannel] upsertChannel: idx=%1, name=%2").arg(channel.channelIdx).arg(channel.name));
        if (const auto database = DatabaseManager::currentDatabase()) co_await database->upsertChannel(channel);
    } catch (...) {
    }
}
