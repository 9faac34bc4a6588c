#pragma once

#include "database/rows/contact_message.h"
#include "database/sql_value.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class SqlSession;

// One direct conversation as its screen lists it: the plain and signed
// messages (text types 0 and 2) exchanged between a contact and the own node,
// in either direction, newest (largest id) first. Run on the database's
// worker thread (Database::run).
//
// Each direction and listed type is read as its own bounded range of the
// (from, to, txt_type) index, newest id first, and the ranges are merged: a
// page never sorts the whole conversation, however long it is, and counts and
// positions are counted in the index alone, without reading a row.
class ContactMessageHistory {
public:
    // Keys as the table keeps them: lowercase hexadecimal.
    ContactMessageHistory(QString contactKeyHex, QString ownKeyHex);

    // At most `limit` messages older than `beforeId` (from the newest when none).
    QList<ContactMessage> page(SqlSession &session, std::optional<int64_t> beforeId, int limit) const;
    // At most `limit` messages newer than `afterId`, the nearest ones, newest first.
    QList<ContactMessage> newerPage(SqlSession &session, int64_t afterId, int limit) const;
    // Those of `ids` that belong to the conversation, newest first.
    QList<ContactMessage> byIds(SqlSession &session, const QList<int64_t> &ids) const;
    // The number of listed messages.
    int64_t count(SqlSession &session) const;
    // The number of listed messages newer than message `id`; -1 when `id` is not listed.
    int64_t position(SqlSession &session, int64_t id) const;
    // At most `limit` listed messages older than `beforeId` whose text, lower-cased,
    // contains `needle` (already lower-cased); an empty needle matches all.
    QList<ContactMessage> search(SqlSession &session, const QString &needle, std::optional<int64_t> beforeId,
                                 int limit) const;
    // At most `limit` listed messages newer than `afterId` whose text contains
    // `needle`: the nearest ones, newest first.
    QList<ContactMessage> searchNewer(SqlSession &session, const QString &needle, int64_t afterId, int limit) const;

    static bool matches(const QString &text, const QString &needle) { return text.toLower().contains(needle); }

private:
    // The (from, to, txt_type) values of each range.
    QList<QList<SqlValue>> ranges() const;
    // The ids of at most `limit` matches of `needle` beyond `bound`: older
    // than it (newer false) or newer, the nearest ones.
    QList<int64_t> matchingIds(SqlSession &session, const QString &needle, int64_t bound, bool newer, int limit) const;

    QString _contact;
    QString _own;
};
