// The channel settings on a long history: one channel of 100,000 messages
// from 97 senders, spread evenly over the last two hours, beside 49 other
// channels of 4,000 messages each.
//
// Measured: opening the settings screen's state until it shows its message
// and participant counts (target: within 100 ms); and saving the one-hour
// retention, which deletes the older half (50,000 messages) of the channel,
// with the event loop's worst lateness while the save runs (target: the GUI
// thread never blocked above 50 ms).
#include "database/channel_message_history.h"
#include "database/database.h"
#include "database/sql_session.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "screens/channels/channel_message_retention_settings_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"

#include "bench_support.h"
#include "generated_store.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {
constexpr int kChannels = 50;
constexpr int kChannelMessages = 100000;
constexpr int kOtherMessages = 4000;
// In milliseconds, as are the `timestamp` values; `sender_timestamp` is in seconds, hence the
// divisions by 1000 in the inserts.
constexpr int64_t kHour = 3600LL * 1000;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('c'));
    std::vector<QByteArray> secrets;
};

// The messages of the measured channel older than one hour: the first half.
void insertOlderHalf(SqlSession &session, const QByteArray &secret, int64_t now) {
    for (int i = 0; i < kChannelMessages / 2; ++i) {
        // Runs from one second after the two-hour mark in steps of 71.96 ms; multiplying before
        // dividing keeps the fraction from being lost at each step. The last, i = 49,999, falls at
        // now - 3,601,072 ms, still about a second beyond the hour, so the whole half is old
        // enough to be deleted.
        const int64_t timestamp = now - 2 * kHour + 1000 + int64_t(i) * (kHour - 2000) / (kChannelMessages / 2);
        session.write(
            QStringLiteral("INSERT INTO channel_messages (channel_secret, path_len, txt_type, sender_timestamp, text, "
                           "timestamp) VALUES (?, 2, 0, ?, ?, ?)"),
            {secret, timestamp / 1000, QStringLiteral("User %1: older message %2").arg(i % 97).arg(i), timestamp});
    }
}

Generated &generated() {
    return generateOnce<Generated>([](Generated &data, SqlSession &session) {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < kChannels; ++i) {
            // keyOf puts the number in the first two bytes, so the secrets still differ after the
            // cut to 16 bytes. The first one belongs to channel 0, the measured channel.
            data.secrets.push_back(keyOf(i + 1, '\x33').left(16));
            insertChannel(session, i, data.secrets.back());
        }
        insertOlderHalf(session, data.secrets[0], now);
        // The newer half, within the last hour.
        for (int i = 0; i < kChannelMessages / 2; ++i) {
            // The same spacing with a minute's margin at both ends: the first message is 59
            // minutes old when the data is made, the last, at now - 60,070 ms, about one minute
            // old.
            const int64_t timestamp = now - kHour + 60000 + int64_t(i) * (kHour - 120000) / (kChannelMessages / 2);
            session.write(
                QStringLiteral(
                    "INSERT INTO channel_messages (channel_secret, path_len, txt_type, sender_timestamp, text, "
                    "timestamp) VALUES (?, 2, 0, ?, ?, ?)"),
                {data.secrets[0], timestamp / 1000, QStringLiteral("User %1: recent message %2").arg(i % 97).arg(i),
                 timestamp});
        }
        for (int channel = 1; channel < kChannels; ++channel) {
            for (int i = 0; i < kOtherMessages; ++i) {
                // Three hours old, 1 ms apart: beyond the hour as well, but in channels whose
                // retention is not changed here. They are there to make the table larger than the
                // measured channel.
                const int64_t timestamp = now - 3 * kHour + i;
                session.write(QStringLiteral(
                                  "INSERT INTO channel_messages (channel_secret, path_len, txt_type, sender_timestamp, "
                                  "text, timestamp) VALUES (?, 1, 0, ?, ?, ?)"),
                              {data.secrets[size_t(channel)], timestamp / 1000,
                               QStringLiteral("Other %1: hello %2").arg(i % 13).arg(i), timestamp});
            }
        }
    });
}

std::shared_ptr<Database> database() { return currentStore(generated().name); }

// Reads the row anew at each call, so a caller gets the retention stored at that moment. The
// result is dereferenced unchecked: channel 0 must exist, which generated() sees to.
Channel measuredChannel() { return *runToEnd(database()->getChannel(0)); }

void BM_SettingsOpenWithCounts(benchmark::State &state) {
    // Opens the store, and generates it if need be, before the loop, so that neither is part of an
    // opening's time.
    database();
    const Channel channel = measuredChannel();
    Latencies latencies;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ChannelSettingsScreenState settings({.channel = channel});
        // The counts arrive through the event loop, so it has to run here. The time covers the
        // constructor and this wait, but not the destructor, which runs after the time is taken.
        processEventsUntil([&] { return settings.hasCounts(); });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        // Assigned rather than summed, so the last iteration's values are reported; they show that
        // the counts cover the full history and its 97 senders.
        state.counters["messages"] = double(settings.messageCount());
        state.counters["participants"] = settings.participantCount();
    }
    latencies.report(state);
}
// Registered ahead of the retention benchmark, which deletes half of the same channel: benchmarks
// run in this order by default, so the counts are taken over all the messages.
BENCHMARK(BM_SettingsOpenWithCounts)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Each run puts the older half back first (not timed), then saves.
void BM_SaveOneHourRetention(benchmark::State &state) {
    auto store = database();
    const QByteArray secret = generated().secrets[0];
    double worst = 0;
    Latencies latencies;
    int64_t left = 0;
    bool first = true;
    for (auto _ : state) {
        // The reported time is the one set by SetIterationTime below; the pause keeps the
        // preparation out of the processor time too.
        state.PauseTiming();
        // The first run finds the older half as generated; later runs must restore what the run
        // before deleted, or they would have nothing to delete.
        if (!first) {
            // Taken afresh, so the restored messages are again between one and two hours old
            // however long the runs before took.
            const int64_t now = QDateTime::currentMSecsSinceEpoch();
            runToEnd(store->transaction([secret, now](SqlSession &session) { insertOlderHalf(session, secret, now); }));
            // Clears the retention the last run saved, so that the state below starts from a
            // channel without one and its save sets it again.
            runToEnd(store->updateChannelMessageRetention(measuredChannel().id, std::nullopt));
        }
        first = false;
        ChannelMessageRetentionSettingsScreenState retention({.channel = measuredChannel()});
        // Chosen before the timer starts: only save() and the work it sets off are timed.
        retention.select(1);
        state.ResumeTiming();

        // Must exist before save(): its clock starts here, so a block inside save() itself shows
        // at the first firing. The interval is taken off: firings 30 ms apart count as 25 ms late.
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        retention.save();
        // Relies on the state no longer being idle when save() returns with work pending;
        // otherwise the wait would end at once.
        processEventsUntil([&] { return retention.isIdle(); });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        // Kept over all iterations, while `left` below holds the last one's count.
        worst = std::max(worst, probe.worstMs());
        // Counted after the time and the lateness are taken, so this query is in neither.
        left = runToEnd(
            store->run([secret](SqlSession &session) { return ChannelMessageHistory::count(session, secret); }));
    }
    latencies.report(state);
    state.counters["worst_gui_block_ms"] = worst;
    state.counters["messages_left"] = double(left);
}
BENCHMARK(BM_SaveOneHourRetention)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // Sends the standard paths to test locations, away from the user's own settings and data; set
    // before anything below asks for a path.
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is an error; checked before
    // the long generation begins.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Generated here rather than in the first benchmark; the settings file on the next line also
    // needs its folder.
    generated();
    PreferenceStore::open(generated().folder.filePath(QStringLiteral("settings.ini")));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while `app` still exists, since runToEnd needs the event loop to finish the task.
    runToEnd(DatabaseManager::resetForTesting());
    return 0;
}
