#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

class SqlSession;

// The unread counts of the channels as running totals kept by the connection
// itself (see TemporaryTotals), so that they cost a hundred rows after each
// new message instead of counting every message after each channel's read
// mark.
//
// A table in the connection's temporary schema holds, per channel secret, the
// number of its messages stored after the channel's read mark (every message
// when it has none); temporary triggers keep it in step with every insert,
// update and delete of the messages and the read marks on this connection.
class ChannelMessageTotals {
public:
    ChannelMessageTotals() = delete;

    // Sets the totals up and fills them from the tables when this connection
    // has none yet.
    static void ensure(SqlSession &session);

    // Per channel secret in hexadecimal, its unread messages; channels with
    // none have no entry. Messages without a secret are left out: they
    // cannot be keyed.
    static QHash<QString, int64_t> unreadCounts(SqlSession &session);
};
