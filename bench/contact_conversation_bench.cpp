// The direct conversation on a long history, under the test display: one
// conversation of 50,000 messages (both directions, a tenth of them
// command-line traffic, over 400 days) in a store of 200,000 direct and
// 1,000,000 channel messages.
//
// Measured: opening the conversation until its first frame with messages is
// drawn (and the resident memory it added); a message stored and a delivery
// marked reaching the open list, with the rows changed; scrolling from the
// newest message to the oldest and the jump to an oldest unread message
// 45,000 messages back, with the event loop's worst lateness; a search over
// the conversation; 200 send loops waiting at once against the fake radio;
// and, for comparison, reading the whole conversation at once as a watch
// that re-reads it on every change would. Run under xvfb-run.
#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/rows/contact_messages_companion.h"
#include "database/sql_session.h"
#include "database/store_list_model.h"
#include "database/table_statements.h"
#include "manager/ack_code_manager.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/direct_message_sender.h"
#include "manager/firmware_version_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "preferences/preference_store.h"
#include "screens/contacts/contact_messages_screen_state.h"
#include "support/fake_radio.h"
#include "utils/hex_util.h"

#include "app_window.h"
#include "bench_support.h"
#include "conversation_loops.h"
#include "frame_watch.h"
#include "generated_store.h"
#include "list_changes.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kContacts = 1000;
constexpr int kChannels = 100;
constexpr int kChannelMessages = 1000000;
constexpr int kDirectMessages = 200000;
constexpr int kOpenMessages = 50000;
constexpr int64_t kDay = 24LL * 3600 * 1000;
constexpr int64_t kFirst = 1700000000000;
// The open conversation's messages, oldest first, evenly over 400 days.
constexpr int64_t kStep = 400 * kDay / kOpenMessages;

using Clock = std::chrono::steady_clock;

struct Generated {
    QTemporaryDir folder;
    QByteArray ownKey = keyOf(0, '\x0e');
    QString name = HexUtil::bytesToHex(ownKey);
    std::vector<QByteArray> contactKeys;
    // The id of the open conversation's message 45,000 messages back from the newest.
    int64_t unreadTarget = 0;
    int64_t newestTimestamp = 0;
    QByteArray openKey() const { return contactKeys.front(); }
};

Generated &generated() {
    return generateOnce<Generated>([](Generated &data, SqlSession &session) {
        const QString own = HexUtil::bytesToHex(data.ownKey);
        for (int i = 0; i < kContacts; ++i) {
            data.contactKeys.push_back(keyOf(i + 1, '\x11'));
            insertContact(session, data.contactKeys.back(), QStringLiteral("Contact %1").arg(i));
        }
        for (int i = 0; i < kChannels; ++i)
            insertChannel(session, i, keyOf(i + 1, '\x22').left(16));
        for (int i = 0; i < kChannelMessages; ++i) {
            session.write(
                QStringLiteral(
                    "INSERT INTO channel_messages (channel_secret, path_len, txt_type, sender_timestamp, text, "
                    "timestamp) VALUES (?, 2, 0, ?, ?, ?)"),
                {keyOf(i % kChannels + 1, '\x22').left(16), int64_t(1700000000 + i / 10),
                 QStringLiteral("User %1: message %2").arg(i % 97).arg(i), kFirst + i});
        }
        // One direct message in four is the open conversation's, the others round the rest.
        int open = 0;
        for (int i = 0; i < kDirectMessages; ++i) {
            const bool isOpen = i % (kDirectMessages / kOpenMessages) == 0;
            const QString peer = HexUtil::bytesToHex(data.contactKeys[isOpen ? 0 : size_t(1 + i % (kContacts - 1))]);
            const bool incoming = i % 3 != 0;
            const int64_t timestamp = isOpen ? kFirst + int64_t(open) * kStep : kFirst + i;
            const int64_t txtType = isOpen && open % 10 == 5 ? 1 : 0;
            session.write(QStringLiteral("INSERT INTO contact_messages (status, \"to\", \"from\", path_len, txt_type, "
                                         "sender_timestamp, text, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {incoming ? QStringLiteral("received") : QStringLiteral("delivered"), incoming ? own : peer,
                           incoming ? peer : own, incoming ? SqlValue(int64_t(1)) : SqlValue(), txtType,
                           timestamp / 1000,
                           txtType == 1 ? QStringLiteral("%1|clock").arg(i % 100, 2, 10, QLatin1Char('0'))
                                        : QStringLiteral("meet at the ridge? direct %1").arg(i),
                           timestamp});
            if (!isOpen) continue;
            if (open == kOpenMessages - 45000) data.unreadTarget = session.lastInsertRowId();
            data.newestTimestamp = timestamp;
            ++open;
        }
    });
}

// The radio whose database is the generated one, connected and current.
struct Radio {
    FakeRadio fake;
    std::unique_ptr<TCPConnection> connection;
};

Radio &radio() {
    static std::unique_ptr<Radio> radio;
    if (radio) return *radio;
    radio = std::make_unique<Radio>();
    radio->fake.state().publicKey = generated().ownKey;
    radio->fake.start();
    radio->connection = std::make_unique<TCPConnection>(false, radio->fake.host(), radio->fake.port());
    runToEnd(radio->connection->connect());
    ConnectionManager::setCurrentConnection(radio->connection.get());
    SelfInfoResponse self;
    self.publicKey = generated().ownKey;
    self.name = QStringLiteral("Bench");
    runToEnd(ConnectionManager::setCurrentSelfInfo(self, true));
    runToEnd(DatabaseManager::currentDatabase()->waitUntilReady());
    return *radio;
}

std::shared_ptr<Database> database() {
    radio();
    return DatabaseManager::currentDatabase();
}

// The conversation's state, a base so that it goes after the view.
struct ConversationState {
    std::unique_ptr<ContactMessagesScreenState> state;
};

// The open contact's conversation in the application's window, unloaded
// again when it goes. Its state is made as the navigator makes it, within
// the opening's time.
struct OpenView : ConversationState, WindowScreen {
    static void prepare() { database(); }
    OpenView()
        : WindowScreen(QStringLiteral("qrc:/Trellune/ContactMessagesScreen.qml"), QStringLiteral("messageList"), {}) {}
    void aboutToLoad() override {
        state = std::make_unique<ContactMessagesScreenState>(ContactMessagesScreenState::Args{generated().openKey()});
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.get())}});
    }
};

[[maybe_unused]] const auto *const openRegistered =
    registerConversationLoop("BM_OpenConversation", openTheConversation<OpenView>, 10);

// A received message stored, then an own message marked delivered, while the
// view is open: from each commit until the first frame drawn after the list
// changed, and the rows each changed.
void BM_MessageAndDeliveryReachTheOpenView(benchmark::State &state) {
    auto store = database();
    OpenView view;
    view.open();
    // The first frame drawn with the change: a watch per change.
    ListChanges changes(view.view, view.state->messages());
    const auto watchNextChange = [&] {
        changes.insertedAt.reset();
        changes.changedAt.reset();
        changes.watchFrames();
    };
    Latencies stored;
    Latencies delivered;
    static int n = 0;
    const QString own = generated().name;
    const QString peer = HexUtil::bytesToHex(generated().openKey());
    for (auto _ : state) {
        watchNextChange();
        const int number = n++;
        const auto committed = runToEnd(store->run([own, peer, number](SqlSession &session) {
            insertRow(session, ContactMessagesCompanion::insert(
                                   QStringLiteral("received"), own, peer, 0, 1800000000 + number,
                                   QStringLiteral("new %1").arg(number), generated().newestTimestamp + 2 * number + 1));
            return Clock::now();
        }));
        stored.add(changes.drawnAfter(committed));
        // An own message waiting for its acknowledgement.
        SentResponse sent;
        sent.expectedAckCrc = uint32_t(0x50000000 + number);
        const int64_t id = runToEnd(store->insertOutgoingContactMessage(
            0, generated().openKey(), generated().ownKey, 1800000000, sent, QStringLiteral("ack me"), 0, 8));
        AckCodeManager::rememberContactMessageAckCode(id, sent.expectedAckCrc);
        processEventsUntil([&] {
            return view.state->messages()->data(view.state->messages()->index(0, 0), Qt::UserRole + 1).toLongLong() ==
                   id;
        });
        watchNextChange();
        changes.changedRows = 0;
        delivered.addIteration(state, changes.timeUntilDrawn([&] {
            runToEnd(AckCodeManager::markDelivered(store, sent.expectedAckCrc));
        }));
        state.counters["rows_changed_by_delivery"] = changes.changedRows;
    }
    stored.report(state, "stored_");
    delivered.report(state);
}
BENCHMARK(BM_MessageAndDeliveryReachTheOpenView)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Scrolls from the newest message to the oldest, 4,000 px a frame.
[[maybe_unused]] const auto *const scrollRegistered =
    registerConversationLoop("BM_ScrollToTheOldestMessage", scrollToTheOldestMessage<OpenView>, 1);

// Opens with the oldest unread message 45,000 messages back: from opening
// until the list has been positioned on it and drawn.
void BM_JumpToOldestUnread(benchmark::State &state) {
    auto store = database();
    const QString peer = HexUtil::bytesToHex(generated().openKey());
    jumpToTheOldestUnreadMessage<OpenView>(state, [&] {
        // Everything stored before the target counts as read.
        runToEnd(store->run([peer](SqlSession &session) {
            const SqlValue value = session.selectValue(
                QStringLiteral("SELECT timestamp FROM contact_messages WHERE id = ?"), {generated().unreadTarget});
            session.write(QStringLiteral("INSERT OR REPLACE INTO contact_messages_read_state (contact_public_key, "
                                         "last_read_timestamp) VALUES (?, ?)"),
                          {peer, std::get<int64_t>(value) - 1});
        }));
    });
}
BENCHMARK(BM_JumpToOldestUnread)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A search over the conversation: from the query until the first page of
// results is there. The scan runs on the store's worker.
[[maybe_unused]] const auto *const searchRegistered = registerConversationLoop(
    "BM_SearchTheConversation",
    [](benchmark::State &state) { searchTheConversation<OpenView>(state, QStringLiteral("DIRECT 1000")); }, 10);

// 200 sends to 200 contacts, each transmitted once and then waiting the
// radio's suggested time-out: the event loop's worst lateness from the first
// send until every loop has ended.
void BM_TwoHundredLoopsWaiting(benchmark::State &state) {
    database();
    radio().fake.state().suggestedTimeoutMs = 1000;
    FirmwareVersionManager::setVersionSource([]() -> QCoro::Task<int> { co_return 9; });
    runToEnd(Preferences::dmMaxDirectPathAttempts().set(0));
    runToEnd(Preferences::dmMaxFloodPathAttempts().set(1));
    DirectMessageSender &sender = DirectMessageSender::instance();
    sender.setRandomSource([](uint32_t) { return 500u; });
    for (auto _ : state) {
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        int maxWaiting = 0;
        for (int i = 0; i < 200; ++i)
            sender.send(
                {generated().contactKeys[size_t(1 + i)], QStringLiteral("ping %1").arg(i), false, std::nullopt, {}});
        processEventsUntil([&] {
            maxWaiting = std::max(maxWaiting, sender.runningSends());
            return sender.runningSends() == 0;
        });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["loops_at_once"] = maxWaiting;
        keepWorst(state, "worst_lateness_ms", probe.worstMs());
    }
    sender.setRandomSource({});
    FirmwareVersionManager::setVersionSource({});
}
BENCHMARK(BM_TwoHundredLoopsWaiting)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// For comparison: the whole conversation read at once, as a watch that
// re-reads it on every change would.
void BM_WholeHistoryReload(benchmark::State &state) {
    auto store = database();
    reloadTheWholeHistory(state,
                          [&] { return store->watchContactMessages(generated().openKey(), generated().ownKey); });
}
BENCHMARK(BM_WholeHistoryReload)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    return runWindowBenchmarks(argc, argv,
                               {.setUp =
                                    [] {
                                        generated();
                                        PreferenceStore::open(
                                            generated().folder.filePath(QStringLiteral("settings.ini")));
                                    },
                                .tearDown =
                                    [] {
                                        ConnectionManager::resetForTesting();
                                        runToEnd(DatabaseManager::resetForTesting());
                                    }});
}
