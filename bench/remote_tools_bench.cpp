// The repeater tools against a large store: 5,000 contacts (a quarter of
// them repeaters) and 5,000 heard nodes (half of them repeaters).
//
// Measured: the identity key's prefix search on one worker (key pairs made
// and tested a second); the neighbours screen's rebuild of 200 entries from
// its opening until its rows are in, with the longest time the event loop
// was kept from a turn meanwhile; and the store look-up that names 100
// access-list entries by their six-byte prefixes.
#include "database/database.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/sql_session.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "packets/contact_response.h"
#include "packets/self_info_response.h"
#include "preferences/preference_store.h"
#include "screens/remote/identity_key.h"
#include "screens/remote/repeater_neighbours_map_screen_state.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <memory>

namespace {
constexpr int kContacts = 5000;
constexpr int kDiscovered = 5000;
constexpr int kNeighbours = 200;
constexpr int kAccessEntries = 100;

using Clock = std::chrono::steady_clock;

struct Generated {
    QTemporaryDir folder;
    QByteArray own = keyOf(0, '\x0e');
    QByteArray repeater = keyOf(1, '\x2e');
};

// Contact n has the key keyOf(n, '\x4c'), heard node n keyOf(n, '\x5d').
Generated &generated() {
    static std::unique_ptr<Generated> data;
    if (data) return *data;
    data = std::make_unique<Generated>();
    Database::setDocumentsDirectoryOverride(data->folder.path());
    PreferenceStore::open(data->folder.filePath(QStringLiteral("settings.ini")));
    runToEnd(DatabaseManager::setCurrentDatabase(QString::fromLatin1(data->own.toHex())));
    const std::shared_ptr<Database> store = DatabaseManager::currentDatabase();
    runToEnd(store->waitUntilReady());
    SelfInfoResponse self;
    self.publicKey = data->own;
    runToEnd(ConnectionManager::setCurrentSelfInfo(self, false));
    const QByteArray repeater = data->repeater;
    runToEnd(store->run([repeater](SqlSession &session) {
        session.transaction([&] {
            ContactResponse node;
            node.publicKey = repeater;
            node.type = 2;
            node.outPathLen = 0xFF;
            node.outPath = QByteArray(64, '\0');
            node.advName = QStringLiteral("Hilltop");
            node.advLat = -41286500;
            node.advLon = 174776200;
            Database::upsertContact(session, node);
            for (int n = 0; n < kContacts; ++n) {
                ContactResponse contact = node;
                contact.publicKey = keyOf(n, '\x4c');
                contact.type = n % 4 == 0 ? 2 : 1;
                contact.advName = QStringLiteral("Contact %1").arg(n);
                contact.advLat = -41000000 - n * 100;
                Database::upsertContact(session, contact);
            }
            for (int n = 0; n < kDiscovered; ++n) {
                Database::upsertDiscoveredContact(
                    session, DiscoveredContactsCompanion::insert({.publicKey = keyOf(n, '\x5d'),
                                                                  .type = n % 2 == 0 ? 2 : 1,
                                                                  .advName = QStringLiteral("Heard %1").arg(n),
                                                                  .lastAdvert = 1700000000,
                                                                  .advLat = -42000000 + n * 100,
                                                                  .advLon = 175000000,
                                                                  .lastMod = 1700000000}));
            }
        });
    }));
    return *data;
}

// One worker making and testing key pairs as the prefix search does, for
// about a second.
void BM_PrefixSearch(benchmark::State &state) {
    const QByteArray wanted = "zz";
    for (auto _ : state) {
        const auto counted = QtConcurrent::run([&] {
            int64_t pairs = 0;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 1000) {
                const IdentityKey::KeyPair pair = IdentityKey::random();
                benchmark::DoNotOptimize(pair.publicKey.toHex().startsWith(wanted));
                ++pairs;
            }
            return std::pair<int64_t, int64_t>(pairs, clock.nsecsElapsed());
        });
        const auto [pairs, nanoseconds] = counted.result();
        state.SetIterationTime(double(nanoseconds) / 1e9);
        state.counters["pairs_per_s"] = double(pairs) * 1e9 / double(nanoseconds);
    }
    // The search itself: a prefix it cannot find, until its limit.
    std::atomic_bool stop = false;
    QElapsedTimer clock;
    clock.start();
    const auto found = IdentityKey::findForPrefix(QStringLiteral("zz"), std::chrono::milliseconds(200), stop);
    state.counters["search_ran_ms"] = double(clock.elapsed());
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PrefixSearch)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 200 neighbours: one in three a stored repeater, one in three a heard
// repeater only, the others unknown.
QList<NeighbourInfo> neighbours() {
    QList<NeighbourInfo> list;
    for (int i = 0; i < kNeighbours; ++i) {
        QByteArray prefix;
        switch (i % 3) {
        case 0: prefix = keyOf(4 * i, '\x4c').left(4); break;
        case 1: prefix = keyOf(2 * i, '\x5d').left(4); break;
        default: prefix = QByteArray::fromHex("f0f1") + QByteArray(1, char(i)) + QByteArray(1, '\x01'); break;
        }
        list.append({prefix, std::nullopt, int64_t(30 * i), double(i % 40) / 4});
    }
    return list;
}

// The longest time between two turns of the event loop while it runs.
class LongestBlock {
public:
    LongestBlock() {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            _longest = std::max(_longest, now - _last);
            _last = now;
        });
        _last = Clock::now();
        _timer.start();
    }
    std::chrono::nanoseconds longest() const { return std::chrono::duration_cast<std::chrono::nanoseconds>(_longest); }

private:
    QTimer _timer;
    Clock::time_point _last;
    Clock::duration _longest{};
};

void BM_NeighboursRebuild(benchmark::State &state) {
    const QByteArray repeater = generated().repeater;
    const QList<NeighbourInfo> list = neighbours();
    Latencies latencies;
    std::chrono::nanoseconds blocked{};
    for (auto _ : state) {
        LongestBlock block;
        const auto start = Clock::now();
        RepeaterNeighboursMapScreenState screen(
            {.publicKey = repeater, .neighbours = list, .isPaginated = true, .totalNeighbours = kNeighbours});
        processEventsUntil([&] { return screen.rows()->rowCount() == kNeighbours; });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        blocked = std::max(blocked, block.longest());
        state.counters["markers"] = double(screen.content().markers.size());
        processEventsUntil([&] { return screen.isIdle(); });
    }
    latencies.report(state);
    state.counters["gui_blocked_max_ms"] = double(blocked.count()) / 1e6;
}
BENCHMARK(BM_NeighboursRebuild)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The access list's naming: for 100 six-byte prefixes (half of them stored
// contacts), the first contact and heard node of each, in one store job.
void BM_AccessListNaming(benchmark::State &state) {
    generated();
    const std::shared_ptr<Database> store = DatabaseManager::currentDatabase();
    QList<QByteArray> prefixes;
    for (int i = 0; i < kAccessEntries; ++i)
        prefixes.append(i % 2 ? keyOf(37 * i, '\x4c').left(6) : QByteArray::fromHex("a0a1a2a3a4") + char(i));
    Latencies latencies;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QList<PrefixMatch> matches = runToEnd(store->getPrefixMatches(prefixes));
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        benchmark::DoNotOptimize(matches);
    }
    latencies.report(state);
}
BENCHMARK(BM_AccessListNaming)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    generated();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runToEnd(DatabaseManager::resetForTesting());
    return 0;
}
