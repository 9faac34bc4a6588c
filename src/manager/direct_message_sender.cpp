/*
 * Runs each direct message as a coroutine whose progress lives in a shared Running record. send
 * registers the record, loop transmits and waits, storeFirst inserts the row after the first
 * response, and later attempts update that row. databaseClosing walks the registered records from
 * outside and sets their ended flag, which a suspended loop notices once it resumes. The checks
 * are repeated after awaits because the connection and the database can change during each of
 * them. A failure leaves loop as an exception, and send turns it into the outcome text.
 */
#include "manager/direct_message_sender.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/contact_messages_companion.h"
#include "database/rows/contact_util.h"
#include "database/table_statements.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/ack_code_manager.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/firmware_version_manager.h"
#include "manager/request_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/app_logger.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/random_util.h"
#include "utils/time_util.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace {
QCoro::Task<void> timerDelay(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

uint32_t secureRandom(uint32_t bound) { return RandomUtil::randomNumber(bound); }

// The attempts of one send.
struct Budget {
    int direct = 0;
    int flood = 0;
    int total() const { return direct + flood; }
};

// Without unlimited retries the preferences are replaced: a contact with a path gets 2 direct + 1
// flood attempts, one without gets 0 + 3. With them, negative preferences count as 0 and a contact
// without a path ignores maxDirect, so 5 and 2 give it just 2 floods. The fallback to 3 floods
// keeps the budget from being empty.
Budget budgetFor(bool direct, bool unlimited, int maxDirect, int maxFlood) {
    if (!unlimited) {
        maxDirect = direct ? 2 : 0;
        maxFlood = direct ? 1 : 3;
        AppLogger::logDebug(QStringLiteral("[DirectMessageSender] FirmwareVersionManager unlimited text message "
                                           "retries not supported. Using maxDirectPathAttempts=%1, "
                                           "maxFloodPathAttempts=%2")
                                .arg(maxDirect)
                                .arg(maxFlood));
    }
    Budget budget{direct ? std::max(maxDirect, 0) : 0, std::max(maxFlood, 0)};
    if (budget.direct == 0 && budget.flood == 0) budget.flood = 3;
    return budget;
}

// Marks the rows of a send whose insert was asked for but not yet answered:
// it runs after that insert on the database's worker.
void failUnansweredInsert(Database &database, const QString &to, const QString &from, int64_t senderTimestamp,
                          const QString &text) {
    ContactMessagesCompanion companion;
    companion.status = QStringLiteral("failed");
    companion.error = std::optional<QString>(QStringLiteral("timeout"));
    // Captures copies, because nobody awaits the job and it may run after this function has
    // returned.
    auto job = [companion, to, from, senderTimestamp, text](SqlSession &session) {
        // The row id is not known yet, so the row is found by its content. The status test leaves
        // alone a row that has already moved on from 'sending'.
        updateRows(session, companion,
                   QStringLiteral("\"status\" = 'sending' AND \"to\" = ? AND \"from\" = ? AND "
                                  "\"sender_timestamp\" = ? AND \"text\" = ?"),
                   {to, from, senderTimestamp, text});
    };
    database.run(std::move(job));
}
} // namespace

DirectMessageSender &DirectMessageSender::instance() {
    // Never deleted, so no static destructor takes the sender away from loops that are still
    // suspended at exit.
    static DirectMessageSender *sender = new DirectMessageSender();
    return *sender;
}

DirectMessageSender::DirectMessageSender() : _delay(timerDelay), _random(secureRandom) {
    // Direct, so that the failed marks are asked for before the database closes.
    connect(DatabaseManager::databaseChangedStream(), &DatabaseManager::databaseClosing, this,
            &DirectMessageSender::databaseClosing, Qt::DirectConnection);
}

void DirectMessageSender::setDelay(Delay delay) { _delay = delay ? std::move(delay) : Delay(timerDelay); }

void DirectMessageSender::setRandomSource(RandomSource random) {
    _random = random ? std::move(random) : RandomSource(secureRandom);
}

void DirectMessageSender::ensureCurrent(const Running &running) {
    // All conditions must hold together: the same database over another connection stops the send
    // just as another database does.
    Connection *current = ConnectionManager::currentConnection();
    if (running.ended || !current || current != running.connection || !current->isConnected() ||
        DatabaseManager::currentDatabase() != running.database)
        throw DeviceNotConnectedException();
}

// May be called repeatedly: storeFirst calls it after its pause and send calls it again at the
// end, but the observer hears it once at most.
void DirectMessageSender::endBusy(Running &running) {
    if (running.busyEnded) return;
    running.busyEnded = true;
    if (running.request.observer) running.request.observer->sendBusyEnded();
}

// Runs inside the emit, before the close. A known row id is marked directly, a pending insert is
// matched by content, and a send that has neither has no row to mark.
void DirectMessageSender::databaseClosing(const std::shared_ptr<Database> &database) {
    for (const std::shared_ptr<Running> &running : _running) {
        if (running->database != database || running->ended) continue;
        running->ended = true;
        if (running->rowId) {
            database->setMessageFailedById(*running->rowId);
        } else if (running->storing) {
            failUnansweredInsert(*database, HexUtil::bytesToHex(running->request.contactPublicKey), running->ownKeyHex,
                                 running->senderTimestamp, running->request.text);
        }
    }
}

QCoro::Task<QString> DirectMessageSender::send(Request request) {
    if (request.text.isEmpty()) co_return QString::fromLatin1(notSent);
    // Shared by this frame, the loop and _running, so that databaseClosing can reach the send
    // while it is suspended.
    auto running = std::make_shared<Running>();
    running->request = std::move(request);
    // Either pointer may be null here; the checks in loop turn that into a
    // DeviceNotConnectedException, handled below like other failures.
    running->database = DatabaseManager::currentDatabase();
    running->connection = ConnectionManager::currentConnection();
    _running.push_back(running);
    QString outcome;
    // Kept for after the handler, since C++ allows no co_await inside a catch block.
    std::exception_ptr failure;
    try {
        outcome = co_await call([&] { return loop(running); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The row of a send that ended with its radio was marked as its database closed.
        if (running->rowId && !running->ended) {
            // A failure of this write is swallowed, so the user sees the error that ended the
            // send.
            try {
                co_await call([&] { return running->database->setMessageFailedById(*running->rowId); });
            } catch (const std::exception &) {
            }
        }
        endBusy(*running);
        if (running->request.observer)
            ShownWindow::current().showErrorException(failure, R::strings().failed_to_send_message());
        if (!running->rowId) {
            outcome = QString::fromLatin1(notSent);
        } else if (running->ended) {
            // The send's database is closing or closed, so the status is stated instead of read
            // back.
            outcome = QStringLiteral("failed");
        } else {
            // Read back, because the row may have been deleted in the meantime.
            outcome = co_await call([&] { return finalStatus(running); });
        }
    }
    endBusy(*running);
    // Searched by pointer: other sends may have joined or left the list during the awaits, so no
    // position or iterator could be kept.
    _running.erase(std::find(_running.begin(), _running.end(), running));
    co_return outcome;
}

QCoro::Task<QString> DirectMessageSender::loop(std::shared_ptr<Running> running) {
    Running &send = *running;
    const QByteArray key = send.request.contactPublicKey;
    const QString text = send.request.text;
    // A database is named after its radio's public key in hexadecimal. During a switch the
    // identity and the database can belong to different radios, and then nothing may be sent.
    const std::optional<SelfInfoResponse> self = ConnectionManager::currentSelfInfo();
    if (!send.database || !self || HexUtil::bytesToHex(self->publicKey) != send.database->name())
        throw DeviceNotConnectedException();
    send.ownKeyHex = send.database->name();

    // Fixed once for the whole send: every attempt repeats this timestamp and the text, and only
    // the attempt number differs. failUnansweredInsert also finds the row by it.
    send.senderTimestamp = TimeUtil::getCurrentTimestampSeconds();
    if (co_await Preferences::shouldUseCompanionTimestampForDms().get()) {
        const CurrentTimeResponse clock = co_await ConnectionManager::connection().getDeviceTime();
        send.senderTimestamp = clock.time;
    }
    // The route is decided once, from the contact as the store holds it now
    // (a path just set or reset before the send is taken into account).
    const std::optional<Contact> contact = co_await call([&] { return send.database->getContact(key); });
    // A contact the store does not know counts as having no path, so its message is flooded.
    const bool direct = contact && !ContactUtil::hasFloodPath(*contact);
    const bool unlimited = co_await FirmwareVersionManager::isUnlimitedTextMessageRetriesSupported();
    const int maxDirect = co_await Preferences::dmMaxDirectPathAttempts().get();
    const int maxFlood = co_await Preferences::dmMaxFloodPathAttempts().get();
    Budget left = budgetFor(direct, unlimited, maxDirect, maxFlood);
    const int total = left.total();

    bool delivered = false;
    // Direct attempts are spent first: with 2 direct and 1 flood, attempts 0 and 1 use the path,
    // and attempt 2 resets it and floods.
    for (int attempt = 0; attempt < total && !delivered; ++attempt) {
        // The row may have been cancelled or deleted during the last wait. The first attempt has
        // no row to look at.
        if (send.rowId) {
            const std::optional<ContactMessage> row =
                co_await call([&] { return send.database->getContactMessageById(*send.rowId); });
            if (!row || row->status == QLatin1String("cancelled")) break;
        }
        ensureCurrent(send);
        bool flood = false;
        if (left.direct > 0) {
            --left.direct;
        } else if (left.flood > 0) {
            --left.flood;
            flood = true;
        } else {
            break;
        }
        // So that the radio floods this transmission; a failure of the reset is swallowed.
        if (flood) co_await call([&] { return RequestManager::resetContactPath(key, false); });
        // The path reset may have suspended, so the check made before it no longer counts.
        ensureCurrent(send);
        const SentResponse sent = co_await call(
            [&] { return ConnectionManager::connection().sendTextMessage(key, send.senderTimestamp, text, attempt); });
        // A response that arrives after the radio changed is dropped, not written to the old
        // radio's database.
        ensureCurrent(send);
        if (!send.rowId) {
            // Returns only after its own busy pause, so the wait after the first transmission
            // starts 1.2 s later.
            co_await call([&] { return storeFirst(running, attempt, total, sent.expectedAckCrc, sent.sendResult); });
        } else {
            // Every earlier code stays remembered: the acknowledgement of any transmission counts.
            AckCodeManager::rememberContactMessageAckCode(*send.rowId, sent.expectedAckCrc);
            co_await call(
                [&] { return send.database->updateContactMessage(attempt, sent.expectedAckCrc, *send.rowId); });
            co_await markEarlyAcknowledgement(send, sent.expectedAckCrc);
        }
        // A suggested 4000 ms with a draw of 2500 waits 7500 ms. The bound is exclusive, hence the
        // + 1 that lets 7000 be drawn.
        const auto wait = std::chrono::milliseconds(int64_t(sent.suggestedTimeout) + 1000 +
                                                    int64_t(_random(maxRandomWaitMillis + 1)));
        Q_EMIT waiting(*send.rowId, wait.count());
        co_await call([&] { return _delay(wait); });
        // Only the ended flag is tested here: with the connection merely lost, the row can still
        // be read and may already be delivered. Another attempt would be stopped by ensureCurrent.
        if (send.ended) throw DeviceNotConnectedException();
        const std::optional<ContactMessage> row =
            co_await call([&] { return send.database->getContactMessageById(*send.rowId); });
        delivered = row && row->status == QLatin1String("delivered");
    }
    if (!delivered && send.rowId) co_await call([&] { return send.database->setMessageFailedById(*send.rowId); });
    co_return co_await call([&] { return finalStatus(running); });
}

QCoro::Task<void> DirectMessageSender::storeFirst(std::shared_ptr<Running> running, int attempt, int total,
                                                  uint32_t ackCode, int8_t sendResult) {
    Running &send = *running;
    SentResponse response;
    response.expectedAckCrc = ackCode;
    response.sendResult = sendResult;
    // True while the row may exist without a known id; it tells databaseClosing to match by
    // content.
    send.storing = true;
    const int64_t id = co_await call([&] {
        return send.database->insertOutgoingContactMessage(
            attempt, send.request.contactPublicKey, HexUtil::hexToUint8List(send.ownKeyHex), send.senderTimestamp,
            response, send.request.text, 0, total, send.request.replacesId);
    });
    // Nothing suspends between this and setting rowId, so databaseClosing cannot run in between
    // and miss the row.
    send.storing = false;
    send.rowId = id;
    // Thrown after rowId is set, so that send reports "failed" for the stored row and not
    // "notSent".
    if (send.ended) throw DeviceNotConnectedException();
    // Remembered before the unmatched codes are searched, so that an acknowledgement is caught
    // whether it came before the insert or comes later.
    AckCodeManager::rememberContactMessageAckCode(id, ackCode);
    co_await markEarlyAcknowledgement(send, ackCode);
    co_await call(
        [&] { return send.database->updateContactLastMessageSentOrReceivedAt(send.request.contactPublicKey); });
    // Told only after the insert, so a text whose send fails earlier stays in the composer.
    if (send.request.clearComposer && send.request.observer) send.request.observer->composerTextSent();
    // Goes through _delay too, so a replaced delay also governs this pause.
    co_await call([&] { return _delay(busyPause); });
    endBusy(send);
}

QCoro::Task<void> DirectMessageSender::markEarlyAcknowledgement(const Running &running, uint32_t ackCode) {
    // The radio confirmed this transmission before its row was stored or updated.
    if (AckCodeManager::takeUnmatchedAckCode(ackCode))
        co_await call([&] { return AckCodeManager::markDelivered(running.database, ackCode); });
}

QCoro::Task<QString> DirectMessageSender::finalStatus(std::shared_ptr<Running> running) {
    if (!running->rowId) co_return QString::fromLatin1(notSent);
    const std::optional<ContactMessage> row =
        co_await call([&] { return running->database->getContactMessageById(*running->rowId); });
    // The stored row has the last word; an id whose row is gone yields "deleted".
    co_return row ? row->status : QString::fromLatin1(deleted);
}
