/*
 * Turns the two ways of naming a channel, a row or a slot number, into one row. Both open and
 * resolve try the row first, and the database is read only when none was given.
 */
#include "channel_screen_argument.h"

#include "manager/database_manager.h"
#include "utils/call.h"

std::optional<Channel> ChannelScreenArgument::row(const QVariant &channel) {
    // The type has to be exactly Channel; a value that could merely be converted to it is not
    // accepted.
    if (channel.metaType() == QMetaType::fromType<Channel>()) return channel.value<Channel>();
    return std::nullopt;
}

QCoro::Task<std::optional<Channel>> ChannelScreenArgument::resolve(QVariant channel, QVariant channelIdx) {
    if (std::optional<Channel> given = row(channel)) co_return given;
    bool isNumber = false;
    const qint64 idx = channelIdx.toLongLong(&isNumber);
    // A text such as "3" converts and is taken as slot 3, while an absent or non-numeric value
    // ends without a channel.
    if (!channelIdx.isValid() || !isNumber) co_return std::nullopt;
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!database) co_return std::nullopt;
    co_return co_await database->getChannel(idx);
}

namespace {
// The arguments are copies because open returns while this may still be waiting for the database,
// and the lambda refers to them in the coroutine's frame.
OwnedTask<void> resolveThenApply(QVariant channel, QVariant channelIdx, std::function<void(const Channel &)> apply) {
    const std::optional<Channel> row =
        co_await call([&] { return ChannelScreenArgument::resolve(channel, channelIdx); });
    if (row) apply(*row);
}
} // namespace

void ChannelScreenArgument::open(TaskOwner &tasks, const QVariant &channel, const QVariant &channelIdx,
                                 std::function<void(const Channel &)> apply) {
    if (const std::optional<Channel> given = row(channel)) {
        apply(*given);
        return;
    }
    tasks.start(resolveThenApply(channel, channelIdx, std::move(apply)));
}
