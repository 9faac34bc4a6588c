#include "database/contact_message_list_query.h"

#include <QVariant>

ContactMessageListQuery::ContactMessageListQuery(QString contactKeyHex, QString ownKeyHex,
                                                 std::optional<QString> searchText)
    : _contact(contactKeyHex), _own(ownKeyHex), _history(std::move(contactKeyHex), std::move(ownKeyHex)) {
    if (searchText) _needle = searchText->toLower();
}

QString ContactMessageListQuery::table() const { return QString::fromLatin1(ContactMessage::tableName); }

QList<QByteArray> ContactMessageListQuery::roleNames() const {
    return {"messageId", "message", "text", "timestamp", "isOutgoing", "status"};
}

bool ContactMessageListQuery::concerns(const TableUpdate &update) const {
    // Without keys the change cannot be told apart: it is looked at.
    return update.conversationKeys.isEmpty() || update.conversationKeys.contains(SqlValue(_contact));
}

QList<StoreListQuery::Row> ContactMessageListQuery::page(SqlSession &session, std::optional<Position> after,
                                                         int limit) const {
    const std::optional<int64_t> before = after ? std::optional(after->id) : std::nullopt;
    return toRows(_needle ? _history.search(session, *_needle, before, limit) : _history.page(session, before, limit));
}

QList<StoreListQuery::Row> ContactMessageListQuery::newerPage(SqlSession &session, Position before, int limit) const {
    return toRows(_needle ? _history.searchNewer(session, *_needle, before.id, limit)
                          : _history.newerPage(session, before.id, limit));
}

QList<StoreListQuery::Row> ContactMessageListQuery::rows(SqlSession &session, const QList<int64_t> &ids) const {
    QList<ContactMessage> found = _history.byIds(session, ids);
    if (_needle) {
        found.removeIf(
            [this](const ContactMessage &message) { return !ContactMessageHistory::matches(message.text_, *_needle); });
    }
    return toRows(found);
}

QList<StoreListQuery::Row> ContactMessageListQuery::toRows(const QList<ContactMessage> &messages) const {
    QList<Row> rows;
    rows.reserve(messages.size());
    for (const ContactMessage &message : messages) {
        rows.append(Row{{message.id, message.id},
                        {QVariant::fromValue(message.id), QVariant::fromValue(message), message.text_,
                         QVariant::fromValue(message.timestamp), message.from == _own, message.status}});
    }
    return rows;
}
