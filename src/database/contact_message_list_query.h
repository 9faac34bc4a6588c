#pragma once

#include "database/contact_message_history.h"
#include "database/store_list_query.h"

#include <QString>

#include <optional>

// A direct conversation for its message list, newest first (see
// ContactMessageHistory), or, with a search text, the messages whose text
// contains it, letter case ignored (Unicode lower-casing on both sides).
// Roles: "messageId", "message" (the ContactMessage row), "text",
// "timestamp" (stored, Unix milliseconds), "isOutgoing" (sent from the own
// key) and "status".
class ContactMessageListQuery : public StoreListQuery {
public:
    ContactMessageListQuery(QString contactKeyHex, QString ownKeyHex, std::optional<QString> searchText = std::nullopt);

    QString table() const override;
    QList<QByteArray> roleNames() const override;
    bool concerns(const TableUpdate &update) const override;
    QList<Row> page(SqlSession &session, std::optional<Position> after, int limit) const override;
    QList<Row> newerPage(SqlSession &session, Position before, int limit) const override;
    QList<Row> rows(SqlSession &session, const QList<int64_t> &ids) const override;

private:
    QList<Row> toRows(const QList<ContactMessage> &messages) const;

    QString _contact;
    QString _own;
    ContactMessageHistory _history;
    std::optional<QString> _needle;
};
