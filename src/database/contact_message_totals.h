#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class SqlSession;

// Running totals over the direct messages, kept by the connection itself so
// that the unread counts and the conversation list cost a few hundred rows
// after each new message instead of a walk through the whole history.
//
// Two tables in the connection's temporary schema hold, per sender, the
// number of plain and signed messages newer than the sender's read mark, and
// per (from, to) pair, the id of the newest plain or signed message.
// Temporary triggers keep them in step with every insert, update and delete
// of the messages and the read marks on this connection, inside the same
// transaction. The file, its tables and its version are not touched.
class ContactMessageTotals {
public:
    ContactMessageTotals() = delete;

    // Sets the totals up and fills them from the tables when this connection
    // has none yet (the first call after opening, or after the tables they
    // follow were dropped and created again).
    static void ensure(SqlSession &session);

    // Per sender key, its unread plain and signed messages; senders with none
    // have no entry.
    static QHash<QString, int64_t> unreadCounts(SqlSession &session);

    // Per peer of `ownKey`, the id of the newest plain or signed message
    // exchanged with it, newest first.
    static QList<std::pair<int64_t, QString>> latestMessageIds(SqlSession &session, const QString &ownKey);
    // As latestMessageIds(session, ownKey), for the peers `peers` only.
    static QList<std::pair<int64_t, QString>> latestMessageIds(SqlSession &session, const QString &ownKey,
                                                               const QStringList &peers);
};
