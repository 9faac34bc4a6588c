#include "database/channel_message_history.h"

#include "database/rows/channel_message.h"
#include "database/sql_session.h"
#include "utils/channel_util.h"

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

QStringList ChannelMessageHistory::uniqueSenderNames(SqlSession &session, const QByteArray &channelSecret,
                                                     const QString &ownPublicKeyHex) {
    // The store cuts each text before its first ": " (as
    // ChannelUtil::getChannelMessageSenderName does) and keeps each name once,
    // so a long history hands over its few names instead of every text.
    const SqlResult result = session.select(
        QStringLiteral("SELECT DISTINCT CASE WHEN \"separator\" > 0 THEN substr(\"text\", 1, \"separator\" - 1) "
                       "ELSE \"text\" END FROM (SELECT \"text\", instr(\"text\", ': ') AS \"separator\" FROM "
                       "\"channel_messages\" WHERE \"channel_secret\" = ? AND (\"from\" IS NULL OR \"from\" != ?))"),
        {channelSecret, ownPublicKeyHex});
    QList<ChannelMessage> messages;
    messages.reserve(result.size());
    for (int i = 0; i < result.size(); ++i) {
        ChannelMessage message;
        if (const auto *text = std::get_if<QString>(&result.row(i)[0])) message.text_ = *text;
        messages.append(std::move(message));
    }
    return ChannelUtil::getUniqueSenderNames(messages, ownPublicKeyHex);
}
