// The discover list and its neighbours at scale: 10,000 heard nodes and
// 1,000 contacts (half of them heard too).
//
// Measured: the visible list after a keystroke in the search and after a
// filter change; an advert stored while the list is open until its row
// moves (never a reset); the discover screen's first frame with rows drawn
// and the event loop's worst lateness meanwhile; importing a file of 10,000
// entries with the lateness; and the path view's init of 63 hops against
// every contact and heard node. Run under xvfb-run.
#include "database/database.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/sql_session.h"
#include "database/table_statements.h"
#include "manager/database_manager.h"
#include "manager/discovered_contacts_import.h"
#include "manager/request_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/preference_store.h"
#include "screens/discover/discover_list_model.h"
#include "screens/discover/discover_screen_state.h"
#include "screens/discover/view_path_screen_state.h"
#include "utils/hex_util.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"
#include "generated_store.h"
#include "screen_openings.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kNodes = 10000;
constexpr int kContacts = 1000;
constexpr int kImported = 10000;
constexpr int kPathHops = 63;

using Clock = std::chrono::steady_clock;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('e'));
};

// Node n's key: a spread first byte, so hop hashes meet a few candidates each.
QByteArray nodeKey(int n) {
    QByteArray key = keyOf(n, '\x31');
    key[0] = char((n * 37) & 0xFF);
    key[1] = char(n >> 8);
    key[2] = char(n);
    return key;
}

Generated &generated() {
    return generateOnce<Generated>([](Generated &, SqlSession &session) {
        for (int i = 0; i < kNodes; ++i) {
            const int hops = i % 9;
            const int size = 1 + i % 3;
            const QByteArray path = QByteArray(hops * size, char(i)) + QByteArray(64 - hops * size, '\0');
            const auto row = DiscoveredContactsCompanion::insert(
                {.publicKey = nodeKey(i),
                 .type = 1 + i % 4,
                 .advName =
                     QStringLiteral("Node %1 %2").arg(i).arg(i % 2 ? QLatin1String("hill") : QLatin1String("vale")),
                 .lastAdvert = 1700000000 + i,
                 .advLat = -41000000 + i * 10,
                 .advLon = 174000000 + i * 10,
                 .lastMod = 1700000000 + i},
                i % 10 == 0 ? std::optional<QByteArray>() : std::optional<QByteArray>(path),
                i % 10 == 0 ? std::optional<int64_t>() : std::optional<int64_t>((size - 1) * 64 + hops));
            insertRow(session, row);
        }
        for (int i = 0; i < kContacts; ++i) {
            // Every other contact is a heard node too.
            const QByteArray key = i % 2 == 0 ? nodeKey(i * 2) : keyOf(i, '\x44');
            insertContact(session, key, QStringLiteral("Contact %1").arg(i), int64_t(1 + i % 4), 0,
                          int64_t(-41000000 + i * 100), int64_t(174000000 + i * 100));
        }
    });
}

std::shared_ptr<Database> database() { return currentStore(generated().name); }

// A model holding every heard node and following the store.
struct OpenList {
    DiscoverListModel model;
    explicit OpenList(std::shared_ptr<Database> store) {
        model.attach(std::move(store));
        processEventsUntil([&] { return model.isLoaded(); });
        QList<Contact> contacts = runToEnd(DatabaseManager::currentDatabase()->getContacts());
        model.setContacts(contacts);
    }
};

// One keystroke after another in the search ("n", "no", ..., then back), each
// timed until the visible list is applied.
void BM_KeystrokeInTheSearch(benchmark::State &state) {
    OpenList open(database());
    const QStringList queries{QStringLiteral("n"),       QStringLiteral("no"),     QStringLiteral("nod"),
                              QStringLiteral("node"),    QStringLiteral("node "),  QStringLiteral("node 1"),
                              QStringLiteral("node 12"), QStringLiteral("node 1"), QStringLiteral("hill"),
                              QStringLiteral("<00"),     QStringLiteral("")};
    Latencies latencies;
    int n = 0;
    for (auto _ : state) {
        DiscoverList::Filter filter = open.model.filter();
        filter.query = queries.at(n++ % queries.size());
        latencies.addIteration(state, timeOf([&] { open.model.setFilter(filter); }));
    }
    latencies.report(state);
}
BENCHMARK(BM_KeystrokeInTheSearch)->UseManualTime()->Iterations(220)->Unit(benchmark::kMillisecond);

// Type, hash-size and order changes in turn, each timed until applied.
void BM_FilterChange(benchmark::State &state) {
    OpenList open(database());
    Latencies latencies;
    int n = 0;
    for (auto _ : state) {
        DiscoverList::Filter filter = open.model.filter();
        switch (n++ % 6) {
        case 0: filter.types = {QStringLiteral("repeater")}; break;
        case 1: filter.hashSize = 2; break;
        case 2: filter.order = DiscoverList::Order::LeastHops; break;
        case 3: filter.types = {QStringLiteral("all")}; break;
        case 4: filter.hashSize.reset(); break;
        default: filter.order = DiscoverList::Order::HeardRecently; break;
        }
        latencies.addIteration(state, timeOf([&] { open.model.setFilter(filter); }));
    }
    latencies.report(state);
}
BENCHMARK(BM_FilterChange)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// An advert of a listed node stored while the list is open: from the commit
// until its row has moved to the top.
void BM_AdvertReachesTheOpenList(benchmark::State &state) {
    auto store = database();
    OpenList open(store);
    int resets = 0;
    QObject::connect(&open.model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    Latencies latencies;
    static int64_t lastMod = 1800000000;
    int n = 0;
    for (auto _ : state) {
        const int node = 500 + (n++ * 97) % 9000;
        const QByteArray key = nodeKey(node);
        const int64_t time = ++lastMod;
        const Clock::time_point committed = runToEnd(store->run([key, time, node](SqlSession &session) {
            const auto row = DiscoveredContactsCompanion::insert({.publicKey = key,
                                                                  .type = 2,
                                                                  .advName = QStringLiteral("Node %1 moved").arg(node),
                                                                  .lastAdvert = time,
                                                                  .lastMod = time});
            upsertRow(session, row, {QStringLiteral("public_key")});
            return Clock::now();
        }));
        processEventsUntil([&] { return open.model.rowCount() > 0 && open.model.visibleRow(0).publicKey == key; });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - committed);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    latencies.report(state);
    state.counters["resets"] = resets;
    if (resets != 0) state.SkipWithError("the open list was reset");
}
BENCHMARK(BM_AdvertReachesTheOpenList)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The discover screen opened in the application's window until its first
// frame drawn with rows. The event loop's lateness is watched from the
// opening until half a second after that frame, so that the screen's work
// after its first frame counts too. The first opening of the process also
// creates the screen's components for the first time (the start's
// preloading compiled them): it is reported on its own (first_*),
// the later openings as the median and p95. Closing the screen is watched
// apart (close_lateness_ms).
void BM_DiscoverScreenFirstFrame(benchmark::State &state) {
    database();
    QQuickView &view = applicationWindow();
    ScreenOpenings openings;
    double closing = 0;
    for (auto _ : state) {
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        QQuickItem *list = nullptr;
        // Made as the navigator makes it, within the opening; goes after the view.
        std::unique_ptr<DiscoverScreenState> screenState;
        {
            const DrawnWatch withRows(view, [&] { return list && list->property("count").toInt() > 0; });
            screenState = std::make_unique<DiscoverScreenState>(DiscoverScreenState::Args{});
            view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(screenState.get())}});
            view.setSource(QUrl(QStringLiteral("qrc:/Trellune/DiscoverScreen.qml")));
            list = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("nodeList"));
            withRows.waitUntilDrawn();
        }
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        QElapsedTimer settling;
        settling.start();
        processEventsUntil([&] { return settling.elapsed() >= 500; });
        openings.add(state, elapsed, probe);
        ScreenOpenings::close(view, screenState);
        closing = std::max(closing, probe.worstMs());
    }
    openings.report(state);
    state.counters["close_lateness_ms"] = closing;
}
BENCHMARK(BM_DiscoverScreenFirstFrame)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// A file of 10,000 entries imported into the open database, with the event
// loop's worst lateness while it reads, parses and stores.
void BM_Import10000Entries(benchmark::State &state) {
    auto store = database();
    const QString path = generated().folder.filePath(QStringLiteral("import.json"));
    {
        QList<DiscoveredContact> rows;
        for (int i = 0; i < kImported; ++i) {
            DiscoveredContact row;
            row.publicKey = keyOf(i, '\x55');
            row.type = 2;
            row.advName = QStringLiteral("Imported %1").arg(i);
            row.lastAdvert = 1700000000 + i;
            row.lastMod = 1700000000 + i;
            row.advLat = -41123456 + i;
            row.advLon = 174654321 + i;
            row.advertPath = QByteArray::fromHex("a1b2c3");
            row.advertPathLen = 3;
            rows.append(row);
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the file");
        file.write(RequestManager::discoveredContactsDocument(rows));
    }
    Latencies latencies;
    double worst = 0;
    for (auto _ : state) {
        LatenessProbe probe;
        DiscoveredContactsImport::Confirm yes = [](int) -> QCoro::Task<bool> { co_return true; };
        QElapsedTimer timer;
        timer.start();
        const auto outcome = runToEnd(DiscoveredContactsImport::importFile(path, std::nullopt, yes));
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        worst = std::max(worst, probe.worstMs());
        state.counters["stored"] = outcome ? double(outcome->stored.size()) : 0;
    }
    latencies.report(state);
    state.counters["worst_lateness_ms"] = worst;
}
BENCHMARK(BM_Import10000Entries)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The path view's init for 63 one-byte hops with the discover list in use:
// the preference, both store reads and the matching, until the hops are set.
void BM_PathViewInit(benchmark::State &state) {
    database();
    runToEnd(Preferences::shouldUseDiscoverListInPathViewer().set(true));
    QByteArray path;
    for (int i = 0; i < kPathHops; ++i)
        path.append(char((i * 37) & 0xFF));
    Latencies latencies;
    for (auto _ : state) {
        // Made as the navigator makes it; its own first read is left out.
        ViewPathScreenState view({.path = path, .pathHashSize = 1, .pathHashCount = kPathHops});
        processEventsUntil([&] { return view.isIdle(); });
        QElapsedTimer timer;
        timer.start();
        view.init();
        processEventsUntil([&] { return view.isIdle(); });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        state.counters["hops"] = double(view.pathItems().size());
    }
    latencies.report(state);
}
BENCHMARK(BM_PathViewInit)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWindowBenchmarksOverStore(argc, argv, generated); }
