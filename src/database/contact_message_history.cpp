#include "database/contact_message_history.h"

#include "database/sql_session.h"
#include "database/table_statements.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {
// Listed text types: plain text and signed room posts.
const QString kListed = QStringLiteral("\"txt_type\" IN (0, 2)");
constexpr std::array<int64_t, 2> kListedTypes{0, 2};
// One range of the (from, to, txt_type) index, newest id first.
const QString kRange = QStringLiteral("\"from\" = ? AND \"to\" = ? AND \"txt_type\" = ?");
// Texts are scanned in slices of this many messages per range.
constexpr int64_t rangeScanSlice = 4000;

int64_t belowOf(std::optional<int64_t> beforeId) { return beforeId.value_or(std::numeric_limits<int64_t>::max()); }

QList<ContactMessage> newestFirst(QList<ContactMessage> rows, int limit) {
    std::sort(rows.begin(), rows.end(), [](const ContactMessage &a, const ContactMessage &b) { return a.id > b.id; });
    if (rows.size() > limit) rows.resize(limit);
    return rows;
}

int64_t countOf(SqlSession &session, const QString &sql, const QList<SqlValue> &args) {
    const SqlValue value = session.selectValue(sql, args);
    const auto *number = std::get_if<int64_t>(&value);
    return number ? *number : 0;
}
} // namespace

ContactMessageHistory::ContactMessageHistory(QString contactKeyHex, QString ownKeyHex)
    : _contact(std::move(contactKeyHex)), _own(std::move(ownKeyHex)) {}

QList<QList<SqlValue>> ContactMessageHistory::ranges() const {
    QList<QList<SqlValue>> found;
    for (const int64_t type : kListedTypes) {
        found.append({_contact, _own, type});
        if (_contact != _own) found.append({_own, _contact, type});
    }
    return found;
}

QList<ContactMessage> ContactMessageHistory::page(SqlSession &session, std::optional<int64_t> beforeId,
                                                  int limit) const {
    if (limit <= 0) return {};
    const QString clauses = QStringLiteral("WHERE %1 AND \"id\" < ? ORDER BY \"id\" DESC LIMIT ?").arg(kRange);
    const int64_t below = belowOf(beforeId);
    QList<ContactMessage> rows;
    for (QList<SqlValue> args : ranges()) {
        args << below << int64_t(limit);
        rows.append(selectRows<ContactMessage>(session, clauses, args));
    }
    return newestFirst(std::move(rows), limit);
}

QList<ContactMessage> ContactMessageHistory::byIds(SqlSession &session, const QList<int64_t> &ids) const {
    // A few hundred ids per statement keep it far below SQLite's limit of bound values.
    constexpr qsizetype chunk = 500;
    QList<ContactMessage> found;
    for (qsizetype start = 0; start < ids.size(); start += chunk) {
        const QList<int64_t> part = ids.mid(start, chunk);
        QList<SqlValue> args(part.begin(), part.end());
        args.append({_contact, _own, _own, _contact});
        found.append(selectRows<ContactMessage>(
            session,
            QStringLiteral("WHERE \"id\" IN (%1) AND ((\"from\" = ? AND \"to\" = ?) OR (\"from\" = ? AND \"to\" = ?)) "
                           "AND %2")
                .arg(placeholders(part.size()), kListed),
            args));
    }
    const int all = int(found.size());
    return newestFirst(std::move(found), all);
}

int64_t ContactMessageHistory::count(SqlSession &session) const {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"contact_messages\" WHERE %1").arg(kRange);
    int64_t total = 0;
    for (const QList<SqlValue> &args : ranges())
        total += countOf(session, sql, args);
    return total;
}

int64_t ContactMessageHistory::position(SqlSession &session, int64_t id) const {
    if (byIds(session, {id}).isEmpty()) return -1;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"contact_messages\" WHERE %1 AND \"id\" > ?").arg(kRange);
    int64_t newer = 0;
    for (QList<SqlValue> args : ranges()) {
        args << id;
        newer += countOf(session, sql, args);
    }
    return newer;
}

QList<ContactMessage> ContactMessageHistory::newerPage(SqlSession &session, int64_t afterId, int limit) const {
    if (limit <= 0) return {};
    const QString clauses = QStringLiteral("WHERE %1 AND \"id\" > ? ORDER BY \"id\" LIMIT ?").arg(kRange);
    QList<ContactMessage> rows;
    for (QList<SqlValue> args : ranges()) {
        args << afterId << int64_t(limit);
        rows.append(selectRows<ContactMessage>(session, clauses, args));
    }
    // The nearest `limit` of all ranges.
    std::sort(rows.begin(), rows.end(), [](const ContactMessage &a, const ContactMessage &b) { return a.id < b.id; });
    if (rows.size() > limit) rows.resize(limit);
    return newestFirst(std::move(rows), limit);
}

QList<ContactMessage> ContactMessageHistory::search(SqlSession &session, const QString &needle,
                                                    std::optional<int64_t> beforeId, int limit) const {
    if (limit <= 0) return {};
    return byIds(session, matchingIds(session, needle, belowOf(beforeId), false, limit));
}

QList<ContactMessage> ContactMessageHistory::searchNewer(SqlSession &session, const QString &needle, int64_t afterId,
                                                         int limit) const {
    if (limit <= 0) return {};
    return byIds(session, matchingIds(session, needle, afterId, true, limit));
}

QList<int64_t> ContactMessageHistory::matchingIds(SqlSession &session, const QString &needle, int64_t bound, bool newer,
                                                  int limit) const {
    // The nearest `limit` matches overall are among the nearest `limit` of
    // each range: each is scanned on its own, reading only ids and texts, and
    // whole rows are read for the matches alone.
    QList<int64_t> matched;
    const QString sql =
        newer ? QStringLiteral("SELECT \"id\", \"text\" FROM \"contact_messages\" WHERE %1 AND \"id\" > ? "
                               "ORDER BY \"id\" LIMIT ?")
                    .arg(kRange)
              : QStringLiteral("SELECT \"id\", \"text\" FROM \"contact_messages\" WHERE %1 AND \"id\" < ? "
                               "ORDER BY \"id\" DESC LIMIT ?")
                    .arg(kRange);
    for (const QList<SqlValue> &range : ranges()) {
        int64_t from = bound;
        int found = 0;
        while (found < limit) {
            QList<SqlValue> args = range;
            args << from << rangeScanSlice;
            const SqlResult slice = session.select(sql, args);
            for (int i = 0; i < slice.size() && found < limit; ++i) {
                const auto &row = slice.row(i);
                from = std::get<int64_t>(row[0]);
                const QString *text = std::get_if<QString>(&row[1]);
                if (text && matches(*text, needle)) {
                    matched.append(from);
                    ++found;
                }
            }
            if (slice.size() < rangeScanSlice) break;
        }
    }
    if (newer) {
        std::sort(matched.begin(), matched.end());
    } else {
        std::sort(matched.begin(), matched.end(), std::greater<>());
    }
    if (matched.size() > limit) matched.resize(limit);
    return matched;
}
