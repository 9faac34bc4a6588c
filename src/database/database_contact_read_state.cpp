#include "database/database.h"

#include "database/contact_message_filters.h"
#include "database/rows/contact_messages_read_state_companion.h"
#include "database/table_statements.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <QSet>

#include <algorithm>

namespace {
const QString kMessages = QStringLiteral("contact_messages");
const QString kReadState = QStringLiteral("contact_messages_read_state");

// Per sender key, the plain and signed messages newer than the sender's read
// mark (0 without one); senders with none have no entry. Counted sender by
// sender over the ("from", "timestamp", "txt_type") index, so that a new
// message costs a few index seeks per sender rather than a scan of the table.
QHash<QString, int64_t> unreadCounts(SqlSession &session) {
    QHash<QString, int64_t> lastRead;
    for (const ContactMessagesReadStateData &state : selectRows<ContactMessagesReadStateData>(session))
        lastRead.insert(state.contactPublicKey, state.lastReadTimestamp);
    QHash<QString, int64_t> counts;
    for (const SqlValue &sender : distinctValues(session, kMessages, QStringLiteral("from"))) {
        const QString key = std::get<QString>(sender);
        const SqlValue count = session.selectValue(
            QStringLiteral("SELECT COUNT(*) FROM \"contact_messages\" WHERE \"from\" = ? AND \"timestamp\" > ? AND "
                           "\"txt_type\" IN (0, 2)"),
            {key, lastRead.value(key, 0)});
        if (std::get<int64_t>(count) > 0) counts.insert(key, std::get<int64_t>(count));
    }
    return counts;
}

// The id of the newest plain or signed message from one key to another, or 0.
int64_t latestMessageId(SqlSession &session, const QString &from, const QString &to) {
    const SqlValue id = session.selectValue(
        QStringLiteral("SELECT \"id\" FROM \"contact_messages\" WHERE \"from\" = ? AND \"to\" = ? AND "
                       "\"txt_type\" IN (0, 2) ORDER BY \"id\" DESC LIMIT 1"),
        {from, to});
    return isSqlNull(id) ? 0 : std::get<int64_t>(id);
}

// One entry per peer of the own key with the newest plain or signed message
// exchanged with it, the newest conversation first. The peers are found with
// index seeks (the keys the own key wrote to, and every sender), and each
// conversation's newest message from the end of the ("from", "to") index.
QList<Conversation> conversations(SqlSession &session, const QString &ownKey) {
    QSet<QString> peers;
    for (const SqlValue &peer :
         distinctValues(session, kMessages, QStringLiteral("to"), QStringLiteral("\"from\" = ?"), {ownKey}))
        peers.insert(std::get<QString>(peer));
    for (const SqlValue &sender : distinctValues(session, kMessages, QStringLiteral("from")))
        peers.insert(std::get<QString>(sender));

    QList<std::pair<int64_t, QString>> latest;
    for (const QString &peer : std::as_const(peers)) {
        const int64_t id = std::max(latestMessageId(session, ownKey, peer), latestMessageId(session, peer, ownKey));
        if (id > 0) latest.append({id, peer});
    }
    std::sort(latest.begin(), latest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    QStringList ids;
    for (const auto &entry : std::as_const(latest))
        ids.append(QString::number(entry.first));
    const QList<ContactMessage> rows = selectRows<ContactMessage>(
        session, QStringLiteral("WHERE \"id\" IN (SELECT \"value\" FROM json_each(?)) ORDER BY \"id\" DESC"),
        {QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')});
    QList<Conversation> list;
    list.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        list.append({latest[i].second, rows[i]});
    return list;
}
} // namespace

QCoro::Task<std::optional<ContactMessagesReadStateData>>
Database::getContactMessagesReadState(QByteArray contactPublicKey) {
    const QString key = HexUtil::bytesToHex(contactPublicKey);
    auto job = [key](SqlSession &session) {
        return selectFirstRow<ContactMessagesReadStateData>(session, QStringLiteral("WHERE \"contact_public_key\" = ?"),
                                                            {key});
    };
    co_return co_await run(std::move(job));
}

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
    filter.args.append(lastReadTimestamp);
    auto job = [filter](SqlSession &session) {
        return selectFirstRow<ContactMessage>(
            session, QStringLiteral("WHERE %1 AND \"timestamp\" > ? ORDER BY \"id\"").arg(filter.condition),
            filter.args);
    };
    co_return co_await run(std::move(job));
}

std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> Database::watchUnreadContactMessageCounts() {
    return watch<QHash<QString, int64_t>>({kMessages, kReadState}, unreadCounts);
}

std::unique_ptr<WatchedQuery<QList<Conversation>>> Database::watchContactConversations(QByteArray ownPublicKey) {
    const QString ownKey = HexUtil::bytesToHex(ownPublicKey);
    return watch<QList<Conversation>>({kMessages},
                                      [ownKey](SqlSession &session) { return conversations(session, ownKey); });
}
