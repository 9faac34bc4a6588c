#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class SqlSession;

// What a channel conversation needs from the channel's whole history, without
// holding it: run on the database's worker thread (Database::run).
class ChannelMessageHistory {
public:
    // The number of the channel's messages.
    static int64_t count(SqlSession &session, const QByteArray &channelSecret);
    // Where the message `id` stands in the list, newest first: the number of
    // the channel's messages newer than it. -1 when the channel has no such message.
    static int64_t position(SqlSession &session, const QByteArray &channelSecret, int64_t id);
    // The names of the senders of the messages not sent from here, as
    // ChannelUtil::getUniqueSenderNames gives them.
    static QStringList uniqueSenderNames(SqlSession &session, const QByteArray &channelSecret,
                                         const QString &ownPublicKeyHex);
};
