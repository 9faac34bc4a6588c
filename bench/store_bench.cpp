// The store at scale: a generated database of 1,000 contacts, 100 channels,
// 1,000,000 channel messages and 200,000 direct messages.
//
// Reported per benchmark: the median and 95th percentile of the measured
// times, in milliseconds (counters median_ms and p95_ms).
#include "database/database.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "database/sql_session.h"
#include "utils/hex_util.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int kContacts = 1000;
constexpr int kChannels = 100;
constexpr int kChannelMessages = 1000000;
constexpr int kDirectMessages = 200000;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('b'));
    QByteArray ownKey = keyOf(0, '\x0e');
    std::vector<QByteArray> contactKeys;
    std::vector<QByteArray> secrets;
};

// Writes the database file once per run; its generation is not measured.
Generated &generated() {
    static std::unique_ptr<Generated> data;
    if (data) return *data;
    data = std::make_unique<Generated>();
    Database::setDocumentsDirectoryOverride(data->folder.path());
    const QString own = HexUtil::bytesToHex(data->ownKey);
    auto session = SqlSession::open(data->folder.filePath(Database::fileName(data->name)), std::chrono::seconds(5));
    session->transaction([&] {
        Migrations::createAll(*session);
        session->setUserVersion(Schema::version);
        for (const Schema::Index &index : Schema::indexes())
            session->execute(index.createStatement);
        for (int i = 0; i < kContacts; ++i) {
            data->contactKeys.push_back(keyOf(i + 1, '\x11'));
            session->write(
                QStringLiteral("INSERT INTO contacts (public_key, type, flags, out_path_len, out_path, adv_name, "
                               "last_advert, adv_lat, adv_lon, last_mod) VALUES (?, 1, 0, -1, ?, ?, 1, 0, 0, 1)"),
                {data->contactKeys.back(), QByteArray(64, '\0'), QStringLiteral("Contact %1").arg(i)});
        }
        for (int i = 0; i < kChannels; ++i) {
            data->secrets.push_back(keyOf(i + 1, '\x22').left(16));
            session->write(QStringLiteral("INSERT INTO channels (channel_idx, name, secret) VALUES (?, ?, ?)"),
                           {int64_t(i), QStringLiteral("#channel%1").arg(i), data->secrets.back()});
        }
        int64_t time = 1700000000000;
        for (int i = 0; i < kChannelMessages; ++i) {
            const bool mine = i % 10 == 0;
            session->write(
                QStringLiteral("INSERT INTO channel_messages (channel_secret, \"from\", path_len, txt_type, "
                               "sender_timestamp, text, timestamp) VALUES (?, ?, ?, 0, ?, ?, ?)"),
                {data->secrets[size_t(i % kChannels)], mine ? SqlValue(own) : SqlValue(),
                 mine ? SqlValue() : SqlValue(int64_t(2)), int64_t(1700000000 + i / 10),
                 mine ? QStringLiteral("message %1").arg(i) : QStringLiteral("User %1: message %2").arg(i % 97).arg(i),
                 ++time});
        }
        for (int i = 0; i < kDirectMessages; ++i) {
            const QString peer = HexUtil::bytesToHex(data->contactKeys[size_t(i % kContacts)]);
            const bool incoming = i % 2 == 1;
            session->write(QStringLiteral("INSERT INTO contact_messages (status, \"to\", \"from\", path_len, txt_type, "
                                          "sender_timestamp, text, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {incoming ? QStringLiteral("received") : QStringLiteral("delivered"), incoming ? own : peer,
                            incoming ? peer : own, incoming ? SqlValue(int64_t(1)) : SqlValue(),
                            int64_t(i % 13 == 0 ? 1 : 0), int64_t(1700000000 + i), QStringLiteral("direct %1").arg(i),
                            ++time});
        }
        // Every conversation was read up to a little before its newest messages.
        for (const QByteArray &secret : data->secrets)
            session->write(
                QStringLiteral(
                    "INSERT INTO channel_messages_read_state (channel_secret, last_read_timestamp) VALUES (?, ?)"),
                {secret, time - 2000});
        for (const QByteArray &key : data->contactKeys)
            session->write(
                QStringLiteral("INSERT INTO contact_messages_read_state (contact_public_key, last_read_timestamp) "
                               "VALUES (?, ?)"),
                {HexUtil::bytesToHex(key), time - 2000});
    });
    session.reset();
    return *data;
}

std::unique_ptr<Database> &sharedDatabase() {
    static std::unique_ptr<Database> database;
    return database;
}

// The generated database, open, shared by the benchmarks that write to it.
Database &openDatabase() {
    auto &database = sharedDatabase();
    if (!database) {
        database = std::make_unique<Database>(generated().name);
        runToEnd(database->waitUntilReady());
    }
    return *database;
}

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
    if (co_await database.hasAlreadyReceivedIncomingContactMessage(own, contact, message)) co_return;
    co_await database.insertIncomingContactMessage(own, contact, message);
    co_await database.updateContactLastMessageSentOrReceivedAt(contact.publicKey);
}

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
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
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
    pending = 2;
    processEventsUntil([&] { return pending == 0; });

    Latencies latencies;
    int n = 100000;
    for (auto _ : state) {
        const Contact contact = contacts()[size_t(n % kContacts)];
        const auto message = directMessage(n++);
        runToEnd(database.insertIncomingContactMessage(generated().ownKey, contact, message));
        pending = 2;
        QElapsedTimer timer;
        timer.start();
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
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    generated();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (auto &database = sharedDatabase()) runToEnd(database->close());
    sharedDatabase().reset();
    return 0;
}
