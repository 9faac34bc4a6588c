// A channel's message list on the store at scale: 1,000 contacts, 100
// channels, 1,000,000 channel messages (200,000 of them on the open channel,
// the rest spread over the others) and 200,000 direct messages.
//
// Reported per benchmark: the median and 95th percentile of the measured
// times, in milliseconds (counters median_ms and p95_ms), and what the open
// list read or held.
#include "database/channel_message_list_query.h"
#include "database/database.h"
#include "database/migrations.h"
#include "database/rows/channel_messages_companion.h"
#include "database/schema.h"
#include "database/sql_session.h"
#include "database/store_list_model.h"
#include "database/table_statements.h"
#include "utils/hex_util.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int kContacts = 1000;
constexpr int kChannels = 100;
constexpr int kChannelMessages = 1000000;
constexpr int kOpenChannelMessages = 200000;
constexpr int kDirectMessages = 200000;

using Clock = std::chrono::steady_clock;

// Counts the store reads of the list it wraps.
class CountingQuery : public StoreListQuery {
public:
    explicit CountingQuery(std::shared_ptr<const StoreListQuery> query) : _query(std::move(query)) {}
    QString table() const override { return _query->table(); }
    QList<QByteArray> roleNames() const override { return _query->roleNames(); }
    bool concerns(const TableUpdate &update) const override { return _query->concerns(update); }
    QList<Row> page(SqlSession &session, std::optional<Position> after, int limit) const override {
        ++reads;
        return _query->page(session, after, limit);
    }
    QList<Row> newerPage(SqlSession &session, Position before, int limit) const override {
        ++reads;
        return _query->newerPage(session, before, limit);
    }
    QList<Row> rows(SqlSession &session, const QList<int64_t> &ids) const override {
        ++reads;
        return _query->rows(session, ids);
    }
    mutable std::atomic<int> reads = 0;

private:
    std::shared_ptr<const StoreListQuery> _query;
};

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('c'));
    std::vector<QByteArray> secrets;
};

// Writes the database file once per run; its generation is not measured.
Generated &generated() {
    static std::unique_ptr<Generated> data;
    if (data) return *data;
    data = std::make_unique<Generated>();
    Database::setDocumentsDirectoryOverride(data->folder.path());
    const QString own = HexUtil::bytesToHex(keyOf(0, '\x0e'));
    auto session = SqlSession::open(data->folder.filePath(Database::fileName(data->name)), std::chrono::seconds(5));
    session->transaction([&] {
        Migrations::createAll(*session);
        session->setUserVersion(Schema::version);
        for (const Schema::Index &index : Schema::indexes())
            session->execute(index.createStatement);
        std::vector<QString> contactKeys;
        for (int i = 0; i < kContacts; ++i) {
            const QByteArray key = keyOf(i + 1, '\x11');
            contactKeys.push_back(HexUtil::bytesToHex(key));
            session->write(
                QStringLiteral("INSERT INTO contacts (public_key, type, flags, out_path_len, out_path, adv_name, "
                               "last_advert, adv_lat, adv_lon, last_mod) VALUES (?, 1, 0, -1, ?, ?, 1, 0, 0, 1)"),
                {key, QByteArray(64, '\0'), QStringLiteral("Contact %1").arg(i)});
        }
        for (int i = 0; i < kChannels; ++i) {
            data->secrets.push_back(keyOf(i + 1, '\x22').left(16));
            session->write(QStringLiteral("INSERT INTO channels (channel_idx, name, secret) VALUES (?, ?, ?)"),
                           {int64_t(i), QStringLiteral("#channel%1").arg(i), data->secrets.back()});
        }
        int64_t time = 1700000000000;
        // One message in five goes to the open channel 0, the others round the rest.
        for (int i = 0; i < kChannelMessages; ++i) {
            const int channel = i % (kChannelMessages / kOpenChannelMessages) == 0 ? 0 : 1 + i % (kChannels - 1);
            const bool mine = i % 10 == 0;
            session->write(
                QStringLiteral("INSERT INTO channel_messages (channel_secret, \"from\", path_len, txt_type, "
                               "sender_timestamp, text, timestamp) VALUES (?, ?, ?, 0, ?, ?, ?)"),
                {data->secrets[size_t(channel)], mine ? SqlValue(own) : SqlValue(),
                 mine ? SqlValue() : SqlValue(int64_t(2)), int64_t(1700000000 + i / 10),
                 mine ? QStringLiteral("message %1").arg(i) : QStringLiteral("User %1: message %2").arg(i % 97).arg(i),
                 ++time});
        }
        for (int i = 0; i < kDirectMessages; ++i) {
            const QString &peer = contactKeys[size_t(i % kContacts)];
            const bool incoming = i % 2 == 1;
            session->write(QStringLiteral("INSERT INTO contact_messages (status, \"to\", \"from\", path_len, txt_type, "
                                          "sender_timestamp, text, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {incoming ? QStringLiteral("received") : QStringLiteral("delivered"), incoming ? own : peer,
                            incoming ? peer : own, incoming ? SqlValue(int64_t(1)) : SqlValue(), int64_t(0),
                            int64_t(1700000000 + i), QStringLiteral("direct %1").arg(i), ++time});
        }
    });
    session.reset();
    return *data;
}

std::unique_ptr<Database> &sharedDatabase() {
    static std::unique_ptr<Database> database;
    return database;
}

Database &openDatabase() {
    auto &database = sharedDatabase();
    if (!database) {
        database = std::make_unique<Database>(generated().name);
        runToEnd(database->waitUntilReady());
    }
    return *database;
}

// What the message sync stores for a received channel message: the insert
// commits on its own, then the channel's last-message time is set. Yields the
// time of the commit.
QCoro::Task<Clock::time_point> storeReceived(Database &database, int channel, int n) {
    const QByteArray secret = generated().secrets[size_t(channel)];
    auto job = [secret, n](SqlSession &session) {
        auto message = ChannelMessagesCompanion::insert(
            0, 1800000000 + n, QStringLiteral("User 1: new message %1").arg(n), 1800000000000 + n);
        message.channelSecret = std::optional(secret);
        message.from = std::optional<QString>();
        message.pathLen = std::optional<int64_t>(2);
        insertRow(session, message);
        const Clock::time_point committed = Clock::now();
        Database::updateChannelLastMessageSentOrReceivedAt(session, secret, 1800000000000 + n);
        return committed;
    };
    co_return co_await database.run(std::move(job));
}

void BM_OpenNewestPageOfBusyChannel(benchmark::State &state) {
    Database &database = openDatabase();
    Latencies latencies;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        StoreListModel model(&database, std::make_shared<ChannelMessageListQuery>(generated().secrets[0]));
        processEventsUntil([&] { return !model.isLoading(); });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        rows = model.rowCount();
    }
    latencies.report(state);
    state.counters["rows_held"] = rows;
}
BENCHMARK(BM_OpenNewestPageOfBusyChannel)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Time from the commit of a received message on the open channel until the
// open list has inserted its row.
void BM_IncomingMessageReachesOpenList(benchmark::State &state) {
    Database &database = openDatabase();
    auto query = std::make_shared<CountingQuery>(std::make_shared<ChannelMessageListQuery>(generated().secrets[0]));
    StoreListModel model(&database, query);
    processEventsUntil([&] { return !model.isLoading(); });
    std::optional<Clock::time_point> insertedAt;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { insertedAt = Clock::now(); });
    const int readsBefore = query->reads;

    Latencies latencies;
    static int n = 0;
    for (auto _ : state) {
        insertedAt.reset();
        const Clock::time_point committed = runToEnd(storeReceived(database, 0, n++));
        processEventsUntil([&] { return insertedAt.has_value(); });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(*insertedAt - committed);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    latencies.report(state);
    state.counters["reads_per_message"] = double(query->reads - readsBefore) / double(state.iterations());
    state.counters["rows_held"] = model.rowCount();
}
BENCHMARK(BM_IncomingMessageReachesOpenList)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A received message on another channel while channel 0 is open: the open
// list must not read the store. Timed: from the commit until the announcement
// has been handled by the open list.
void BM_IncomingMessageInOtherChannel(benchmark::State &state) {
    Database &database = openDatabase();
    auto query = std::make_shared<CountingQuery>(std::make_shared<ChannelMessageListQuery>(generated().secrets[0]));
    StoreListModel model(&database, query);
    processEventsUntil([&] { return !model.isLoading(); });
    // Connected after the model's own handler, so it runs once the list has seen the change.
    std::optional<Clock::time_point> handledAt;
    QObject::connect(&database, &Database::tablesUpdated, [&] { handledAt = Clock::now(); });
    const int readsBefore = query->reads;

    Latencies latencies;
    static int n = 0;
    for (auto _ : state) {
        handledAt.reset();
        const Clock::time_point committed = runToEnd(storeReceived(database, 1 + n % (kChannels - 1), n));
        ++n;
        processEventsUntil([&] { return handledAt.has_value(); });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(*handledAt - committed);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    // Every read asked for has been answered by now.
    runToEnd(database.run([](SqlSession &) {}));
    latencies.report(state);
    const int reads = query->reads - readsBefore;
    state.counters["reads_of_open_list"] = reads;
    if (reads != 0) state.SkipWithError("the open list read the store for another channel's message");
}
BENCHMARK(BM_IncomingMessageInOtherChannel)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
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
