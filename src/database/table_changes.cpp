/*
 * Folds a run of table update announcements into a summary of what one table went through, so that
 * a watched query can read again just that. Both gathering functions skip updates of other tables
 * and give up with no value once more than readAllAbove entries have piled up. The jsonArray
 * overloads turn ids or strings into text that one bound parameter can carry.
 */
#include "database/table_changes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

std::optional<TableChanges::Rows> TableChanges::rows(const QList<TableUpdate> &updates, const QString &table) {
    Rows rows;
    for (const TableUpdate &update : updates) {
        if (update.table != table) continue;
        for (const int64_t id : update.deleted) {
            // An id moves between the two sets and is never in both, so the last update naming it
            // decides. Deletions go first within an update: an id both deleted and inserted there
            // ends as changed.
            rows.changed.remove(id);
            rows.deleted.insert(id);
        }
        for (const QList<int64_t> *ids : {&update.inserted, &update.updated}) {
            for (const int64_t id : *ids) {
                rows.deleted.remove(id);
                rows.changed.insert(id);
            }
        }
        if (rows.changed.size() + rows.deleted.size() > readAllAbove) return std::nullopt;
    }
    return rows;
}

std::optional<QList<SqlValue>> TableChanges::conversationKeys(const QList<TableUpdate> &updates, const QString &table) {
    QList<SqlValue> keys;
    for (const TableUpdate &update : updates) {
        if (update.table != table) continue;
        const bool changedRows = !update.inserted.isEmpty() || !update.updated.isEmpty() || !update.deleted.isEmpty();
        // Rows changed but no key tells which conversations they touched, so a partial answer
        // would make the query miss them.
        if (changedRows && update.conversationKeys.isEmpty()) return std::nullopt;
        for (const SqlValue &key : update.conversationKeys) {
            if (!keys.contains(key)) keys.append(key);
        }
        if (keys.size() > readAllAbove) return std::nullopt;
    }
    return keys;
}

// The digits are written directly, keeping all 64 bits: 3 and 7 give [3,7], no values give [].
QString TableChanges::jsonArray(const QList<int64_t> &values) {
    QStringList numbers;
    numbers.reserve(values.size());
    for (const int64_t value : values)
        numbers.append(QString::number(value));
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString TableChanges::jsonArray(const QStringList &values) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}
