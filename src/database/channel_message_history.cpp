#include "database/channel_message_history.h"

#include "database/rows/channel_message.h"
#include "database/rows/channel_util.h"
#include "database/sql_session.h"

#include <limits>

QStringList ChannelMessageHistory::unreadChannelTables() {
    return {QStringLiteral("channel_messages"), QStringLiteral("channel_messages_read_state")};
}

int64_t ChannelMessageHistory::count(SqlSession &session, const QByteArray &channelSecret) {
    const SqlValue value = session.selectValue(
        QStringLiteral("SELECT COUNT(*) FROM \"channel_messages\" WHERE \"channel_secret\" = ?"), {channelSecret});
    const auto *number = std::get_if<int64_t>(&value);
    return number ? *number : 0;
}

int64_t ChannelMessageHistory::position(SqlSession &session, const QByteArray &channelSecret, int64_t id) {
    const SqlValue found = session.selectValue(
        QStringLiteral("SELECT 1 FROM \"channel_messages\" WHERE \"id\" = ? AND \"channel_secret\" = ?"),
        {id, channelSecret});
    if (std::holds_alternative<std::monostate>(found)) return -1;
    const SqlValue value = session.selectValue(
        QStringLiteral("SELECT COUNT(*) FROM \"channel_messages\" WHERE \"channel_secret\" = ? AND \"id\" > ?"),
        {channelSecret, id});
    const auto *number = std::get_if<int64_t>(&value);
    return number ? *number : 0;
}

namespace {
// The sender part of a text: up to its first ": " (as
// ChannelUtil::getChannelMessageSenderName cuts it), each name once.
const QString kSenderNames =
    QStringLiteral("SELECT DISTINCT CASE WHEN \"separator\" > 0 THEN substr(\"text\", 1, \"separator\" - 1) ELSE "
                   "\"text\" END FROM (SELECT \"text\", instr(\"text\", ': ') AS \"separator\" FROM "
                   "\"channel_messages\" WHERE \"channel_secret\" = ? AND (\"from\" IS NULL OR \"from\" != ?)%1)");

QStringList sortedSenderNames(const SqlResult &result, const QString &ownPublicKeyHex) {
    QList<ChannelMessage> messages;
    messages.reserve(result.size());
    for (int i = 0; i < result.size(); ++i) {
        ChannelMessage message;
        if (const auto *text = std::get_if<QString>(&result.row(i)[0])) message.text_ = *text;
        messages.append(std::move(message));
    }
    return ChannelUtil::getUniqueSenderNames(messages, ownPublicKeyHex);
}
} // namespace

QStringList ChannelMessageHistory::uniqueSenderNames(SqlSession &session, const QByteArray &channelSecret,
                                                     const QString &ownPublicKeyHex) {
    // The store keeps each name once, so a long history hands over its few
    // names instead of every text.
    return sortedSenderNames(session.select(kSenderNames.arg(QString()), {channelSecret, ownPublicKeyHex}),
                             ownPublicKeyHex);
}

ChannelMessageHistory::SenderNamesSlice
ChannelMessageHistory::senderNamesSlice(SqlSession &session, const QByteArray &channelSecret,
                                        const QString &ownPublicKeyHex, std::optional<int64_t> belowId, int limit) {
    const int64_t below = belowId.value_or(std::numeric_limits<int64_t>::max());
    // The slice's oldest id, from the index alone.
    const SqlResult edge = session.select(
        QStringLiteral("SELECT MIN(\"id\"), COUNT(*) FROM (SELECT \"id\" FROM \"channel_messages\" WHERE "
                       "\"channel_secret\" = ? AND \"id\" < ? ORDER BY \"id\" DESC LIMIT ?)"),
        {channelSecret, below, int64_t(limit)});
    const auto *oldest = edge.size() > 0 ? std::get_if<int64_t>(&edge.row(0)[0]) : nullptr;
    if (!oldest) return {};
    const auto *rows = std::get_if<int64_t>(&edge.row(0)[1]);
    SenderNamesSlice slice;
    slice.names = sortedSenderNames(session.select(kSenderNames.arg(QStringLiteral(" AND \"id\" >= ? AND \"id\" < ?")),
                                                   {channelSecret, ownPublicKeyHex, *oldest, below}),
                                    ownPublicKeyHex);
    if (rows && *rows >= limit) slice.next = *oldest;
    return slice;
}
