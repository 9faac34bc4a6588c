// The main screen under the test display, on two stored databases of the
// radio used last: one of 1,000 contacts, 100 channels and 100,000 messages
// (50,000 direct over 500 peers, 50,000 over the channels), and one of
// 1,000,000 channel messages and 200,000 direct messages.
//
// Measured: from loading the screen until its first frame with chat rows
// drawn, with the resident memory at that frame (the most over the
// iterations, and the first screen's: all of it, its anonymous part and that
// of mapped files); 5,000 messages (half
// direct, half channel) queued on the fake radio and announced with the
// message-waiting push, stored while the lists follow, with the event loop's
// worst lateness, how the chat list changed and the processor time per
// message (the whole process's and the event loop's); and scrolling the
// contacts tab from top to bottom with the event loop's worst lateness. Run under
// xvfb-run, one database per run: --benchmark_filter=Small or Large.
#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/database_test_seam.h"
#include "database/sql_session.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "preferences/preference_store.h"
#include "screens/main_screen/main_screen_state.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "utils/hex_util.h"

#include "bench_support.h"
#include "frame_watch.h"
#include "generated_store.h"
#include "radio_thread.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/QQmlExtensionPlugin>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {

constexpr int kContacts = 1000;
constexpr int kChannels = 100;
constexpr int kQueued = 5000;
constexpr int64_t kFirst = 1700000000000;

struct Size {
    const char *name;
    int directMessages;
    int directPeers;
    int channelMessages;
};
constexpr Size kSmall{"small", 50000, 500, 50000};
constexpr Size kLarge{"large", 200000, 1000, 1000000};

QByteArray ownKey() { return keyOf(0, '\x0e'); }
QByteArray contactKey(int i) { return keyOf(i + 1, '\x11'); }
QByteArray channelSecret(int i) { return keyOf(i + 1, '\x22').left(16); }

// Writes the radio's database once per run (not measured) and makes it the
// one of the radio used last.
void generate(const Size &size) {
    static std::map<std::string, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir> &folder = folders[size.name];
    const bool exists = folder != nullptr;
    if (!exists) folder = std::make_unique<QTemporaryDir>();
    Database::setDocumentsDirectoryOverride(folder->path());
    PreferenceStore::open(folder->filePath(QStringLiteral("settings.ini")));
    if (exists) return;
    const QString own = HexUtil::bytesToHex(ownKey());
    writeStore(*folder, own, [&](SqlSession &session) {
        for (int i = 0; i < kContacts; ++i)
            insertContact(session, contactKey(i), QStringLiteral("Contact %1").arg(i), 1, int64_t(i % 50 == 0 ? 1 : 0),
                          0, 0, int64_t(1700000000 + i));
        for (int i = 0; i < kChannels; ++i)
            insertChannel(session, i, channelSecret(i));
        int64_t time = kFirst;
        for (int i = 0; i < size.channelMessages; ++i)
            insertChannelMessage(session, channelSecret(i % kChannels), own, i, ++time);
        for (int i = 0; i < size.directMessages; ++i)
            insertDirectMessage(session, own, HexUtil::bytesToHex(contactKey(i % size.directPeers)), i, 0, ++time);
    });
    SelfInfoResponse self;
    self.type = 1;
    self.publicKey = ownKey();
    self.name = QStringLiteral("Bench Radio");
    runToEnd(Preferences::currentSelfInfo().set(self));
    runToEnd(Preferences::onboardedPublicKeys().add(own));
    // The heap the writing freed goes back to the system: the resident memory
    // measured at the first frame is the screen's, not the generator's.
    malloc_trim(0);
}

// The radio whose database was generated: its key, contacts and channel slots.
void fillRadio(FakeRadioState &radio) {
    radio.publicKey = ownKey();
    radio.name = QStringLiteral("Bench Radio");
    radio.contacts.clear();
    for (int i = 0; i < kContacts; ++i) {
        FakeRadioContact contact;
        contact.publicKey = contactKey(i);
        contact.type = 1;
        contact.flags = i % 50 == 0 ? 1 : 0;
        contact.name = QStringLiteral("Contact %1").arg(i);
        contact.lastAdvert = 1;
        contact.lastModified = uint32_t(1700000000 + i);
        radio.contacts.append(contact);
    }
    radio.channels.clear();
    for (int i = 0; i < kChannels; ++i)
        radio.channels.append({QStringLiteral("#channel%1").arg(i), channelSecret(i)});
}

// The main screen in a window, its state started as the application starts it.
struct ShownScreen {
    QQuickView view;
    MainScreenState *state = nullptr;
    QQuickItem *chatList = nullptr;
    // Until the first frame drawn with chat rows.
    std::optional<DrawnWatch> firstRows;

    ShownScreen() {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(480, 800);
        firstRows.emplace(view, [this] { return chatList && chatList->property("count").toInt() > 0; });
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/MainScreen.qml")));
        view.show();
        state = qvariant_cast<MainScreenState *>(view.rootObject()->property("screenState"));
        chatList = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("chatList"));
    }
    void waitForChatRows() {
        firstRows->waitUntilDrawn();
        firstRows.reset();
    }
    void waitForOneFrame() {
        bool swapped = false;
        const FrameWatch frame(view, [&] { swapped = true; });
        view.update();
        processEventsUntil([&] { return swapped; });
    }
};

void resetStores() {
    ConnectionManager::resetForTesting();
    runToEnd(DatabaseManager::resetForTesting());
}

void firstFrame(benchmark::State &state, const Size &size) {
    generate(size);
    Latencies latencies;
    long resident = 0;
    // At the first screen's first frame, as the application shows it once:
    // the later screens' figures also hold what the earlier ones left (the
    // heap they freed but the allocator keeps, the caches they filled).
    std::optional<long> firstResident;
    ResidentKinds firstKinds;
    int rows = 0;
    for (auto _ : state) {
        resetStores();
        QElapsedTimer timer;
        timer.start();
        {
            ShownScreen screen;
            screen.waitForChatRows();
            const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
            state.SetIterationTime(double(elapsed.count()) / 1e9);
            latencies.add(elapsed);
            const long now = residentKilobytes();
            resident = std::max(resident, now);
            if (!firstResident) {
                firstResident = now;
                firstKinds = residentKinds();
            }
            rows = screen.chatList->property("count").toInt();
        }
        QCoreApplication::processEvents();
    }
    latencies.report(state);
    state.counters["rss_mb"] = double(resident) / 1024.0;
    state.counters["first_rss_mb"] = double(firstResident.value_or(0)) / 1024.0;
    state.counters["first_anon_mb"] = double(firstKinds.anonymousKb) / 1024.0;
    state.counters["first_file_mb"] = double(firstKinds.fileKb) / 1024.0;
    state.counters["chat_rows"] = rows;
}

// Connects the shown screen to the radio and waits for its connect sequence.
void connectScreen(ShownScreen &screen, RadioThread &radioThread, TCPConnection &connection) {
    bool finished = false;
    QObject listening;
    QObject::connect(screen.state, &MainScreenState::connectSequenceFinished, &listening, [&] { finished = true; });
    runToEnd(connection.connect());
    ConnectionManager::setCurrentConnection(&connection);
    processEventsUntil([&] { return finished; });
    (void)radioThread;
}

// The highest message ids, below which the messages stored later are counted.
struct StoredMark {
    int64_t contact = 0;
    int64_t channel = 0;
};

int64_t selectNumber(const QString &sql, const QList<SqlValue> &args = {}) {
    const SqlResult rows = runToEnd(DatabaseTestSeam::customSelect(*DatabaseManager::currentDatabase(), sql, args));
    const auto *number = std::get_if<int64_t>(&rows.row(0).at(0));
    return number ? *number : 0;
}

StoredMark storedMark() {
    return {selectNumber(QStringLiteral("SELECT MAX(id) FROM contact_messages")),
            selectNumber(QStringLiteral("SELECT MAX(id) FROM channel_messages"))};
}

// The messages stored after `mark`, read by id ranges: counting every row of
// the large database would keep the store's worker busy for as long as the
// work measured.
int64_t storedSince(const StoredMark &mark) {
    return selectNumber(QStringLiteral("SELECT (SELECT COUNT(*) FROM contact_messages WHERE id > ?) + "
                                       "(SELECT COUNT(*) FROM channel_messages WHERE id > ?)"),
                        {mark.contact, mark.channel});
}

// Processor time used so far, in milliseconds: the process's (every thread,
// the scene graph's included) and the calling thread's. Under load the drain's
// rate depends on the share of the processors the benchmark gets; its
// processor time per message does not.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}
double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// Runs the event loop for `time`, sleeping while no event is due: a loop that
// polls without waiting would take the processor from the threads measured.
void runEventLoopFor(std::chrono::milliseconds time) {
    bool over = false;
    QTimer::singleShot(time, [&over] { over = true; });
    processEventsUntil([&over] { return over; });
}

void queuedMessagesPush(benchmark::State &state, const Size &size) {
    generate(size);
    resetStores();
    RadioThread radioThread;
    FakeRadio &radio = radioThread.radio();
    radioThread.call([&radio] { fillRadio(radio.state()); });
    ShownScreen screen;
    screen.waitForChatRows();
    TCPConnection connection(false, radio.host(), radio.port());
    connectScreen(screen, radioThread, connection);
    QAbstractItemModel *chats = screen.state->chatList();
    int resets = 0, inserts = 0, moves = 0, changes = 0, removals = 0;
    // Ends before the counts it writes.
    QObject counting;
    QObject::connect(chats, &QAbstractItemModel::modelReset, &counting, [&] { ++resets; });
    QObject::connect(chats, &QAbstractItemModel::rowsInserted, &counting, [&] { ++inserts; });
    QObject::connect(chats, &QAbstractItemModel::rowsMoved, &counting, [&] { ++moves; });
    QObject::connect(chats, &QAbstractItemModel::rowsRemoved, &counting, [&] { ++removals; });
    QObject::connect(chats, &QAbstractItemModel::dataChanged, &counting, [&] { ++changes; });
    static int round = 0;
    for (auto _ : state) {
        const int base = round++ * kQueued;
        radioThread.call([&radio, base] {
            FakeRadioState &radioState = radio.state();
            for (int i = 0; i < kQueued; ++i) {
                const int n = base + i;
                if (i % 2 == 0) {
                    // Peers with and without a conversation so far.
                    radioState.waitingMessages.append(
                        FakeRadioFrames::contactMessage(contactKey((i / 2) % kContacts).left(6), 0,
                                                        uint32_t(1800000000 + n), QStringLiteral("queued %1").arg(n)));
                } else {
                    radioState.waitingMessages.append(FakeRadioFrames::channelMessage(
                        (i / 2) % kChannels, uint32_t(1800000000 + n), QStringLiteral("User 5: queued %1").arg(n)));
                }
            }
        });
        const StoredMark before = storedMark();
        LatenessProbe probe;
        const double processBefore = processCpuMs();
        const double guiBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        radioThread.call([&radio] { radio.send(FakeRadioFrames::messageWaiting()); });
        bool drained = false;
        while (!drained) {
            runEventLoopFor(std::chrono::milliseconds(200));
            drained = storedSince(before) >= kQueued;
        }
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.counters["cpu_ms_per_message"] = (processCpuMs() - processBefore) / kQueued;
        state.counters["gui_cpu_ms_per_message"] = (threadCpuMs() - guiBefore) / kQueued;
        // The lists follow the last commit.
        runEventLoopFor(std::chrono::seconds(1));
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        keepWorst(state, "worst_lateness_ms", probe.worstMs());
        keepWorst(state, "worst_block_cpu_ms", probe.worstCpuMs());
    }
    state.counters["chat_rows"] = chats->rowCount();
    state.counters["model_resets"] = resets;
    state.counters["row_inserts"] = inserts;
    state.counters["row_moves"] = moves;
    state.counters["row_removals"] = removals;
    state.counters["row_changes"] = changes;
    state.counters["messages_per_s"] = benchmark::Counter(double(kQueued), benchmark::Counter::kIsRate);
    runToEnd(connection.disconnect());
    resetStores();
}

void scrollContacts(benchmark::State &state, const Size &size) {
    generate(size);
    resetStores();
    ShownScreen screen;
    screen.waitForChatRows();
    screen.state->setSelectedTab(1);
    auto *list = screen.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("contactList"));
    processEventsUntil([&] { return list->property("count").toInt() == kContacts; });
    for (auto _ : state) {
        list->setProperty("contentY", list->property("originY"));
        screen.waitForOneFrame();
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        int frames = 0;
        while (!list->property("atYEnd").toBool()) {
            list->setProperty("contentY", list->property("contentY").toDouble() + 400);
            screen.waitForOneFrame();
            ++frames;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["frames"] = frames;
        keepWorst(state, "worst_lateness_ms", probe.worstMs());
    }
    resetStores();
}

void BM_SmallFirstFrame(benchmark::State &state) { firstFrame(state, kSmall); }
void BM_SmallQueuedMessagesPush(benchmark::State &state) { queuedMessagesPush(state, kSmall); }
void BM_SmallScrollContacts(benchmark::State &state) { scrollContacts(state, kSmall); }
void BM_LargeFirstFrame(benchmark::State &state) { firstFrame(state, kLarge); }
void BM_LargeQueuedMessagesPush(benchmark::State &state) { queuedMessagesPush(state, kLarge); }
BENCHMARK(BM_SmallFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallQueuedMessagesPush)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallScrollContacts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeQueuedMessagesPush)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    // Every frame writes a debug line.
    return runWindowBenchmarks(argc, argv, {.quietDebugLog = true, .tearDown = [] { resetStores(); }});
}
