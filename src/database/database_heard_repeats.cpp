// Queries of the table "channel_message_heard_repeats" (one row per path over
// which a copy of a channel message was heard) and the repeat counter of
// "channel_messages".
#include "database/database.h"
#include "database/rows/channel_message_heard_repeats_companion.h"
#include "database/rows/channel_messages_companion.h"
#include "database/table_statements.h"
#include "utils/time_util.h"

// A message and a path together identify a row, so the same copy heard again over the same path
// updates that row, while another path adds one. The time is taken here, at the call, and not when
// the job gets its turn.
QCoro::Task<int64_t> Database::upsertChannelMessageHeardRepeat(int64_t channelMessageId, QByteArray path,
                                                               std::optional<int64_t> pathLen, double snr) {
    auto repeat = ChannelMessageHeardRepeatsCompanion::insert(channelMessageId, std::move(path), snr,
                                                              TimeUtil::getCurrentTimestampSeconds());
    repeat.pathLen = pathLen;
    return run([repeat](SqlSession &session) {
        return upsertRow(session, repeat, {QStringLiteral("channel_message_id"), QStringLiteral("path")});
    });
}

QCoro::Task<int64_t> Database::incrementChannelMessageRepeatsHeardCount(int64_t channelMessageId) {
    return run([channelMessageId](SqlSession &session) {
        ChannelMessagesCompanion increment;
        // SQLite adds the one to the stored value itself, so no earlier read can go stale: two
        // calls on a count of 3 give 5. An id without a row changes nothing.
        increment.repeatsHeardCount = Value<int64_t>::sqlExpression(QStringLiteral("\"repeats_heard_count\" + 1"));
        return updateRows(session, increment, QStringLiteral("\"id\" = ?"), {channelMessageId});
    });
}

std::unique_ptr<WatchedQuery<QList<ChannelMessageHeardRepeat>>>
Database::watchChannelMessageHeardRepeats(int64_t channelMessageId) {
    // Only the table of repeats is named, since the query does not read the counter in
    // channel_messages.
    return watch<QList<ChannelMessageHeardRepeat>>(
        {QStringLiteral("channel_message_heard_repeats")}, [channelMessageId](SqlSession &session) {
            return selectRows<ChannelMessageHeardRepeat>(
                session, QStringLiteral("WHERE \"channel_message_id\" = ? ORDER BY \"id\""), {channelMessageId});
        });
}
