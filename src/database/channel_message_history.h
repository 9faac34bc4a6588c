#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class SqlSession;

// What a channel conversation needs from the channel's whole history, and
// from every channel's, without holding it: run on the database's worker
// thread (Database::run, Database::watch).
class ChannelMessageHistory {
public:
    // The number of the channel's messages.
    static int64_t count(SqlSession &session, const QByteArray &channelSecret);
    // Where the message `id` stands in the list, newest first: the number of
    // the channel's messages newer than it. -1 when the channel has no such message.
    static int64_t position(SqlSession &session, const QByteArray &channelSecret, int64_t id);
    // Per channel secret (hexadecimal) with messages stored after the
    // channel's read mark, 1: the channels of
    // Database::watchUnreadChannelMessageCounts, found with one index seek per
    // channel instead of counting their messages. It reads the tables
    // unreadChannelTables().
    static QHash<QString, int64_t> channelsWithUnreadMessages(SqlSession &session);
    static QStringList unreadChannelTables();
    // The names of the senders of the messages not sent from here, as
    // ChannelUtil::getUniqueSenderNames gives them.
    static QStringList uniqueSenderNames(SqlSession &session, const QByteArray &channelSecret,
                                         const QString &ownPublicKeyHex);
    // The same names read in slices, each a short read that lets the
    // worker's other jobs run between two slices: those among at most `limit`
    // messages older than `belowId` (from the newest when none), and the id
    // to read on below (none when the history ends in this slice).
    struct SenderNamesSlice {
        QStringList names;
        std::optional<int64_t> next;
    };
    static SenderNamesSlice senderNamesSlice(SqlSession &session, const QByteArray &channelSecret,
                                             const QString &ownPublicKeyHex, std::optional<int64_t> belowId, int limit);
};
