#pragma once

#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "packets/channel_message_recv_response.h"
#include "packets/contact_message_recv_response.h"

#include <qcoro/qcorotask.h>

#include <functional>

// Drains the messages waiting in the current radio into the current
// database: direct and room messages into the contact messages (each stored
// once), channel messages into the channel messages, those of blocked
// senders only counted.
class MessageSync {
public:
    // Where the notifications of single messages plug in; called for each
    // message stored while notifying.
    std::function<void(const Contact &, const ContactMessageRecvResponse &)> notifyContactMessage;
    std::function<void(const Channel &, const ChannelMessageRecvResponse &)> notifyChannelMessage;

    // Fetches and stores messages until the radio has none left, under
    // RequestManager::messagesSyncMutex. Messages of the initial sync (right
    // after connecting) neither notify nor refresh their contact. Never
    // fails: a time-out, a lost link or a store failure ends the loop, and
    // what is still waiting is fetched by the next sync. Yields the number of
    // messages fetched (channel data not counted).
    QCoro::Task<int> syncMessages(bool isInitialSync);

    QCoro::Task<void> onContactMessageReceived(ContactMessageRecvResponse message, bool refreshContact, bool notify);
    QCoro::Task<void> onChannelMessageReceived(ChannelMessageRecvResponse message, bool notify);
};
