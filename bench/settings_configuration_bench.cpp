// The configuration tools against a radio that answers at once, over
// loopback TCP, with the radio on a thread of its own so that its time is
// told apart from the program's.
//
// Measured:
// - importing a configuration of 1,000 contacts (100 with custom names), 40
//   channels and 500 regions: the program's time per contact (wall time less
//   the radio's CPU time; target below 2 ms) and the event loop's worst
//   lateness while it runs (target: never blocked above 50 ms);
// - exporting that configuration: load, encode and write (target below
//   500 ms), with the lateness;
// - purging 1,000 contacts through the purge screen's state (target below
//   500 ms), with the lateness;
// - the region selector over 2,000 keys following one keystroke of a search
//   (target within 10 ms).
#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/rows/transport_key_util.h"
#include "database/sql_session.h"
#include "manager/configuration_export.h"
#include "manager/configuration_import.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/navigator_host.h"
#include "screens/settings/purge_data_screen_state.h"
#include "screens/settings/regions/region_selector_screen_state.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "utils/hex_util.h"

#include "bench_support.h"
#include "core_bench_main.h"
#include "radio_thread.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <deque>
#include <memory>

namespace {
// The custom-name count has to stay between 1 and the contact count: largeConfig() divides one by
// the other and uses the quotient as a modulus, which would be zero if there were more names than
// contacts.
constexpr int kContacts = 1000;
constexpr int kCustomNames = 100;
constexpr int kChannels = 40;
constexpr int kRegions = 500;
constexpr int kSelectorKeys = 2000;

// Answers questions as scripted (yes once the script is empty), and lets the
// save dialog choose `savePath`.
class ScriptedPresenter : public DialogPresenter {
public:
    std::deque<bool> answers;
    QString savePath;
    // Counts the bars and drops their text. BM_PurgeContacts polls this number to learn that the
    // purge has ended, so it has to be zeroed before each measured purge.
    int bars = 0;
    QCoro::Task<void> showMessageBar(MessageBar) override {
        ++bars;
        co_return;
    }
    QCoro::Task<bool> showConfirmDialog(QString, QString, QString, QString) override {
        // Answers are used up from the front, one for each question, so a script left over from
        // one operation would answer the next.
        if (answers.empty()) co_return true;
        const bool answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
    // A copy: QCoro's promise moves from an lvalue handed to co_return when
    // it converts, which would empty `savePath` after the first save.
    QCoro::Task<std::optional<QString>> pickSaveFile(QString) override { co_return std::optional<QString>(savePath); }
};

// A window that opens nothing, for the operations that need one.
class SilentHost : public NavigatorHost {
public:
    void pushScreen(quint64, const Route &, std::unique_ptr<QObject>) override {}
    bool popScreen() override { return false; }
    void closeScreensFrom(quint64, const QVariant &) override {}
};

// The radio with enough room, connected and identified, its database in a
// temporary folder.
struct Session {
    // The order matters: the radio gets its room before the connection opens, and the documents
    // folder is redirected before the current database is asked for, so that the store lands in
    // the temporary folder. The self info then identifies the radio, and only after that is its
    // database fetched and awaited.
    Session() {
        radioThread.call([this] {
            FakeRadioState &state = radioThread.radio().state();
            state.maxContactsHalf = 255;
            // 48 slots for the 40 channels of the configuration, so the import has room to spare.
            state.channels = QList<FakeRadioChannel>(kChannels + 8);
        });
        Database::setDocumentsDirectoryOverride(folder.path());
        connection = std::make_unique<TCPConnection>(false, radioThread.radio().host(), radioThread.radio().port());
        runToEnd(connection->connect());
        ConnectionManager::setCurrentConnection(connection.get());
        runToEnd(ConnectionManager::setCurrentSelfInfo(runToEnd(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        runToEnd(database->waitUntilReady());
        Navigator::instance().setHost(&host);
        DialogUtil::setPresenter(&presenter);
    }
    // The presenter, host and connection were handed out as raw pointers to this object's members,
    // so they are withdrawn here, before the members are destroyed. The session's own share of the
    // database is dropped before the manager is reset, and the folder override goes last, once the
    // store is no longer needed.
    ~Session() {
        DialogUtil::setPresenter(nullptr);
        Navigator::instance().setHost(nullptr);
        database.reset();
        ConnectionManager::resetForTesting();
        runToEnd(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }
    // Empties the radio's tables and the store's.
    void clear() {
        // Radio and store are emptied together, so that each run starts from the same state on
        // both sides. The channel list is replaced by blank entries and not cleared, because its
        // length is the number of slots the radio offers.
        radioThread.call([this] {
            FakeRadioState &state = radioThread.radio().state();
            state.contacts.clear();
            state.channels = QList<FakeRadioChannel>(kChannels + 8);
        });
        runToEnd(database->transaction([](SqlSession &sql) {
            for (const char *table : {"contacts", "channels", "region_transport_keys"})
                sql.write(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        }));
    }

    // Members are destroyed in reverse order, so the declarations keep two rules: the connection
    // goes before the radio it talks to, and the folder goes after everything that may still have
    // files in it.
    QTemporaryDir folder;
    RadioThread radioThread;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    SilentHost host;
    ScriptedPresenter presenter;
};

// Builds the same configuration on each call, with every value derived from the loop index.
// Sections that are not assigned here keep their defaults.
CompanionConfig largeConfig() {
    CompanionConfig config;
    QList<companion_config::Contact> contacts;
    for (int i = 0; i < kContacts; ++i) {
        const FakeRadioContact numbered = FakeRadioFrames::numberedContact(i + 1);
        companion_config::Contact entry{.type = 1,
                                        .name = numbered.name,
                                        .publicKey = HexUtil::bytesToHex(numbered.publicKey),
                                        .flags = 0,
                                        .latitude = QStringLiteral("-36.848461"),
                                        .longitude = QStringLiteral("174.763336"),
                                        .lastAdvert = 1700000000 + i};
        // 1000 / 100 gives 10, so contacts 0, 10, 20 and so on up to 990 get a custom name: 100 in
        // all.
        if (i % (kContacts / kCustomNames) == 0) entry.customName = QStringLiteral("Friend %1").arg(i);
        contacts.append(entry);
    }
    config.contacts = contacts;
    QList<companion_config::Channel> channels;
    for (int i = 0; i < kChannels; ++i) {
        const QString scope = QStringLiteral("#region%1").arg(i);
        // The channel secret is cut to 16 bytes, which makes 32 hex digits. The scope's key is
        // derived from its name, and the "#region" names differ from the "#area" names below, so
        // the 40 scopes add to the 500 listed regions and do not repeat any.
        channels.append({QStringLiteral("#channel%1").arg(i), HexUtil::bytesToHex(keyOf(i + 1, '\x33').left(16)), scope,
                         HexUtil::bytesToHex(TransportKeyUtil::getHashtagRegionKey(scope)), 86400});
    }
    config.channels = channels;
    QList<companion_config::RegionTransportKey> regions;
    for (int i = 0; i < kRegions; ++i) {
        const QString name = QStringLiteral("#area%1").arg(i);
        regions.append({name, HexUtil::bytesToHex(TransportKeyUtil::getHashtagRegionKey(name))});
    }
    config.regionTransportKeys = regions;
    return config;
}

// A pair of readings taken together: the wall clock and the processor time used so far by the
// radio's thread. Only the difference between two of them means anything.
struct Moment {
    std::chrono::nanoseconds wall, radio;
    static Moment now(const RadioThread &radio) {
        return {std::chrono::steady_clock::now().time_since_epoch(), radio.cpuTime()};
    }
    // The program's own time since `start`.
    double programMsSince(const Moment &start) const {
        // If the wall clock moved 3000 ms and the radio's thread used 1200 ms, the program is
        // charged 1800 ms. Time spent waiting while the radio is not computing stays in the
        // program's share.
        return double(((wall - start.wall) - (radio - start.radio)).count()) / 1e6;
    }
};

void BM_ImportConfiguration(benchmark::State &state) {
    Session session;
    const CompanionConfig config = largeConfig();
    double programMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.clear();
        session.presenter.bars = 0;
        state.ResumeTiming();
        // Made after the tables are cleared, so that the clearing does not count as lateness of
        // the import.
        LatenessProbe lateness;
        const Moment start = Moment::now(session.radioThread);
        runToEnd(ConfigurationImport::runWithDialogs(config, ConfigurationSelection::all(), {}));
        programMs += Moment::now(session.radioThread).programMsSince(start);
        keepWorst(state, "worst_lateness_ms", lateness.worstMs());
        state.PauseTiming();
        const auto stored = runToEnd(session.database->getContacts());
        // A count check outside the timing, so that an import that stored too little is not
        // reported as a fast one.
        if (stored.size() != kContacts) state.SkipWithError("contacts missing");
        state.ResumeTiming();
    }
    // The sum covers all iterations, hence both divisions: 4500 ms over 3 imports of 1000 contacts
    // is 1.5 ms per contact.
    state.counters["program_ms_per_contact"] = programMs / double(state.iterations()) / kContacts;
}
// Wall time is used because the import waits on another thread, which the processor time of this
// one would leave out.
BENCHMARK(BM_ImportConfiguration)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExportConfiguration(benchmark::State &state) {
    Session session;
    session.clear();
    // One unmeasured import fills the radio and the store. Exporting leaves the configuration in
    // place, so the iterations share it.
    runToEnd(ConfigurationImport::run(largeConfig(), ConfigurationSelection::all(), {}));
    session.presenter.savePath = session.folder.filePath(QStringLiteral("export.json"));
    Latencies latencies;
    for (auto _ : state) {
        LatenessProbe lateness;
        QElapsedTimer timer;
        timer.start();
        auto exportAll = []() -> QCoro::Task<std::optional<QString>> {
            const CompanionConfig loaded = co_await RequestManager::getCompanionConfiguration();
            const CompanionConfig selected =
                ConfigurationExport::selectedSections(loaded, ConfigurationSelection::all());
            co_return co_await DialogUtil::saveFile(
                ConfigurationExport::fileName(loaded.name, QDateTime::currentDateTime()),
                ConfigurationExport::encode(selected));
        };
        // An empty result means that no file was saved, and fails the benchmark.
        if (!runToEnd(exportAll())) state.SkipWithError("not saved");
        latencies.add(std::chrono::nanoseconds(timer.nsecsElapsed()));
        keepWorst(state, "worst_lateness_ms", lateness.worstMs());
    }
    latencies.report(state);
}
BENCHMARK(BM_ExportConfiguration)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_PurgeContacts(benchmark::State &state) {
    Session session;
    Latencies latencies;
    for (auto _ : state) {
        state.PauseTiming();
        session.clear();
        session.radioThread.call([&session] {
            for (int i = 0; i < kContacts; ++i)
                session.radioThread.radio().state().contacts.append(FakeRadioFrames::numberedContact(i + 1));
        });
        // The contacts were put straight into the radio's table; this sync copies them to the
        // store, so that the purge finds them on both sides.
        runToEnd(RequestManager::syncContacts());
        // Zeroed after the sync, since a bar counted earlier would end the wait below at once.
        session.presenter.bars = 0;
        // Purge them all: the first question closed, the second confirmed.
        session.presenter.answers = {false, true};
        state.ResumeTiming();
        LatenessProbe lateness;
        QElapsedTimer timer;
        timer.start();
        PurgeDataScreenState purge({});
        purge.purgeContacts();
        // purgeContacts() hands back nothing to wait for, so the first message bar marks the end.
        // A bar of any kind ends the wait, which is why the store is checked for leftovers
        // afterwards.
        processEventsUntil([&] { return session.presenter.bars > 0; });
        latencies.add(std::chrono::nanoseconds(timer.nsecsElapsed()));
        keepWorst(state, "worst_lateness_ms", lateness.worstMs());
        state.PauseTiming();
        if (!runToEnd(session.database->getContacts()).isEmpty()) state.SkipWithError("contacts left");
        state.ResumeTiming();
    }
    latencies.report(state);
}
BENCHMARK(BM_PurgeContacts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RegionSelectorKeystroke(benchmark::State &state) {
    Session session;
    session.clear();
    auto fill = [](SqlSession &sql) {
        for (int i = 0; i < kSelectorKeys; ++i) {
            // Index 100 gives "#region-26-100": the last part keeps names unique, while the middle
            // one makes 37 groups for the search to narrow to. "region-1" occurs in 595 names and
            // "region-12" in 54.
            const QString name = QStringLiteral("#region-%1-%2").arg(i % 37).arg(i);
            sql.write(QStringLiteral("INSERT INTO region_transport_keys (name, key) VALUES (?, ?)"),
                      {name, TransportKeyUtil::getHashtagRegionKey(name)});
        }
    };
    runToEnd(session.database->transaction(fill));
    RegionSelectorScreenState selector({});
    // Waits for the initial load, so that the first keystroke is not charged for it.
    processEventsUntil([&] { return selector.shownCount() == kSelectorKeys && selector.isIdle(); });
    // The texts narrow, widen again and end with an empty search, so each iteration starts from
    // the full list.
    const QStringList keystrokes = {
        QStringLiteral("r"),         QStringLiteral("re"),       QStringLiteral("reg"), QStringLiteral("region-1"),
        QStringLiteral("region-12"), QStringLiteral("region-1"), QStringLiteral("re"),  QString()};
    Latencies latencies;
    for (auto _ : state) {
        for (const QString &text : keystrokes) {
            QElapsedTimer timer;
            timer.start();
            selector.setSearchText(text);
            // No events are processed between keystrokes, so a sample holds just the work done
            // before setSearchText() returns.
            latencies.add(std::chrono::nanoseconds(timer.nsecsElapsed()));
        }
    }
    // The last search was empty, so all 2000 keys have to be shown again without another turn of
    // the event loop.
    if (selector.shownCount() != kSelectorKeys) state.SkipWithError("rows missing");
    latencies.report(state);
}
BENCHMARK(BM_RegionSelectorKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv, true); }
