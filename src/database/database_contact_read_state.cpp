/*
 * Tracks how far each contact's messages have been read and derives from that the unread counts
 * and the oldest unread message. It also maintains the conversation list, one entry per peer with
 * its latest message. That list is first read in full; after later writes only the touched peers
 * are read again and merged into the previous list, with a full read as the fallback when the
 * changes cannot be narrowed down to peers.
 */
#include "database/database.h"

#include "database/contact_message_filters.h"
#include "database/contact_message_totals.h"
#include "database/rows/contact_messages_read_state_companion.h"
#include "database/table_changes.h"
#include "database/table_statements.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
const QString kMessages = QStringLiteral("contact_messages");
const QString kReadState = QStringLiteral("contact_messages_read_state");

// One entry per peer of the own key with the newest plain or signed message
// exchanged with it, the newest conversation first.
// The conversations of `latest` (message id, peer) with their messages, newest first.
QList<Conversation> withMessages(SqlSession &session, const QList<std::pair<int64_t, QString>> &latest) {
    QList<int64_t> ids;
    ids.reserve(latest.size());
    // Remembers which peer belongs to each message id, so the rows can be paired with their peers
    // again in whatever order they come back.
    QHash<int64_t, QString> peers;
    for (const auto &[id, peer] : latest) {
        ids.append(id);
        peers.insert(id, peer);
    }
    // The ids travel as one JSON array in a single parameter, so the statement text is the same
    // for any number of conversations and does not run into SQLite's limit on bound parameters.
    const QList<ContactMessage> rows = selectRows<ContactMessage>(
        session, QStringLiteral("WHERE \"id\" IN (SELECT \"value\" FROM json_each(?)) ORDER BY \"id\" DESC"),
        {TableChanges::jsonArray(ids)});
    QList<Conversation> list;
    list.reserve(rows.size());
    // Goes through the rows found, not through latest, so an id without a row yields no entry.
    for (const ContactMessage &row : rows)
        list.append({peers.value(row.id), row});
    return list;
}

QList<Conversation> conversations(SqlSession &session, const QString &ownKey) {
    return withMessages(session, ContactMessageTotals::latestMessageIds(session, ownKey));
}

// `previous` after the writes `changes`: only the conversations of the
// messages they touched are read again.
QList<Conversation> refreshedConversations(SqlSession &session, const QString &ownKey,
                                           const QList<Conversation> &previous, const QList<TableUpdate> &changes) {
    const std::optional<QList<SqlValue>> keys = TableChanges::conversationKeys(changes, kMessages);
    // Without a usable list of keys it is unknown which conversations changed, so everything is
    // read again.
    if (!keys) return conversations(session, ownKey);
    QStringList peers;
    for (const SqlValue &key : *keys) {
        // The key columns hold text; any other value was not written by this program.
        const auto *peer = std::get_if<QString>(&key);
        if (!peer) return conversations(session, ownKey);
        peers.append(*peer);
    }
    // The writes touched no conversation, so the previous list still holds.
    if (peers.isEmpty()) return previous;
    const QSet<QString> touched(peers.cbegin(), peers.cend());
    QList<Conversation> list;
    list.reserve(previous.size() + peers.size());
    // Touched conversations are dropped first and come back only if they still have a message.
    // Example: the list holds A (90), B (80) and C (70), and C gets message 91. C is dropped, read
    // again with 91, and the sort gives C, A, B. Had C's messages been deleted instead, A and B
    // would remain.
    for (const Conversation &conversation : previous) {
        if (!touched.contains(conversation.peerPublicKey)) list.append(conversation);
    }
    const QList<Conversation> read =
        withMessages(session, ContactMessageTotals::latestMessageIds(session, ownKey, peers));
    list.append(read);
    // The order by descending id is the same as in withMessages, so a refreshed list looks like
    // one read in full.
    std::sort(list.begin(), list.end(),
              [](const Conversation &a, const Conversation &b) { return a.latestMessage.id > b.latestMessage.id; });
    return list;
}
} // namespace

// Empty when no read state has been stored for the contact.
QCoro::Task<std::optional<ContactMessagesReadStateData>>
Database::getContactMessagesReadState(QByteArray contactPublicKey) {
    const QString key = HexUtil::bytesToHex(contactPublicKey);
    auto job = [key](SqlSession &session) {
        return selectFirstRow<ContactMessagesReadStateData>(session, QStringLiteral("WHERE \"contact_public_key\" = ?"),
                                                            {key});
    };
    co_return co_await run(std::move(job));
}

// Moves the contact's read mark to the current time. The conflict on the key updates the existing
// row, so there is one row per contact.
QCoro::Task<void> Database::updateContactMessagesReadState(QByteArray contactPublicKey) {
    const auto companion = ContactMessagesReadStateCompanion::insert(HexUtil::bytesToHex(contactPublicKey),
                                                                     TimeUtil::getCurrentTimestampMilliseconds());
    auto job = [companion](SqlSession &session) {
        upsertRow(session, companion, {QStringLiteral("contact_public_key")});
    };
    co_await run(std::move(job));
}

QCoro::Task<std::optional<ContactMessage>> Database::getOldestUnreadContactMessage(QByteArray contactPublicKey,
                                                                                   int64_t lastReadTimestamp,
                                                                                   QByteArray ownPublicKey) {
    auto filter = ContactMessageFilter::between(contactPublicKey, ownPublicKey);
    // Bound to the last placeholder, after the four of the filter.
    filter.args.append(lastReadTimestamp);
    auto job = [filter](SqlSession &session) {
        // The comparison is strict: with a last read time of 1000, a message stamped 1000 is read
        // and one stamped 1005 is unread. Ascending id makes the first row the one stored
        // earliest.
        return selectFirstRow<ContactMessage>(
            session, QStringLiteral("WHERE %1 AND \"timestamp\" > ? ORDER BY \"id\"").arg(filter.condition),
            filter.args);
    };
    co_return co_await run(std::move(job));
}

// Depends on both tables, because a count changes when a message arrives and also when the read
// mark moves.
std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> Database::watchUnreadContactMessageCounts() {
    return watch<QHash<QString, int64_t>>({kMessages, kReadState}, ContactMessageTotals::unreadCounts);
}

std::unique_ptr<WatchedQuery<QList<Conversation>>> Database::watchContactConversations(QByteArray ownPublicKey) {
    const QString ownKey = HexUtil::bytesToHex(ownPublicKey);
    // The first function reads the list in full; the second gets the previous list and the
    // changes, and brings it up to date.
    return watch<QList<Conversation>>(
        {kMessages}, [ownKey](SqlSession &session) { return conversations(session, ownKey); },
        [ownKey](SqlSession &session, const QList<Conversation> &previous, const QList<TableUpdate> &changes) {
            return refreshedConversations(session, ownKey, previous, changes);
        });
}
