#pragma once

#include "manager/direct_message_send_observer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class Database;
class SqlSession;

// Sends direct text messages with their retries. Each send is one loop on
// one stored row: it transmits over the contact's known path, then by flood
// (resetting the path before each flood attempt), stores the row at the
// first sent response, waits the radio's suggested time-out + 1 s + a random
// 0-7 s after each transmission, re-reads the row (the main screen marks it
// delivered on the acknowledgement), and marks it failed when the budget is
// spent or a step fails.
//
// A loop belongs to the sender, not to a screen: it runs on when its screen
// closes, and several loops wait at once. It is bound to the radio that was
// current when it started: it transmits only while that radio's connection
// and database are current, and writes only to that database. When another
// radio's database replaces it, the loop ends and its row is marked failed
// before that database closes.
class DirectMessageSender : public QObject {
    Q_OBJECT
public:
    // Waits that long; tests and benchmarks put in their own.
    using Delay = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // A whole number in [0, bound).
    using RandomSource = std::function<uint32_t(uint32_t bound)>;

    // How a send ended: the row's last status ("delivered", "failed",
    // "cancelled"), "deleted" when the row went away, "notSent" when nothing
    // was stored.
    static constexpr const char *notSent = "notSent";
    static constexpr const char *deleted = "deleted";
    // How long a send holds the send button after its first row is stored.
    static constexpr std::chrono::milliseconds busyPause{1200};
    // The random part of each wait is drawn from 0 to this, inclusive.
    static constexpr uint32_t maxRandomWaitMillis = 7000;

    struct Request {
        QByteArray contactPublicKey;
        QString text;
        // The text came from the composer, which empties once it is stored.
        bool clearComposer = false;
        // A message sent again: the row that the new one replaces, removed in
        // the same transaction as the new row's insert (so a send that fails
        // before it leaves the old row).
        std::optional<int64_t> replacesId;
        QPointer<DirectMessageSendObserver> observer;
    };

    static DirectMessageSender &instance();

    // Empty functions restore the defaults (a timer; RandomUtil::randomNumber).
    void setDelay(Delay delay);
    void setRandomSource(RandomSource random);

    // Runs one send to its end and yields how it ended. An empty text sends
    // nothing. Nobody needs to await it: the loop runs on by itself. A
    // failure ends the loop, marks a stored row failed and, while the
    // observer lives, ends its busy state and shows the failure titled
    // "Failed to send message!".
    QCoro::Task<QString> send(Request request);

    // Sends whose loops are running.
    int runningSends() const { return int(_running.size()); }

Q_SIGNALS:
    // A loop is about to wait `milliseconds` after a transmission of row `messageId`.
    void waiting(qint64 messageId, qint64 milliseconds);

private:
    struct Running {
        Request request;
        std::shared_ptr<Database> database;
        // Compared, never used: the connection the send started on.
        const Connection *connection = nullptr;
        QString ownKeyHex;
        int64_t senderTimestamp = 0;
        std::optional<int64_t> rowId;
        // The first row's insert has been asked for and not yet answered.
        bool storing = false;
        bool busyEnded = false;
        // Its radio's database was replaced: nothing more is sent or written.
        bool ended = false;
    };

    DirectMessageSender();
    QCoro::Task<QString> loop(std::shared_ptr<Running> running);
    QCoro::Task<void> storeFirst(std::shared_ptr<Running> running, int attempt, int total, uint32_t ackCode,
                                 int8_t sendResult);
    static QCoro::Task<void> markEarlyAcknowledgement(const Running &running, uint32_t ackCode);
    QCoro::Task<QString> finalStatus(std::shared_ptr<Running> running);
    // Throws DeviceNotConnectedException unless the send's radio is current and connected.
    static void ensureCurrent(const Running &running);
    static void endBusy(Running &running);
    void databaseClosing(const std::shared_ptr<Database> &database);

    Delay _delay;
    RandomSource _random;
    std::vector<std::shared_ptr<Running>> _running;
};
