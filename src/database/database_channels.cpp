// Queries of the table "channels": the radio's channel slots with the
// application's settings of each slot.
#include "database/database.h"
#include "database/rows/channel_util.h"
#include "database/rows/channels_companion.h"
#include "database/table_statements.h"
#include "packets/channel_info_response.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
const QString bySecret = QStringLiteral("\"secret\" = ?");

std::optional<Channel> channelWhere(SqlSession &session, const QString &where, const QList<SqlValue> &args) {
    // One secret can sit in two slots: the lowest slot answers.
    return selectFirstRow<Channel>(session, QStringLiteral("WHERE %1 ORDER BY \"channel_idx\"").arg(where), args);
}
} // namespace

QCoro::Task<QList<Channel>> Database::getChannels() {
    return run(
        [](SqlSession &session) { return selectRows<Channel>(session, QStringLiteral("ORDER BY \"channel_idx\"")); });
}

std::unique_ptr<WatchedQuery<QList<Channel>>> Database::watchChannels() {
    return watch<QList<Channel>>({QStringLiteral("channels")},
                                 [](SqlSession &session) { return selectRows<Channel>(session); });
}

QCoro::Task<std::optional<Channel>> Database::getChannel(int64_t channelIdx) {
    return run([channelIdx](SqlSession &session) { return getChannel(session, channelIdx); });
}

std::optional<Channel> Database::getChannel(SqlSession &session, int64_t channelIdx) {
    return channelWhere(session, QStringLiteral("\"channel_idx\" = ?"), {channelIdx});
}

std::unique_ptr<WatchedQuery<std::optional<Channel>>> Database::watchChannel(int64_t channelIdx) {
    return watch<std::optional<Channel>>({QStringLiteral("channels")}, [channelIdx](SqlSession &session) {
        return channelWhere(session, QStringLiteral("\"channel_idx\" = ?"), {channelIdx});
    });
}

QCoro::Task<std::optional<Channel>> Database::getChannelById(int64_t id) {
    return run([id](SqlSession &session) { return channelWhere(session, QStringLiteral("\"id\" = ?"), {id}); });
}

QCoro::Task<std::optional<Channel>> Database::getChannelBySecret(QByteArray secret) {
    return run([secret](SqlSession &session) { return channelWhere(session, bySecret, {secret}); });
}

QCoro::Task<std::optional<Channel>> Database::getHashtagChannel(QString name) {
    const QByteArray secret = HexUtil::hexToUint8List(ChannelUtil::getHashtagChannelKey(name));
    return run([name, secret](SqlSession &session) {
        return channelWhere(session, QStringLiteral("\"name\" = ? AND \"secret\" = ?"), {name, secret});
    });
}

QCoro::Task<QList<Channel>> Database::getChannelsNotInList(QList<int64_t> channelIdxs) {
    return run([channelIdxs](SqlSession &session) {
        const QList<SqlValue> args(channelIdxs.begin(), channelIdxs.end());
        return selectRows<Channel>(
            session, QStringLiteral("WHERE \"channel_idx\" NOT IN (%1)").arg(placeholders(args.size())), args);
    });
}

QCoro::Task<int64_t> Database::upsertChannel(ChannelInfoResponse channel) {
    return run([channel](SqlSession &session) { return upsertChannel(session, channel); });
}

int64_t Database::upsertChannel(SqlSession &session, const ChannelInfoResponse &channel) {
    return upsertRow(session, ChannelsCompanion::insert(channel.channelIdx, channel.name, channel.secret),
                     {QStringLiteral("channel_idx")});
}

QCoro::Task<int64_t> Database::renameChannel(QByteArray secret, QString name) {
    return run([secret, name](SqlSession &session) {
        return updateRows(session, ChannelsCompanion{.name = name}, bySecret, {secret});
    });
}

QCoro::Task<void> Database::deleteChannelByIdx(int64_t channelIdx) {
    return run([channelIdx](SqlSession &session) {
        deleteRows(session, QStringLiteral("channels"), QStringLiteral("\"channel_idx\" = ?"), {channelIdx});
    });
}

QCoro::Task<int64_t> Database::setChannelUnusedByIdx(int64_t channelIdx) {
    return run([channelIdx](SqlSession &session) {
        return updateRows(session, ChannelsCompanion{.name = QString(), .secret = QByteArray(16, '\0')},
                          QStringLiteral("\"channel_idx\" = ?"), {channelIdx});
    });
}

QCoro::Task<int64_t> Database::updateChannelNotifications(QByteArray secret, bool isNewMessageNotificationEnabled,
                                                          bool isSelfMentionNotificationEnabled) {
    return run([=](SqlSession &session) {
        return updateRows(session,
                          ChannelsCompanion{.isNewMessageNotificationEnabled = isNewMessageNotificationEnabled,
                                            .isSelfMentionNotificationEnabled = isSelfMentionNotificationEnabled},
                          bySecret, {secret});
    });
}

QCoro::Task<int64_t> Database::updateChannelMessageRetention(int64_t id, std::optional<int64_t> seconds) {
    return run([id, seconds](SqlSession &session) {
        return updateRows(session, ChannelsCompanion{.messageRetentionDurationSeconds = seconds},
                          QStringLiteral("\"id\" = ?"), {id});
    });
}

QCoro::Task<int64_t> Database::setChannelScope(QByteArray secret, QByteArray regionKey, QString regionName) {
    return run([secret, regionKey, regionName](SqlSession &session) {
        return updateRows(session,
                          ChannelsCompanion{.regionScopeName = std::optional(regionName),
                                            .regionScopeKey = std::optional(HexUtil::bytesToHex(regionKey)),
                                            .sendUnscoped = false},
                          bySecret, {secret});
    });
}

QCoro::Task<int64_t> Database::clearChannelScope(QByteArray secret, bool sendUnscoped) {
    return run([secret, sendUnscoped](SqlSession &session) {
        return updateRows(session,
                          ChannelsCompanion{.regionScopeName = std::optional<QString>(),
                                            .regionScopeKey = std::optional<QString>(),
                                            .sendUnscoped = sendUnscoped},
                          bySecret, {secret});
    });
}

QCoro::Task<int64_t> Database::saveChannelDraftMessageText(QByteArray secret, std::optional<QString> text) {
    return run([secret, text](SqlSession &session) {
        return updateRows(session, ChannelsCompanion{.draftMessageText = text}, bySecret, {secret});
    });
}

QCoro::Task<int64_t> Database::clearAllChannelDraftMessages() {
    return run([](SqlSession &session) {
        return updateRows(session, ChannelsCompanion{.draftMessageText = std::optional<QString>()}, QString());
    });
}

QCoro::Task<int64_t> Database::updateChannelLastMessageSentOrReceivedAt(QByteArray secret) {
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    return run(
        [secret, now](SqlSession &session) { return updateChannelLastMessageSentOrReceivedAt(session, secret, now); });
}

int64_t Database::updateChannelLastMessageSentOrReceivedAt(SqlSession &session, const QByteArray &secret, int64_t now) {
    return updateRows(session, ChannelsCompanion{.lastMessageSentOrReceivedAt = std::optional(now)}, bySecret,
                      {secret});
}
