// The channel queries on a large database: 100 channels and 1,000,000 channel
// messages (half of them on one busy channel), every channel read up to its
// last message.
#include "bench_support.h"
#include "database/database.h"
#include "database/rows/channel_util.h"
#include "database/rows/channels_companion.h"
#include "database/table_statements.h"
#include "packets/channel_message_recv_response.h"
#include "utils/time_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {
constexpr int channelCount = 100;
constexpr int messageCount = 1'000'000;
const QByteArray ownKey(32, '\x11');

// Sixteen bytes, told apart by the last one alone, so distinct for up to 256 channels.
QByteArray secret(int channel) { return QByteArray(15, '\x5c') + char(channel); }

// Runs the event loop until `done` holds, waking at once on every event
// (no polling delay in the figures).
void spinUntil(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Looked at each time an event has woken the loop, as the call below sleeps until one
        // comes.
        if (clock.elapsed() > 60'000) throw std::runtime_error("timed out");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The filled database, made once per process.
Database &database() {
    // Declared before `db`, as statics are destroyed in reverse order: the database goes first,
    // then the folder that holds its file.
    static QTemporaryDir folder;
    static std::unique_ptr<Database> db = [] {
        // Set before the database is made, so that its file goes into the temporary folder.
        Database::setDocumentsDirectoryOverride(folder.path());
        auto created = std::make_unique<Database>(QString(64, QLatin1Char('b')));
        // One transaction for the whole fill: a commit for each of the million rows would take far
        // longer.
        runToEnd(created->transaction([](SqlSession &session) {
            for (int channel = 0; channel < channelCount; ++channel) {
                insertRow(session,
                          ChannelsCompanion::insert(channel, QStringLiteral("c%1").arg(channel), secret(channel)));
            }
            // One message per millisecond, the last one 1 ms before now, so the fill holds no
            // message from the future.
            const int64_t start = TimeUtil::getCurrentTimestampMilliseconds() - messageCount;
            for (int i = 0; i < messageCount; ++i) {
                // Even numbers go to channel 0, odd ones round the other 99: 1 goes to channel 1,
                // 3 to channel 2, 197 to channel 99 and 199 to channel 1 again. That gives channel
                // 0 500,000 messages and each other channel about 5,050.
                const int channel = i % 2 == 0 ? 0 : 1 + (i / 2) % (channelCount - 1);
                // Four messages in a row share a sender second, two of them on channel 0: numbers
                // 4 and 6 both have 1,700,000,001 and differ in their text.
                // BM_ChannelMessageByParams rebuilds these values, so the two must change
                // together.
                session.write(QStringLiteral("INSERT INTO \"channel_messages\" (\"channel_secret\", \"txt_type\", "
                                             "\"sender_timestamp\", \"text\", \"timestamp\") VALUES (?, 0, ?, ?, ?)"),
                              {secret(channel), int64_t(1'700'000'000 + i / 4),
                               QStringLiteral("Sender: message %1").arg(i), start + i});
            }
        }));
        // Comes after the fill has been committed, so that the read state covers it and the
        // messages the benchmarks store are the new ones.
        for (int channel = 0; channel < channelCount; ++channel)
            runToEnd(created->updateChannelMessagesReadState(secret(channel)));
        return created;
    }();
    return *db;
}

ChannelMessageRecvResponse incoming(int i) {
    // The sender times start at 1,800,000,000, far above the fill's last, 1,700,249,999, so a new
    // message never repeats a filled one.
    return {.channelIdx = 0,
            .pathLen = 1,
            .txtType = 0,
            .senderTimestamp = uint32_t(1'800'000'000 + i),
            .text = QStringLiteral("Sender: new %1").arg(i),
            .snr = 5.5};
}

// Adds the median of the iteration times as a counter, in microseconds.
class Median {
public:
    void add(const QElapsedTimer &timer) { _times.push_back(double(timer.nsecsElapsed()) / 1000.0); }
    void report(benchmark::State &state) {
        // Without times there is no middle element to read, and no counter is set.
        if (_times.empty()) return;
        std::sort(_times.begin(), _times.end());
        // With an even number of times this is the upper of the two middle ones: the sixth of ten.
        state.counters["median_us"] = _times[_times.size() / 2];
    }

private:
    std::vector<double> _times;
};

// What the message sync does with a received channel message.
QCoro::Task<void> storeChannelMessage(Database &db, ChannelMessageRecvResponse message) {
    // `db` is a reference and has to outlive the task; `message` is the coroutine's own copy, so
    // it lasts across the awaits.
    const auto channel = co_await db.getChannel(message.channelIdx);
    if (!channel) co_return;
    const QString sender = ChannelUtil::getChannelMessageSenderName(message.text);
    // A blocked sender's message only raises the blocked count: it is not stored and leaves the
    // channel's last-message time alone. The fill blocks nobody, so the benchmark takes the longer
    // way, through both the insert and the update.
    if (co_await db.getBlockedChannelMessageSender(channel->secret, sender)) {
        co_await db.incrementBlockedChannelMessagesCount(channel->secret, sender);
        co_return;
    }
    co_await db.insertIncomingChannelMessage(*channel, message);
    co_await db.updateChannelLastMessageSentOrReceivedAt(channel->secret);
}

void BM_StoreChannelMessage(benchmark::State &state) {
    // The first call in the process fills the database; made before the loop, it stays out of the
    // times.
    Database &db = database();
    Median median;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runToEnd(storeChannelMessage(db, incoming(i++)));
        median.add(timer);
    }
    median.report(state);
}
// Real time, because this thread sleeps in the event loop while it waits for the store, and its
// processor time would leave that out.
BENCHMARK(BM_StoreChannelMessage)->UseRealTime()->Unit(benchmark::kMicrosecond);

// From storing one message until the unread counts and the latest messages have both emitted again.
void BM_UnreadAndLatestAfterOneMessage(benchmark::State &state) {
    Database &db = database();
    const Channel channel = *runToEnd(db.getChannel(0));
    QObject context;
    int unreadRuns = 0;
    int latestRuns = 0;
    auto unread = db.watchUnreadChannelMessageCounts();
    auto latest = db.watchLatestChannelMessages();
    unread->listen(&context, [&](const QHash<QString, int64_t> &) { ++unreadRuns; });
    latest->listen(&context, [&](const QHash<QString, ChannelMessage> &) { ++latestRuns; });
    // Both watches first deliver the state as it is; waiting for that here leaves the loop with
    // emissions caused by its own inserts.
    spinUntil([&] { return unreadRuns == 1 && latestRuns == 1; });
    Median median;
    // Starts a million above BM_StoreChannelMessage's numbers to keep the texts and sender times
    // of the two apart.
    int i = 1'000'000;
    for (auto _ : state) {
        // Noted before the insert, since runToEnd runs the event loop and a watch may emit before
        // it returns.
        const int unreadBefore = unreadRuns;
        const int latestBefore = latestRuns;
        QElapsedTimer timer;
        timer.start();
        runToEnd(db.insertIncomingChannelMessage(channel, incoming(i++)));
        // Greater, not equal to one more: a watch may emit more than once for an insert.
        spinUntil([&] { return unreadRuns > unreadBefore && latestRuns > latestBefore; });
        median.add(timer);
    }
    median.report(state);
}
BENCHMARK(BM_UnreadAndLatestAfterOneMessage)->UseRealTime()->Unit(benchmark::kMillisecond);

// The lookup of the received-packet log for an own message on the busy channel.
void BM_ChannelMessageByParams(benchmark::State &state) {
    Database &db = database();
    int i = 0;
    for (auto _ : state) {
        // Steps of 7,919 scatter the lookups over the history, and clearing the lowest bit gives
        // an even number, as channel 0 has only those. With i = 1, 7,919 becomes 7,918: sender
        // time 1,700,001,979 and text "Sender: message 7918".
        const int n = (i++ * 7919) % messageCount & ~1;
        runToEnd(db.getChannelMessageByParams(secret(0), ownKey, 1'700'000'000 + n / 4,
                                              QStringLiteral("Sender: message %1").arg(n), 0));
    }
}
BENCHMARK(BM_ChannelMessageByParams)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv) {
    // Before the application object and any path lookup, so that standard paths lead to test
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
