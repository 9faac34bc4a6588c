// The store at scale: a generated database of 1,000 contacts, 100 channels,
// 1,000,000 channel messages and 200,000 direct messages.
//
// Reported per benchmark: the median and 95th percentile of the measured
// times, in milliseconds (counters median_ms and p95_ms).
#include "database/database.h"
#include "database/sql_session.h"
#include "utils/hex_util.h"

#include "bench_support.h"
#include "generated_store.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
// Times three things on one large generated store: opening it, storing a received direct message,
// and waiting for the watches to emit again after an insert. The generated data keeps the keys in
// insertion order, so the benchmarks can address the contacts by index. The two writing benchmarks
// share one open database and leave their rows in it, while the opening benchmark makes its own
// Database object in each iteration. Setup and cleanup stay outside the measured intervals.
constexpr int kContacts = 1000;
constexpr int kChannels = 100;
constexpr int kChannelMessages = 1000000;
constexpr int kDirectMessages = 200000;

// The folder deletes its directory when it is destroyed, so this object has to outlive every use
// of the database files in it.
struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('b'));
    QByteArray ownKey = keyOf(0, '\x0e');
    std::vector<QByteArray> contactKeys;
    std::vector<QByteArray> secrets;
};

Generated &generated() {
    return generateOnce<Generated>([](Generated &data, SqlSession &session) {
        const QString own = HexUtil::bytesToHex(data.ownKey);
        for (int i = 0; i < kContacts; ++i) {
            data.contactKeys.push_back(keyOf(i + 1, '\x11'));
            insertContact(session, data.contactKeys.back(), QStringLiteral("Contact %1").arg(i));
        }
        for (int i = 0; i < kChannels; ++i) {
            data.secrets.push_back(keyOf(i + 1, '\x22').left(16));
            insertChannel(session, i, data.secrets.back());
        }
        // One counter runs through both message loops, so no two messages share a time. It ends at
        // 1700001200000, after 1,200,000 steps.
        int64_t time = 1700000000000;
        // The modulo deals the messages out in turn, which gives each channel 10,000 of them.
        for (int i = 0; i < kChannelMessages; ++i)
            insertChannelMessage(session, data.secrets[size_t(i % kChannels)], own, i, ++time);
        for (int i = 0; i < kDirectMessages; ++i) {
            const QString peer = HexUtil::bytesToHex(data.contactKeys[size_t(i % kContacts)]);
            // The flag is 1 for 15,385 of the 200,000 messages. As 13 and 1,000 have no common
            // factor, these spread over all contacts, 15 or 16 of the 200 messages each.
            insertDirectMessage(session, own, peer, i, int64_t(i % 13 == 0 ? 1 : 0), ++time);
        }
        // Every conversation was read up to a little before its newest messages.
        for (const QByteArray &secret : data.secrets)
            session.write(
                QStringLiteral(
                    "INSERT INTO channel_messages_read_state (channel_secret, last_read_timestamp) VALUES (?, ?)"),
                {secret, time - 2000});
        // The mark is 1700001198000. The last 2,000 direct messages carry later times, which is
        // two for each of the 1,000 contacts.
        for (const QByteArray &key : data.contactKeys)
            session.write(
                QStringLiteral("INSERT INTO contact_messages_read_state (contact_public_key, last_read_timestamp) "
                               "VALUES (?, ?)"),
                {HexUtil::bytesToHex(key), time - 2000});
    });
}

// The generated database, open, shared by the benchmarks that write to it.
Database &openDatabase() { return sharedStore(generated().name); }

// The result depends on n alone: n = 1002 gives the key prefix of contact 2 and the sender time
// 1800001002. Different values of n give different times and texts, so the messages don't repeat
// each other.
ContactMessageRecvResponse directMessage(int n) {
    ContactMessageRecvResponse message;
    message.pubKeyPrefix = generated().contactKeys[size_t(n % kContacts)].left(6);
    message.pathLen = 2;
    message.txtType = 0;
    message.senderTimestamp = uint32_t(1800000000 + n);
    message.text = QStringLiteral("new message %1").arg(n);
    return message;
}

// What the message sync does with a received direct message.
QCoro::Task<void> storeDirectMessage(Database &database, Contact contact, ContactMessageRecvResponse message) {
    const QByteArray own = generated().ownKey;
    // A message that is already stored ends the task here, with neither an insert nor a new
    // last-message time for the contact.
    if (co_await database.hasAlreadyReceivedIncomingContactMessage(own, contact, message)) co_return;
    co_await database.insertIncomingContactMessage(own, contact, message);
    co_await database.updateContactLastMessageSentOrReceivedAt(contact.publicKey);
}

// Loaded on the first call and kept for later ones. Callers fetch their contact before starting
// the timer, so the load is not measured.
std::vector<Contact> &contacts() {
    static std::vector<Contact> list;
    if (list.empty()) {
        for (const Contact &contact : runToEnd(openDatabase().getContacts()))
            list.push_back(contact);
    }
    return list;
}

void BM_OpenAtCurrentVersion(benchmark::State &state) {
    Latencies latencies;
    const QString name = generated().name;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Database database(name);
        runToEnd(database.waitUntilReady());
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        // The library expects seconds: 2,500,000 ns is passed as 0.0025.
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        // Closed after the time is taken, so closing is not measured and the next iteration opens
        // the store anew.
        runToEnd(database.close());
    }
    latencies.report(state);
}
BENCHMARK(BM_OpenAtCurrentVersion)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_StoreDirectMessage(benchmark::State &state) {
    Database &database = openDatabase();
    Latencies latencies;
    int n = 0;
    for (auto _ : state) {
        const Contact contact = contacts()[size_t(n % kContacts)];
        const auto message = directMessage(n++);
        QElapsedTimer timer;
        timer.start();
        runToEnd(storeDirectMessage(database, contact, message));
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    latencies.report(state);
}
BENCHMARK(BM_StoreDirectMessage)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

// Time from a stored direct message until every watch of the main screen has emitted again.
void BM_WatchesAfterDirectMessage(benchmark::State &state) {
    Database &database = openDatabase();
    QObject context;
    int pending = 0;
    auto unread = database.watchUnreadContactMessageCounts();
    unread->listen(&context, [&](const QHash<QString, int64_t> &) { --pending; });
    auto conversations = database.watchContactConversations(generated().ownKey);
    conversations->listen(&context, [&](const QList<Conversation> &) { --pending; });
    // Set after both listen calls, so this relies on the first emissions arriving while events are
    // processed. This wait uses up those initial results before anything is timed.
    pending = 2;
    processEventsUntil([&] { return pending == 0; });

    Latencies latencies;
    // Starts far above the numbers 0 to 499 of the storing benchmark, so its messages differ from
    // those already in the shared store.
    int n = 100000;
    for (auto _ : state) {
        const Contact contact = contacts()[size_t(n % kContacts)];
        const auto message = directMessage(n++);
        runToEnd(database.insertIncomingContactMessage(generated().ownKey, contact, message));
        // The count is set again and the clock started once the insert has finished, so the write
        // is not part of the time.
        pending = 2;
        QElapsedTimer timer;
        timer.start();
        // A watch that emits more than once can take the count below zero between two checks, and
        // a test for exactly zero could then miss it.
        processEventsUntil([&] { return pending <= 0; });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    latencies.report(state);
}
BENCHMARK(BM_WatchesAfterDirectMessage)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    return runStoreBenchmarks(argc, argv, [] { generated(); });
}
