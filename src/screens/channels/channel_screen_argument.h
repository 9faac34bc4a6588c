#pragma once

#include "database/rows/channel.h"
#include "utils/task_owner.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The channel a channel screen was opened for. Screens are opened either
// with the Channel row ("channel") or with its radio slot ("channelIdx"),
// whose row is then read from the current database.
class ChannelScreenArgument {
public:
    ChannelScreenArgument() = delete;

    // The row passed in, else the stored row of the slot; none when neither
    // is there or no database is open.
    static QCoro::Task<std::optional<Channel>> resolve(QVariant channel, QVariant channelIdx);
    // The row when `channel` holds one.
    static std::optional<Channel> row(const QVariant &channel);
    // Calls `apply` with the channel: at once when the row itself was passed in, otherwise once the
    // slot's row is read, in a task of `tasks`, so it never runs after the screen is gone. Nothing is
    // called when there is no such channel.
    static void open(TaskOwner &tasks, const QVariant &channel, const QVariant &channelIdx,
                     std::function<void(const Channel &)> apply);
};
