#include "database/channel_message_search_query.h"

#include "database/channel_message_list_query.h"
#include "database/rows/channel_message.h"
#include "database/sql_session.h"
#include "database/table_statements.h"

#include <algorithm>
#include <limits>

namespace {
// Texts are scanned in slices of this many messages, newest first.
constexpr int64_t scanSlice = 4000;

QList<StoreListQuery::Row> toRows(QList<ChannelMessage> messages) {
    std::sort(messages.begin(), messages.end(),
              [](const ChannelMessage &a, const ChannelMessage &b) { return a.id > b.id; });
    QList<StoreListQuery::Row> rows;
    rows.reserve(messages.size());
    for (const ChannelMessage &message : messages)
        rows.append({{message.id, message.id}, ChannelMessageListQuery::roleValues(message)});
    return rows;
}
} // namespace

ChannelMessageSearchQuery::ChannelMessageSearchQuery(const QByteArray &channelSecret, const QString &searchText)
    : _secret(channelSecret), _needle(searchText.toLower()) {}

QString ChannelMessageSearchQuery::table() const { return QString::fromLatin1(ChannelMessage::tableName); }

QList<QByteArray> ChannelMessageSearchQuery::roleNames() const { return ChannelMessageListQuery::roles(); }

bool ChannelMessageSearchQuery::concerns(const TableUpdate &update) const {
    return update.conversationKeys.isEmpty() || update.conversationKeys.contains(SqlValue(_secret));
}

bool ChannelMessageSearchQuery::matches(const QString &text) const { return text.toLower().contains(_needle); }

QList<StoreListQuery::Row> ChannelMessageSearchQuery::page(SqlSession &session, std::optional<Position> after,
                                                           int limit) const {
    // Only ids and texts are read while scanning; whole rows only for the matches.
    QList<int64_t> matched;
    int64_t below = after ? after->id : std::numeric_limits<int64_t>::max();
    while (matched.size() < limit) {
        const SqlResult slice = session.select(
            QStringLiteral("SELECT \"id\", \"text\" FROM \"channel_messages\" WHERE \"channel_secret\" = ? AND \"id\" "
                           "< ? ORDER BY \"id\" DESC LIMIT ?"),
            {_secret, below, scanSlice});
        for (int i = 0; i < slice.size() && matched.size() < limit; ++i) {
            const auto &row = slice.row(i);
            below = std::get<int64_t>(row[0]);
            const QString *text = std::get_if<QString>(&row[1]);
            if (text && matches(*text)) matched.append(below);
        }
        if (slice.size() < scanSlice) break;
    }
    return rows(session, matched);
}

QList<StoreListQuery::Row> ChannelMessageSearchQuery::newerPage(SqlSession &session, Position before, int limit) const {
    // As page(), oldest first from `before` on.
    QList<int64_t> matched;
    int64_t above = before.id;
    while (matched.size() < limit) {
        const SqlResult slice = session.select(
            QStringLiteral("SELECT \"id\", \"text\" FROM \"channel_messages\" WHERE \"channel_secret\" = ? AND \"id\" "
                           "> ? ORDER BY \"id\" LIMIT ?"),
            {_secret, above, scanSlice});
        for (int i = 0; i < slice.size() && matched.size() < limit; ++i) {
            const auto &row = slice.row(i);
            above = std::get<int64_t>(row[0]);
            const QString *text = std::get_if<QString>(&row[1]);
            if (text && matches(*text)) matched.append(above);
        }
        if (slice.size() < scanSlice) break;
    }
    return rows(session, matched);
}

QList<StoreListQuery::Row> ChannelMessageSearchQuery::rows(SqlSession &session, const QList<int64_t> &ids) const {
    constexpr qsizetype chunk = 500;
    QList<ChannelMessage> found;
    for (qsizetype start = 0; start < ids.size(); start += chunk) {
        const QList<int64_t> part = ids.mid(start, chunk);
        QList<SqlValue> args(part.begin(), part.end());
        args.append(_secret);
        for (ChannelMessage &message : selectRows<ChannelMessage>(
                 session,
                 QStringLiteral("WHERE \"id\" IN (%1) AND \"channel_secret\" = ?").arg(placeholders(part.size())),
                 args)) {
            if (matches(message.text_)) found.append(std::move(message));
        }
    }
    return toRows(std::move(found));
}
