#pragma once

#include "database/store_list_query.h"

#include <QByteArray>
#include <QString>

// The messages of one channel whose text contains a search text, newest
// first, with the roles of ChannelMessageListQuery. Letter case is ignored:
// the search text and every message text are lower-cased the same way
// (Unicode), so "ÉTÉ" finds "été". An empty search text matches every message.
class ChannelMessageSearchQuery : public StoreListQuery {
public:
    ChannelMessageSearchQuery(const QByteArray &channelSecret, const QString &searchText);

    QString table() const override;
    QList<QByteArray> roleNames() const override;
    bool concerns(const TableUpdate &update) const override;
    QList<Row> page(SqlSession &session, std::optional<Position> after, int limit) const override;
    QList<Row> newerPage(SqlSession &session, Position before, int limit) const override;
    QList<Row> rows(SqlSession &session, const QList<int64_t> &ids) const override;

    bool matches(const QString &text) const;

private:
    QByteArray _secret;
    QString _needle;
};
