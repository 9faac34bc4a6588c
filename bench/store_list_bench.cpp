// A channel's message list on the store at scale: 1,000 contacts, 100
// channels, 1,000,000 channel messages (200,000 of them on the open channel,
// the rest spread over the others) and 200,000 direct messages.
//
// Reported per benchmark: the median and 95th percentile of the measured
// times, in milliseconds (counters median_ms and p95_ms), and what the open
// list read or held.
#include "database/channel_message_list_query.h"
#include "database/database.h"
#include "database/rows/channel_messages_companion.h"
#include "database/sql_session.h"
#include "database/store_list_model.h"
#include "database/table_statements.h"
#include "support/counting_query.h"
#include "utils/hex_util.h"

#include "bench_support.h"
#include "generated_store.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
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

using testing_support::CountingQuery;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('c'));
    std::vector<QByteArray> secrets;
};

Generated &generated() {
    return generateOnce<Generated>([](Generated &data, SqlSession &session) {
        const QString own = HexUtil::bytesToHex(keyOf(0, '\x0e'));
        std::vector<QString> contactKeys;
        for (int i = 0; i < kContacts; ++i) {
            const QByteArray key = keyOf(i + 1, '\x11');
            contactKeys.push_back(HexUtil::bytesToHex(key));
            insertContact(session, key, QStringLiteral("Contact %1").arg(i));
        }
        for (int i = 0; i < kChannels; ++i) {
            data.secrets.push_back(keyOf(i + 1, '\x22').left(16));
            insertChannel(session, i, data.secrets.back());
        }
        int64_t time = 1700000000000;
        // One message in five goes to the open channel 0, the others round the rest.
        for (int i = 0; i < kChannelMessages; ++i) {
            const int channel = i % (kChannelMessages / kOpenChannelMessages) == 0 ? 0 : 1 + i % (kChannels - 1);
            insertChannelMessage(session, data.secrets[size_t(channel)], own, i, ++time);
        }
        for (int i = 0; i < kDirectMessages; ++i)
            insertDirectMessage(session, own, contactKeys[size_t(i % kContacts)], i, 0, ++time);
    });
}

Database &openDatabase() { return sharedStore(generated().name); }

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
    const int readsBefore = query->reads();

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
    state.counters["reads_per_message"] = double(query->reads() - readsBefore) / double(state.iterations());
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
    const int readsBefore = query->reads();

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
    const int reads = query->reads() - readsBefore;
    state.counters["reads_of_open_list"] = reads;
    if (reads != 0) state.SkipWithError("the open list read the store for another channel's message");
}
BENCHMARK(BM_IncomingMessageInOtherChannel)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    return runStoreBenchmarks(argc, argv, [] { generated(); });
}
