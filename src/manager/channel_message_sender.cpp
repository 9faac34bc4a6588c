/*
 * Runs channel message sends as owned tasks that take turns on one mutex. A request moves into
 * shared storage, then run sets the flood scope, transmits, stores the row, informs the observer
 * and clears the scope before it gives up its turn. The observer can vanish during an await, so it
 * is tested before each call.
 */
#include "manager/channel_message_sender.h"

#include "connection/connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <qcoro/qcorotimer.h>

#include <exception>
#include <utility>

ChannelMessageSender &ChannelMessageSender::instance() {
    // Never destroyed: sends may still run while the program exits.
    static ChannelMessageSender *const sender = new ChannelMessageSender();
    return *sender;
}

void ChannelMessageSender::setBusyPause(std::chrono::milliseconds pause) {
    _busyPause = pause > std::chrono::milliseconds::zero() ? pause : defaultBusyPause;
}

void ChannelMessageSender::send(Request request) {
    if (request.text.isEmpty()) return;
    // run holds its own pointer, so the request lives across its awaits after send has returned.
    auto shared = std::make_shared<const Request>(std::move(request));
    _tasks.start([this, shared]() -> OwnedTask<void> { co_await call([&] { return run(shared); }); });
}

QCoro::Task<void> ChannelMessageSender::setScope(Connection &connection, const Request &request) {
    const Channel &channel = request.channel;
    // A missing key reads as an empty one; unless the channel sends unscoped, both lead to the
    // clearing branch.
    const QString regionKey = channel.regionScopeKey.value_or(QString());
    if (channel.sendUnscoped && request.supportsUnscoped) {
        // Failing here cannot widen a region the user chose: the text goes all the same.
        try {
            co_await connection.setUnscopedFloodScope();
        } catch (const std::exception &) {
        }
    } else if (!regionKey.isEmpty()) {
        // Without its region the message could travel further than chosen: a failure stops the send.
        co_await call([&] { return connection.setFloodScope(HexUtil::hexToUint8List(regionKey)); });
    } else {
        try {
            co_await connection.clearFloodScope();
        } catch (const std::exception &) {
        }
    }
}

QCoro::Task<void> ChannelMessageSender::clearScopeQuietly() {
    try {
        co_await ConnectionManager::connection().clearFloodScope();
    } catch (const std::exception &) {
    }
}

OwnedTask<void> ChannelMessageSender::run(std::shared_ptr<const Request> request) {
    // Held to the end of run, the final scope clear included.
    const AsyncMutex::Guard turn = co_await _turns.lock();
    const Request &send = *request;
    const Channel &channel = send.channel;
    try {
        co_await call([&] { return setScope(ConnectionManager::connection(), send); });
        // Taken once, so the transmitted message and the stored row carry the same timestamp.
        const int64_t senderTimestamp = TimeUtil::getCurrentTimestampSeconds();
        co_await call([&] {
            return ConnectionManager::connection().sendChannelTextMessage(int(channel.channelIdx), senderTimestamp,
                                                                          send.text);
        });
        if (send.database) {
            // Without self info the row is stored with an empty public key.
            const auto self = ConnectionManager::currentSelfInfo();
            const int64_t id = co_await call([&] {
                return send.database->insertOutgoingChannelMessage(
                    channel.secret, self ? self->publicKey : QByteArray(), senderTimestamp, send.text);
            });
            co_await call([&] { return send.database->updateChannelLastMessageSentOrReceivedAt(channel.secret); });
            if (send.replacesId)
                co_await call([&] { return send.database->deleteChannelMessageById(*send.replacesId); });
            if (send.observer) send.observer->messageStored(id);
        }
        if (send.clearComposer && send.observer) send.observer->composerTextSent();
        // The pause keeps the turn as well as the send button, so a waiting send starts only after
        // it.
        co_await QCoro::sleepFor(_busyPause);
        if (send.observer) send.observer->sendBusyEnded();
    } catch (const ResultDropped &) {
        // Leaves at once: neither the failure message nor the scope clear below runs.
        throw;
    } catch (...) {
        // Failures of the scope, the transmission and the database steps all land here.
        const std::exception_ptr failure = std::current_exception();
        if (send.observer) {
            send.observer->sendBusyEnded();
            ShownWindow::current().showErrorException(failure, R::strings().failed_to_send_message());
        }
    }
    co_await clearScopeQuietly();
}
