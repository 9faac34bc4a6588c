// Queries of the tables "region_transport_keys" (the regions the user knows)
// and "blocked_channel_message_senders" (senders blocked per channel).
#include "database/database.h"
#include "database/rows/blocked_channel_message_senders_companion.h"
#include "database/rows/region_transport_keys_companion.h"
#include "database/table_statements.h"
#include "utils/time_util.h"

namespace {
// A bare condition, as deleteRows and updateRows take it; the select adds the WHERE itself. The
// arguments must be bound in this order: channel secret first, then sender name.
const QString byPair = QStringLiteral("\"channel_secret\" = ? AND \"sender_name\" = ?");

// One name can be stored more than once: the oldest row answers.
std::optional<RegionTransportKey> regionWhere(SqlSession &session, const QString &where, const QList<SqlValue> &args) {
    // The condition becomes part of the SQL text, so it must be a fixed string with a ? for each
    // value; the values themselves go through args.
    return selectFirstRow<RegionTransportKey>(session, QStringLiteral("WHERE %1 ORDER BY \"id\"").arg(where), args);
}

// Both must match: a region stored under the same name with another key is not found here.
std::optional<RegionTransportKey> regionByNameAndKey(SqlSession &session, const QString &name, const QByteArray &key) {
    return regionWhere(session, QStringLiteral("\"name\" = ? AND \"key\" = ?"), {name, key});
}

// Mind the order of arguments: key first here, name first in the companion.
int64_t insertRegion(SqlSession &session, const QByteArray &key, const QString &name) {
    return insertRow(session, RegionTransportKeysCompanion::insert(name, key));
}
} // namespace

QCoro::Task<QList<RegionTransportKey>> Database::getRegionTransportKeys() {
    return run(
        [](SqlSession &session) { return selectRows<RegionTransportKey>(session, QStringLiteral("ORDER BY \"id\"")); });
}

std::unique_ptr<WatchedQuery<QList<RegionTransportKey>>> Database::watchRegionTransportKeys() {
    return watch<QList<RegionTransportKey>>({QStringLiteral("region_transport_keys")}, [](SqlSession &session) {
        return selectRows<RegionTransportKey>(session, QStringLiteral("ORDER BY \"id\""));
    });
}

QCoro::Task<std::optional<RegionTransportKey>> Database::getRegionTransportKeyByName(QString name) {
    // Several regions can carry this name with different keys; the one with the lowest id is
    // returned. Use getRegionTransportKeyByNameAndKey to reach a particular one.
    return run([name](SqlSession &session) { return regionWhere(session, QStringLiteral("\"name\" = ?"), {name}); });
}

QCoro::Task<std::optional<RegionTransportKey>> Database::getRegionTransportKeyByNameAndKey(QString name,
                                                                                           QByteArray key) {
    return run([name, key](SqlSession &session) { return regionByNameAndKey(session, name, key); });
}

// A plain insert with no conflict columns and no lookup before it. A caller that may hold a region
// already stored should use addRegionTransportKeyIfNotExists.
QCoro::Task<int64_t> Database::upsertRegionTransportKey(QByteArray key, QString name) {
    return run([key, name](SqlSession &session) { return insertRegion(session, key, name); });
}

QCoro::Task<void> Database::addRegionTransportKeyIfNotExists(QByteArray key, QString name) {
    // Lookup and insert in one job, so that no other write comes between them.
    return run([key, name](SqlSession &session) {
        // Only the same name with the same key counts as existing. A known name with a new key is
        // added as a second row, and a lookup by name alone goes on returning the older one.
        if (!regionByNameAndKey(session, name, key)) insertRegion(session, key, name);
    });
}

QCoro::Task<void> Database::deleteRegionTransportKey(int64_t id) {
    return run([id](SqlSession &session) {
        deleteRows(session, QStringLiteral("region_transport_keys"), QStringLiteral("\"id\" = ?"), {id});
    });
}

QCoro::Task<int64_t> Database::blockChannelMessageSender(QByteArray channelSecret, QString senderName) {
    const int64_t now = TimeUtil::getCurrentTimestampSeconds();
    return run([channelSecret, senderName, now](SqlSession &session) {
        // Secret and name together are the conflict columns, so blocking a sender twice in one
        // channel keeps a single row, while the same name in another channel gets its own.
        return upsertRow(session, BlockedChannelMessageSendersCompanion::insert(channelSecret, senderName, now),
                         {QStringLiteral("channel_secret"), QStringLiteral("sender_name")});
    });
}

// Lifts the block in this channel only; a sender who is not blocked matches no row and nothing
// changes.
QCoro::Task<void> Database::unblockChannelMessageSender(QByteArray channelSecret, QString senderName) {
    return run([channelSecret, senderName](SqlSession &session) {
        deleteRows(session, QStringLiteral("blocked_channel_message_senders"), byPair, {channelSecret, senderName});
    });
}

QCoro::Task<std::optional<BlockedChannelMessageSender>>
Database::getBlockedChannelMessageSender(QByteArray channelSecret, QString senderName) {
    return run([channelSecret, senderName](SqlSession &session) {
        // Resolves to the overload below that takes a session. The lambda does not capture this,
        // so that overload must stay static.
        return getBlockedChannelMessageSender(session, channelSecret, senderName);
    });
}

// An empty result means the sender is not blocked in this channel. Taking the session lets a job
// that is already running check this and act on the answer without queueing another job.
std::optional<BlockedChannelMessageSender> Database::getBlockedChannelMessageSender(SqlSession &session,
                                                                                    const QByteArray &channelSecret,
                                                                                    const QString &senderName) {
    return selectFirstRow<BlockedChannelMessageSender>(session, QStringLiteral("WHERE ") + byPair,
                                                       {channelSecret, senderName});
}

std::unique_ptr<WatchedQuery<QList<BlockedChannelMessageSender>>>
Database::watchBlockedChannelMessageSenders(QByteArray channelSecret) {
    return watch<QList<BlockedChannelMessageSender>>(
        {QStringLiteral("blocked_channel_message_senders")}, [channelSecret](SqlSession &session) {
            // The secret limits the list to one channel, but the watch names the whole table,
            // which holds the blocks of all channels.
            return selectRows<BlockedChannelMessageSender>(
                session, QStringLiteral("WHERE \"channel_secret\" = ? ORDER BY \"id\""), {channelSecret});
        });
}

QCoro::Task<int64_t> Database::incrementBlockedChannelMessagesCount(QByteArray channelSecret, QString senderName) {
    return run([channelSecret, senderName](SqlSession &session) {
        return incrementBlockedChannelMessagesCount(session, channelSecret, senderName);
    });
}

// Counts one more message for a blocked pair. It only updates: for a sender who is not blocked no
// row matches, and none is created.
int64_t Database::incrementBlockedChannelMessagesCount(SqlSession &session, const QByteArray &channelSecret,
                                                       const QString &senderName) {
    BlockedChannelMessageSendersCompanion increment;
    // The addition happens inside the UPDATE, on the stored value, so the count need not be read
    // first. No other field is set, so the rest of the row stays as it is.
    increment.blockedMessagesCount = Value<int64_t>::sqlExpression(QStringLiteral("\"blocked_messages_count\" + 1"));
    return updateRows(session, increment, byPair, {channelSecret, senderName});
}
