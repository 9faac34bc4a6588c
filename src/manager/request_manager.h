#pragma once

#include "connection/connection.h"
#include "utils/async_mutex.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

// Multi-step operations on the current radio's contacts and channels that
// keep the store in step with the radio. The radio's contact table and
// channel slots are the truth; the syncs mirror them into the current
// database without touching the application's own columns. Syncs never
// fail towards their caller: whole syncs log every failure, single syncs
// ignore it.
class RequestManager {
public:
    RequestManager() = delete;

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

private:
    static AsyncMutex &contactsSyncMutex();
    static AsyncMutex &channelsSyncMutex();
};
