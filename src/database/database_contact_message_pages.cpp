/*
 * Answers questions about the conversation between one contact and the own key: a page of
 * messages, a count, a text search, a message's position and a lookup by ids. Each method builds a
 * ContactMessageHistory from the two keys as hex text, captures it by value in a job and awaits
 * run with that job. The SQL stays in ContactMessageHistory, and no job refers back to the
 * caller's arguments.
 */
#include "database/database.h"

#include "database/contact_message_history.h"
#include "utils/hex_util.h"

namespace {
ContactMessageHistory historyOf(const QByteArray &contactPublicKey, const QByteArray &ownPublicKey) {
    return ContactMessageHistory(HexUtil::bytesToHex(contactPublicKey), HexUtil::bytesToHex(ownPublicKey));
}
} // namespace

QCoro::Task<QList<ContactMessage>> Database::getContactMessagesPage(QByteArray contactPublicKey,
                                                                    QByteArray ownPublicKey,
                                                                    std::optional<int64_t> beforeId, int limit) {
    auto job = [history = historyOf(contactPublicKey, ownPublicKey), beforeId, limit](SqlSession &session) {
        // One row more than the limit is asked for, 51 for a limit of 50, and the result is handed
        // on untrimmed. A caller that gets more than limit rows knows that another page follows
        // and has to leave the extra row out.
        return history.page(session, beforeId, limit + 1);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<int64_t> Database::countContactMessages(QByteArray contactPublicKey, QByteArray ownPublicKey) {
    auto job = [history = historyOf(contactPublicKey, ownPublicKey)](SqlSession &session) {
        return history.count(session);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<ContactMessage>> Database::searchContactMessages(QByteArray contactPublicKey, QByteArray ownPublicKey,
                                                                   QString searchText, std::optional<int64_t> beforeId,
                                                                   int limit) {
    // The needle is lowercased once here, before the job runs, and the limit is raised by one as
    // in getContactMessagesPage.
    auto job = [history = historyOf(contactPublicKey, ownPublicKey), needle = searchText.toLower(), beforeId,
                limit](SqlSession &session) { return history.search(session, needle, beforeId, limit + 1); };
    co_return co_await run(std::move(job));
}

QCoro::Task<int64_t> Database::getContactMessagePosition(QByteArray contactPublicKey, QByteArray ownPublicKey,
                                                         int64_t id) {
    auto job = [history = historyOf(contactPublicKey, ownPublicKey), id](SqlSession &session) {
        return history.position(session, id);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<ContactMessage>> Database::getContactMessagesByIds(QByteArray contactPublicKey,
                                                                     QByteArray ownPublicKey, QList<int64_t> ids) {
    auto job = [history = historyOf(contactPublicKey, ownPublicKey), ids](SqlSession &session) {
        return history.byIds(session, ids);
    };
    co_return co_await run(std::move(job));
}
