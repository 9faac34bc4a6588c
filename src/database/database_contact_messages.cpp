/*
 * Stores and changes the messages exchanged with contacts, with both keys held as hex text in the
 * "from" and "to" columns. An outgoing message starts as 'sending' and is moved by its id to
 * 'delivered', 'failed' or 'cancelled'; an incoming one is written as 'received', either directly
 * or through a transaction that first finds the contact and looks for a duplicate. The methods
 * pack their SQL into jobs that capture their values by copy and await run or transaction.
 * Conversation-wide reads and deletes share the condition built by ContactMessageFilter.
 */
#include "database/database.h"

#include "database/contact_message_filters.h"
#include "database/path_length.h"
#include "database/rows/contact_messages_companion.h"
#include "database/rows/contacts_companion.h"
#include "database/table_statements.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
const QString kContactMessagesTable = QStringLiteral("contact_messages");
const QString kById = QStringLiteral("\"id\" = ?");
// The status test turns the update into a no-op once the message has left 'sending', so a late
// timeout or cancel cannot overwrite 'delivered'.
const QString kSendingById = QStringLiteral("\"id\" = ? AND \"status\" = 'sending'");

// Takes its arguments by value because a coroutine can outlive the caller's temporaries. An id or
// condition that matches no row changes nothing, and the caller is not told.
QCoro::Task<void> updateMessage(Database *database, ContactMessagesCompanion companion, QString condition, int64_t id) {
    auto job = [companion, condition, id](SqlSession &session) { updateRows(session, companion, condition, {id}); };
    co_await database->run(std::move(job));
}
} // namespace

// Matches messages in both directions, so swapping the two keys selects the same rows. The
// arguments follow the placeholders: from b to a, then from a to b. The outer parentheses let
// callers append a further AND term; without them it would bind to the second direction only.
ContactMessageFilter ContactMessageFilter::between(const QByteArray &publicKeyA, const QByteArray &publicKeyB) {
    const QString a = HexUtil::bytesToHex(publicKeyA);
    const QString b = HexUtil::bytesToHex(publicKeyB);
    return {QStringLiteral("((\"from\" = ? AND \"to\" = ?) OR (\"from\" = ? AND \"to\" = ?))"), {b, a, a, b}};
}

// The same two directions as between, but as separate conditions without an OR, A to B first. If
// both keys are equal, the two filters match the same rows, so results that are added up would
// count them twice.
QList<ContactMessageFilter> ContactMessageFilter::directions(const QByteArray &publicKeyA,
                                                             const QByteArray &publicKeyB) {
    const QString a = HexUtil::bytesToHex(publicKeyA);
    const QString b = HexUtil::bytesToHex(publicKeyB);
    const QString direction = QStringLiteral("\"from\" = ? AND \"to\" = ?");
    return {{direction, {a, b}}, {direction, {b, a}}};
}

// Writes the message as 'sending' together with the acknowledgement code and send result from the
// radio's answer, and returns the new row's id. With replacesId set, the row of that id is removed
// in the same step, so a resent message does not show up twice.
QCoro::Task<int64_t> Database::insertOutgoingContactMessage(int64_t attempt, QByteArray recipientPublicKey,
                                                            QByteArray senderPublicKey, int64_t senderTimestamp,
                                                            SentResponse sentResponse, QString text, int64_t txtType,
                                                            std::optional<int64_t> maxAttempts,
                                                            std::optional<int64_t> replacesId) {
    auto companion = ContactMessagesCompanion::insert(
        QStringLiteral("sending"), HexUtil::bytesToHex(recipientPublicKey), HexUtil::bytesToHex(senderPublicKey),
        txtType, senderTimestamp, std::move(text), TimeUtil::getCurrentTimestampMilliseconds());
    companion.attempt = std::optional<int64_t>(attempt);
    companion.maxAttempts = maxAttempts;
    companion.expectedAckCrc = std::optional<int64_t>(sentResponse.expectedAckCrc);
    companion.sendResult = std::optional<int64_t>(sentResponse.sendResult);
    // A single insert needs no transaction of its own.
    if (!replacesId) {
        auto job = [companion](SqlSession &session) { return insertRow(session, companion); };
        co_return co_await run(std::move(job));
    }
    // A message sent again: the new row and the old row's removal commit together.
    auto job = [companion, replaced = *replacesId](SqlSession &session) {
        const int64_t id = insertRow(session, companion);
        // Deleting after the insert guarantees that the new row gets an id different from the
        // replaced one, since the old row still occupies its id at that moment.
        deleteRows(session, kContactMessagesTable, kById, {replaced});
        return id;
    };
    co_return co_await transaction(std::move(job));
}

namespace {
// The own key is the recipient and the contact the sender, the reverse of an outgoing message. The
// caller supplies the session and the time, so the insert can be part of a larger transaction and
// share its timestamp.
int64_t insertIncoming(SqlSession &session, const QByteArray &ownPublicKey, const Contact &contact,
                       const ContactMessageRecvResponse &message, int64_t now) {
    auto companion = ContactMessagesCompanion::insert(QStringLiteral("received"), HexUtil::bytesToHex(ownPublicKey),
                                                      HexUtil::bytesToHex(contact.publicKey), message.txtType,
                                                      message.senderTimestamp, message.text, now);
    companion.pathLen = std::optional<int64_t>(storedPathLength(message.pathLen));
    // A message without an author prefix leaves the column without a value instead of storing an
    // empty string.
    companion.roomPostAuthorPubKeyPrefix = message.roomPostAuthorPubKeyPrefix
                                               ? std::optional(HexUtil::bytesToHex(*message.roomPostAuthorPubKeyPrefix))
                                               : std::nullopt;
    companion.snr = message.snr;
    return insertRow(session, companion);
}

// A message counts as received before when sender, recipient, sender time, text and type all
// agree. Path length and signal quality are not compared, so a copy that came by another route is
// still a duplicate. The same text sent twice with an equal sender timestamp also counts as one
// message.
bool isAlreadyReceived(SqlSession &session, const QByteArray &ownPublicKey, const Contact &contact,
                       const ContactMessageRecvResponse &message) {
    // Found through the sender's index by sender time, which holds a handful
    // of rows: the unary plus keeps the planner from choosing an index of the
    // whole conversation ("from", "to", "txt_type"), whose every message it
    // would then read.
    const SqlResult found = session.select(
        QStringLiteral("SELECT 1 FROM \"contact_messages\" WHERE \"from\" = ? AND +\"to\" = ? AND "
                       "\"sender_timestamp\" = ? AND \"text\" = ? AND +\"txt_type\" = ? AND \"status\" = "
                       "'received' LIMIT 1"),
        {HexUtil::bytesToHex(contact.publicKey), HexUtil::bytesToHex(ownPublicKey), int64_t(message.senderTimestamp),
         message.text, int64_t(message.txtType)});
    return !found.isEmpty();
}
} // namespace

QCoro::Task<int64_t> Database::insertIncomingContactMessage(QByteArray ownPublicKey, Contact contact,
                                                            ContactMessageRecvResponse message) {
    // Taken before the job is handed over, so time spent waiting for the database does not shift
    // the stored time.
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    auto job = [ownPublicKey, contact, message, now](SqlSession &session) {
        return insertIncoming(session, ownPublicKey, contact, message, now);
    };
    co_return co_await run(std::move(job));
}

// Only reports what is stored at that moment. Where the check and the insert must be one step,
// storeReceivedContactMessage does both in one transaction.
QCoro::Task<bool> Database::hasAlreadyReceivedIncomingContactMessage(QByteArray ownPublicKey, Contact contact,
                                                                     ContactMessageRecvResponse message) {
    auto job = [ownPublicKey, contact, message](SqlSession &session) {
        return isAlreadyReceived(session, ownPublicKey, contact, message);
    };
    co_return co_await run(std::move(job));
}

// Finds the sender by key prefix, skips duplicates, and otherwise stores the message and moves the
// contact's last-message time. The result carries the contact, if one was found, and the outcome.
QCoro::Task<ReceivedMessage<Contact>> Database::storeReceivedContactMessage(QByteArray ownPublicKey,
                                                                            ContactMessageRecvResponse message) {
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    auto job = [ownPublicKey, message, now](SqlSession &session) {
        using Outcome = ReceivedMessage<Contact>::Outcome;
        // The lookups, the insert and the contact's last-message time share one transaction.
        return session.transaction([&] {
            ReceivedMessage<Contact> result;
            result.conversation = getContactByPubKeyPrefix(session, message.pubKeyPrefix);
            // With no contact for the prefix there is no full sender key to store, so nothing is
            // written and the outcome keeps its initial value.
            if (!result.conversation) return result;
            // A duplicate still returns its contact, but leaves the contact's last-message time as
            // it was.
            if (isAlreadyReceived(session, ownPublicKey, *result.conversation, message)) {
                result.outcome = Outcome::duplicate;
                return result;
            }
            insertIncoming(session, ownPublicKey, *result.conversation, message, now);
            // Uses the same time as the message row, so the two values agree exactly.
            updateContactLastMessageSentOrReceivedAt(session, result.conversation->publicKey, now);
            result.outcome = Outcome::stored;
            return result;
        });
    };
    co_return co_await run(std::move(job));
}

// Records a further attempt and the acknowledgement code that now belongs to the message. The
// status is not touched.
QCoro::Task<void> Database::updateContactMessage(int64_t attempt, int64_t expectedAckCrc, int64_t id) {
    ContactMessagesCompanion companion;
    companion.attempt = std::optional<int64_t>(attempt);
    companion.expectedAckCrc = std::optional<int64_t>(expectedAckCrc);
    co_await updateMessage(this, std::move(companion), kById, id);
}

// Matches by id alone, unlike the failed and cancelled updates, so an acknowledgement that arrives
// after a timeout still turns 'failed' into 'delivered'. The empty error clears the earlier
// 'timeout'.
QCoro::Task<void> Database::setMessageDeliveredById(int64_t id) {
    ContactMessagesCompanion companion;
    companion.status = QStringLiteral("delivered");
    companion.error = std::optional<QString>();
    co_await updateMessage(this, std::move(companion), kById, id);
}

// Takes effect only while the message is still 'sending'; the log line is written in either case.
QCoro::Task<void> Database::setMessageFailedById(int64_t id) {
    AppLogger::logDebug(QStringLiteral("[Database] setMessageFailedById: id=%1").arg(id));
    ContactMessagesCompanion companion;
    companion.status = QStringLiteral("failed");
    companion.error = std::optional<QString>(QStringLiteral("timeout"));
    co_await updateMessage(this, std::move(companion), kSendingById, id);
}

// Like a failure, this applies only to a message still 'sending', but it leaves no error text,
// since nothing went wrong.
QCoro::Task<void> Database::setMessageCancelledById(int64_t id) {
    AppLogger::logDebug(QStringLiteral("[Database] setMessageCancelledById: id=%1").arg(id));
    ContactMessagesCompanion companion;
    companion.status = QStringLiteral("cancelled");
    companion.error = std::optional<QString>();
    co_await updateMessage(this, std::move(companion), kSendingById, id);
}

QCoro::Task<std::optional<ContactMessage>> Database::getContactMessageById(int64_t id) {
    auto job = [id](SqlSession &session) {
        return selectFirstRow<ContactMessage>(session, QStringLiteral("WHERE ") + kById, {id});
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> Database::deleteContactMessageById(int64_t id) {
    auto job = [id](SqlSession &session) { deleteRows(session, kContactMessagesTable, kById, {id}); };
    co_await run(std::move(job));
}

// Gives the whole conversation, highest id first. The filter is built once and captured by value,
// because the query has to outlive this call.
std::unique_ptr<WatchedQuery<QList<ContactMessage>>> Database::watchContactMessages(QByteArray contactPublicKey,
                                                                                    QByteArray ownPublicKey) {
    const auto filter = ContactMessageFilter::between(contactPublicKey, ownPublicKey);
    return watch<QList<ContactMessage>>({kContactMessagesTable}, [filter](SqlSession &session) {
        return selectRows<ContactMessage>(
            session, QStringLiteral("WHERE %1 ORDER BY \"id\" DESC").arg(filter.condition), filter.args);
    });
}

// Removes both directions, so the order of the two keys does not matter. The contact's row and
// read state are separate tables and are not part of this delete.
QCoro::Task<void> Database::deleteContactMessageHistory(QByteArray publicKeyA, QByteArray publicKeyB) {
    const auto filter = ContactMessageFilter::between(publicKeyA, publicKeyB);
    auto job = [filter](SqlSession &session) {
        deleteRows(session, kContactMessagesTable, filter.condition, filter.args);
    };
    co_await run(std::move(job));
}

QCoro::Task<void> Database::deleteContactMessageHistoryByTxtType(QByteArray publicKeyA, QByteArray publicKeyB,
                                                                 int64_t txtType) {
    auto filter = ContactMessageFilter::between(publicKeyA, publicKeyB);
    // The type becomes the fifth argument, after the filter's four, because its placeholder is
    // appended at the end of the condition.
    filter.args.append(txtType);
    auto job = [filter](SqlSession &session) {
        deleteRows(session, kContactMessagesTable, filter.condition + QStringLiteral(" AND \"txt_type\" = ?"),
                   filter.args);
    };
    co_await run(std::move(job));
}

QCoro::Task<int64_t> Database::clearAllContactDraftMessages() {
    auto job = [](SqlSession &session) {
        ContactsCompanion companion;
        companion.draftMessageText = std::optional<QString>();
        // An empty condition updates every contact, so the count returned also includes contacts
        // that had no draft.
        return updateRows(session, companion, {});
    };
    co_return co_await run(std::move(job));
}
