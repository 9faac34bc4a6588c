// Queries of the table "channel_messages_read_state" and what the store
// derives from it and "channel_messages": unread counts (kept as running
// totals by ChannelMessageTotals), the oldest unread message of a channel and
// the latest message of every channel.
#include "database/channel_message_history.h"
#include "database/channel_message_totals.h"
#include "database/database.h"
#include "database/rows/channel_messages_read_state_companion.h"
#include "database/table_changes.h"
#include "database/table_statements.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
// The distinct channel secrets of "channel_messages", each found with one
// index seek rather than a scan of every message.
const QString messageSecrets = QStringLiteral("WITH RECURSIVE \"secrets\"(\"secret\") AS ("
                                              " SELECT MIN(\"channel_secret\") FROM \"channel_messages\""
                                              " UNION ALL"
                                              " SELECT (SELECT MIN(\"channel_secret\") FROM \"channel_messages\" WHERE "
                                              "\"channel_secret\" > \"secrets\".\"secret\")"
                                              " FROM \"secrets\" WHERE \"secrets\".\"secret\" IS NOT NULL) ");

// Per channel secret that has a message stored after the channel's read mark
// (any message when it has none), 1: one index seek per channel, however many
// messages are unread.
const QString unreadChannelsQuery =
    messageSecrets +
    QStringLiteral("SELECT \"secrets\".\"secret\", 1 FROM \"secrets\" WHERE \"secrets\".\"secret\" IS NOT NULL AND"
                   " EXISTS (SELECT 1 FROM \"channel_messages\" AS \"m\""
                   "  WHERE \"m\".\"channel_secret\" = \"secrets\".\"secret\" AND \"m\".\"timestamp\" > IFNULL("
                   "   (SELECT \"r\".\"last_read_timestamp\" FROM \"channel_messages_read_state\" AS \"r\""
                   "    WHERE \"r\".\"channel_secret\" = \"secrets\".\"secret\"), 0));");

// The rows of a query of (secret, number), keyed by the secret in hexadecimal.
QHash<QString, int64_t> countsBySecret(SqlSession &session, const QString &query) {
    const SqlResult result = session.select(query);
    QHash<QString, int64_t> counts;
    for (int i = 0; i < result.size(); ++i) {
        const auto &row = result.row(i);
        counts.insert(
            HexUtil::bytesToHex(record_detail::fromSql<QByteArray>(row[0], "channel_messages", "channel_secret")),
            record_detail::fromSql<int64_t>(row[1], "channel_messages", "unread"));
    }
    return counts;
}

// Per channel secret, its message with the highest id.
const QString latestMessagesQuery =
    messageSecrets +
    QStringLiteral("SELECT \"m\".* FROM \"secrets\" INNER JOIN \"channel_messages\" AS \"m\" ON \"m\".\"id\" ="
                   " (SELECT MAX(\"id\") FROM \"channel_messages\" WHERE \"channel_secret\" = \"secrets\".\"secret\")"
                   " WHERE \"secrets\".\"secret\" IS NOT NULL;");
} // namespace

QCoro::Task<std::optional<ChannelMessagesReadStateData>>
Database::getChannelMessagesReadState(QByteArray channelSecret) {
    return run([channelSecret](SqlSession &session) {
        return selectFirstRow<ChannelMessagesReadStateData>(session, QStringLiteral("WHERE \"channel_secret\" = ?"),
                                                            {channelSecret});
    });
}

QCoro::Task<void> Database::updateChannelMessagesReadState(QByteArray channelSecret) {
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    return run([channelSecret, now](SqlSession &session) {
        upsertRow(session, ChannelMessagesReadStateCompanion::insert(channelSecret, now),
                  {QStringLiteral("channel_secret")});
    });
}

QCoro::Task<std::optional<ChannelMessage>> Database::getOldestUnreadChannelMessage(QByteArray channelSecret,
                                                                                   int64_t lastReadTimestamp) {
    return run([channelSecret, lastReadTimestamp](SqlSession &session) {
        return selectFirstRow<ChannelMessage>(
            session, QStringLiteral("WHERE \"channel_secret\" = ? AND \"timestamp\" > ? ORDER BY \"id\""),
            {channelSecret, lastReadTimestamp});
    });
}

std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> Database::watchUnreadChannelMessageCounts() {
    return watch<QHash<QString, int64_t>>(
        {QStringLiteral("channel_messages"), QStringLiteral("channel_messages_read_state")},
        &ChannelMessageTotals::unreadCounts);
}

// Beside the counts it answers for, sharing their channel secrets.
QHash<QString, int64_t> ChannelMessageHistory::channelsWithUnreadMessages(SqlSession &session) {
    return countsBySecret(session, unreadChannelsQuery);
}

namespace {
QHash<QString, ChannelMessage> latestChannelMessages(SqlSession &session) {
    QHash<QString, ChannelMessage> latest;
    for (const ChannelMessage &message : readRows<ChannelMessage>(session.select(latestMessagesQuery)))
        latest.insert(HexUtil::bytesToHex(message.channelSecret.value_or(QByteArray())), message);
    return latest;
}

// `previous` after the writes `changes`: only the channels of the messages
// they touched are read again, each with one seek of its index.
QHash<QString, ChannelMessage> refreshedLatestChannelMessages(SqlSession &session,
                                                              const QHash<QString, ChannelMessage> &previous,
                                                              const QList<TableUpdate> &changes) {
    const std::optional<QList<SqlValue>> keys =
        TableChanges::conversationKeys(changes, QStringLiteral("channel_messages"));
    if (!keys) return latestChannelMessages(session);
    QHash<QString, ChannelMessage> latest = previous;
    for (const SqlValue &key : *keys) {
        // Messages without a secret belong to no channel.
        if (std::holds_alternative<std::monostate>(key)) continue;
        const auto *secret = std::get_if<QByteArray>(&key);
        if (!secret) return latestChannelMessages(session);
        const QString hex = HexUtil::bytesToHex(*secret);
        const QList<ChannelMessage> rows =
            selectRows<ChannelMessage>(session,
                                       QStringLiteral("WHERE \"id\" = (SELECT MAX(\"id\") FROM \"channel_messages\" "
                                                      "WHERE \"channel_secret\" = ?)"),
                                       {*secret});
        if (rows.isEmpty()) {
            latest.remove(hex);
        } else {
            latest.insert(hex, rows.first());
        }
    }
    return latest;
}
} // namespace

std::unique_ptr<WatchedQuery<QHash<QString, ChannelMessage>>> Database::watchLatestChannelMessages() {
    return watch<QHash<QString, ChannelMessage>>({QStringLiteral("channel_messages")}, latestChannelMessages,
                                                 refreshedLatestChannelMessages);
}
