/*
 * Reads and writes the rows of discovered contacts, and matches key prefixes against both saved
 * and discovered contacts. The public methods wrap a query in a job that receives an SqlSession
 * and hand it to run for a single answer or to watch for a live one. The helpers in the unnamed
 * namespace hold the SQL that such a pair shares, so both give the same rows in the same order.
 * Overloads that take an SqlSession work directly on it, for code that is already inside a job.
 */
#include "database/database.h"

#include "database/key_prefix.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/table_statements.h"

namespace {
// Needed only where a table is named by hand, in watch and deleteRows; the select helpers take it
// from the row type.
const QString kTable = QStringLiteral("discovered_contacts");

QList<DiscoveredContact> allDiscoveredContacts(SqlSession &session) {
    return selectRows<DiscoveredContact>(session, QStringLiteral("ORDER BY \"id\""));
}

// The key is compared as a whole; for the first bytes of a key use
// getDiscoveredContactByPubKeyPrefix.
std::optional<DiscoveredContact> discoveredContactByKey(SqlSession &session, const QByteArray &publicKey) {
    return selectFirstRow<DiscoveredContact>(session, QStringLiteral("WHERE \"public_key\" = ?"), {publicKey});
}
} // namespace

QCoro::Task<QList<DiscoveredContact>> Database::getDiscoveredContacts() {
    co_return co_await run(allDiscoveredContacts);
}

std::unique_ptr<WatchedQuery<QList<DiscoveredContact>>> Database::watchDiscoveredContacts() {
    return watch<QList<DiscoveredContact>>({kTable}, allDiscoveredContacts);
}

QCoro::Task<std::optional<DiscoveredContact>> Database::getDiscoveredContact(QByteArray publicKey) {
    auto job = [publicKey](SqlSession &session) { return discoveredContactByKey(session, publicKey); };
    co_return co_await run(std::move(job));
}

std::unique_ptr<WatchedQuery<std::optional<DiscoveredContact>>> Database::watchDiscoveredContact(QByteArray publicKey) {
    // The lambda keeps its own copy of the key, because the parameter is gone once this function
    // returns while the query lives on.
    return watch<std::optional<DiscoveredContact>>(
        {kTable}, [publicKey](SqlSession &session) { return discoveredContactByKey(session, publicKey); });
}

QCoro::Task<std::optional<DiscoveredContact>>
Database::getDiscoveredContactByPubKeyPrefix(QByteArray prefix, std::optional<int64_t> contactType) {
    auto job = [prefix, contactType](SqlSession &session) {
        // The search is a range over the key: for the prefix 12 FF it takes keys from 12 FF up to,
        // but not including, 13. When several contacts share the prefix, the one with the lowest
        // id is returned.
        return firstWithKeyPrefix<DiscoveredContact>(session, prefix, contactType);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<int64_t> Database::upsertDiscoveredContact(std::optional<QByteArray> advertPath,
                                                       std::optional<int64_t> advertPathLen, ContactResponse contact) {
    const auto companion = DiscoveredContactsCompanion::insert(AdvertFields::fromRadioContact(contact),
                                                               std::move(advertPath), advertPathLen);
    auto job = [companion](SqlSession &session) {
        // The public key is the conflict column, so hearing a known contact again updates its row
        // instead of adding a second one.
        return upsertRow(session, companion, {QStringLiteral("public_key")});
    };
    co_return co_await run(std::move(job));
}

int64_t Database::upsertDiscoveredContact(SqlSession &session, const DiscoveredContactsCompanion &row) {
    return upsertRow(session, row, {QStringLiteral("public_key")});
}

// Ids without a row are left out, so the result can be shorter than the list, and an empty list
// runs no query. Rows are sorted by id within a slice only: 1200 ids make slices of 500, 500 and
// 200, appended in that order.
QList<DiscoveredContact> Database::getDiscoveredContactsByIds(SqlSession &session, const QList<int64_t> &ids) {
    QList<DiscoveredContact> rows;
    // In slices, well below SQLite's limit of bound parameters.
    constexpr qsizetype kSlice = 500;
    for (qsizetype start = 0; start < ids.size(); start += kSlice) {
        // mid cuts the last slice to what is left, so start + kSlice may pass the end.
        const QList<int64_t> slice = ids.mid(start, kSlice);
        QList<SqlValue> args;
        for (const int64_t id : slice)
            args.append(id);
        rows.append(selectRows<DiscoveredContact>(
            session, QStringLiteral("WHERE \"id\" IN (%1) ORDER BY \"id\"").arg(placeholders(slice.size())), args));
    }
    return rows;
}

QCoro::Task<QList<DiscoveredContact>> Database::getDiscoveredContactsByIds(QList<int64_t> ids) {
    // The lambda does not capture this, so the overload it calls has to stay static.
    auto job = [ids](SqlSession &session) { return getDiscoveredContactsByIds(session, ids); };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> Database::deleteDiscoveredContactById(int64_t id) {
    auto job = [id](SqlSession &session) { deleteRows(session, kTable, QStringLiteral("\"id\" = ?"), {id}); };
    co_await run(std::move(job));
}

QCoro::Task<void> Database::deleteAllDiscoveredContacts() {
    auto job = [](SqlSession &session) { deleteRows(session, kTable); };
    co_await run(std::move(job));
}

QCoro::Task<QList<PrefixMatch>> Database::getPrefixMatches(QList<QByteArray> prefixes,
                                                           std::optional<int64_t> contactType) {
    auto job = [prefixes, contactType](SqlSession &session) {
        QList<PrefixMatch> matches;
        // One entry per prefix, in the order given, even when neither table has a match; callers
        // can pair the results with their prefixes by index.
        matches.reserve(prefixes.size());
        for (const QByteArray &prefix : prefixes)
            matches.append({firstWithKeyPrefix<Contact>(session, prefix, contactType),
                            firstWithKeyPrefix<DiscoveredContact>(session, prefix, contactType)});
        return matches;
    };
    co_return co_await run(std::move(job));
}
