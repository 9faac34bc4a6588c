#pragma once

#include "database/rows/channel.h"
#include "manager/channel_message_send_observer.h"
#include "utils/async_mutex.h"
#include "utils/task_owner.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class Connection;
class Database;

// Sends channel text messages under their channel's flood scope. A send sets
// the scope (unscoped, the channel's region, or none), sends the text, stores
// the outgoing row, marks the channel's last activity, removes the row that
// the message replaces, holds the send button for a short pause and clears
// the flood scope last, also after a failure.
//
// A send belongs to the sender, not to a screen: it runs to its end when its
// screen closes. Sends run one after another: the flood scope one of them
// sets is the radio's, and must not change under another's text.
class ChannelMessageSender {
public:
    // How long a send holds the send button after the radio took its text.
    static constexpr std::chrono::milliseconds defaultBusyPause{1200};

    struct Request {
        Channel channel;
        QString text;
        // The text came from the composer, which empties once it is sent.
        bool clearComposer = false;
        // The radio can send unscoped; otherwise an unscoped channel sends
        // with the scope cleared.
        bool supportsUnscoped = false;
        // A message sent again: the row it replaces, removed once the new
        // row is stored (so a send that fails leaves the old row).
        std::optional<int64_t> replacesId;
        // The channel's database; none sends without storing.
        std::shared_ptr<Database> database;
        QPointer<ChannelMessageSendObserver> observer;
    };

    static ChannelMessageSender &instance();

    ChannelMessageSender(const ChannelMessageSender &) = delete;
    ChannelMessageSender &operator=(const ChannelMessageSender &) = delete;

    // Starts one send; it runs by itself after the sends started before it.
    // A failure ends it and, while the observer lives, ends its busy state
    // and shows the failure titled "Failed to send message!". An empty text
    // sends nothing.
    void send(Request request);

    // Sends started and not yet ended (their last scope clear included).
    int runningSends() const { return _tasks.runningTasks(); }

    // Tests put in a shorter pause; zero or less restores the default.
    void setBusyPause(std::chrono::milliseconds pause);

private:
    ChannelMessageSender() = default;
    OwnedTask<void> run(std::shared_ptr<const Request> request);
    static QCoro::Task<void> setScope(Connection &connection, const Request &request);
    static QCoro::Task<void> clearScopeQuietly();

    std::chrono::milliseconds _busyPause = defaultBusyPause;
    AsyncMutex _turns;
    TaskOwner _tasks;
};
