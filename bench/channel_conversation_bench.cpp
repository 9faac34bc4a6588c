// The channel conversation on a long history, under the test display: one
// channel of 100,000 messages (own and received, a tenth with heard repeats,
// spread over 400 days) inside a store of 1,000,000 channel messages.
//
// Measured: opening the conversation until its first frame with messages is
// drawn (and the resident memory it added); a message stored and a repeat
// heard reaching the open list; scrolling from the newest message to the
// oldest at a steady speed and the jump to an oldest unread message 90,000
// messages back, with the event loop's worst lateness; a search over the
// channel; and, for comparison, reading the channel's whole history at once.
// Run under xvfb-run.
#include "database/channel_message_list_model.h"
#include "database/database.h"
#include "database/rows/channel_messages_companion.h"
#include "database/sql_session.h"
#include "database/table_statements.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/preference_store.h"
#include "screens/channels/channel_messages_screen_state.h"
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
#include <QFile>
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
constexpr int kChannels = 50;
constexpr int kChannelMessages = 1000000;
constexpr int kOpenChannelMessages = 100000;
constexpr int64_t kDay = 24LL * 3600 * 1000;
constexpr int64_t kFirst = 1700000000000;
// The open channel's messages, oldest first, evenly over 400 days.
constexpr int64_t kStep = 400 * kDay / kOpenChannelMessages;

using Clock = std::chrono::steady_clock;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('d'));
    std::vector<QByteArray> secrets;
    // The id of the open channel's message 90,000 messages back from the newest.
    int64_t unreadTarget = 0;
    int64_t newestTimestamp = 0;
};

Generated &generated() {
    return generateOnce<Generated>([](Generated &data, SqlSession &session) {
        const QString own = HexUtil::bytesToHex(keyOf(0, '\x0e'));
        for (int i = 0; i < kChannels; ++i) {
            data.secrets.push_back(keyOf(i + 1, '\x22').left(16));
            insertChannel(session, i, data.secrets.back());
        }
        // One message in ten is the open channel's, the others round the rest.
        int open = 0;
        for (int i = 0; i < kChannelMessages; ++i) {
            const bool isOpen = i % (kChannelMessages / kOpenChannelMessages) == 0;
            const int channel = isOpen ? 0 : 1 + i % (kChannels - 1);
            const bool mine = i % 7 == 0;
            const int64_t timestamp = isOpen ? kFirst + int64_t(open) * kStep : kFirst + i;
            const bool repeated = isOpen && open % 10 == 0;
            session.write(QStringLiteral("INSERT INTO channel_messages (channel_secret, \"from\", path_len, txt_type, "
                                         "sender_timestamp, text, "
                                         "timestamp, repeats_heard_count) VALUES (?, ?, ?, 0, ?, ?, ?, ?)"),
                          {data.secrets[size_t(channel)], mine ? SqlValue(own) : SqlValue(),
                           mine ? SqlValue() : SqlValue(int64_t(2)), timestamp / 1000,
                           mine ? QStringLiteral("on my way to the ridge, message %1").arg(i)
                                : QStringLiteral("User %1: anyone near the hut? message %2").arg(i % 97).arg(i),
                           timestamp, repeated ? int64_t(1) : int64_t(0)});
            if (!isOpen) continue;
            const int64_t id = session.lastInsertRowId();
            if (repeated) {
                session.write(QStringLiteral(
                                  "INSERT INTO channel_message_heard_repeats (channel_message_id, path, path_len, snr, "
                                  "heard_at) VALUES (?, ?, 2, 5.5, ?)"),
                              {id, QByteArray::fromHex("a1b2"), timestamp / 1000});
            }
            if (open == kOpenChannelMessages - 90000) data.unreadTarget = id;
            data.newestTimestamp = timestamp;
            ++open;
        }
    });
}

std::shared_ptr<Database> database() { return currentStore(generated().name); }

// The conversation's state, made as the navigator makes it; a base of the
// view below, so that it goes after the screen is unloaded.
struct ConversationState {
    std::unique_ptr<ChannelMessagesScreenState> state =
        std::make_unique<ChannelMessagesScreenState>(ChannelMessagesScreenState::Args{.channelIdx = 0});
};

// A conversation of channel 0 in the window, unloaded again when it goes.
struct OpenView : ConversationState, WindowScreen {
    static void prepare() { database(); }
    OpenView()
        : WindowScreen(QStringLiteral("qrc:/Trellune/ChannelMessagesScreen.qml"), QStringLiteral("messageList"),
                       {{QStringLiteral("screenState"), QVariant::fromValue(state.get())}}) {}
};

[[maybe_unused]] const auto *const openRegistered =
    registerConversationLoop("BM_OpenConversation", openTheConversation<OpenView>, 10);

// A received message stored, then a repeat heard of it, while the view is
// open: from each commit until the list has the row, and the rows changed.
void BM_MessageAndRepeatReachTheOpenView(benchmark::State &state) {
    auto store = database();
    OpenView view;
    view.open();
    // The first frame drawn with a change puts it on screen: a watch per change.
    ListChanges changes(view.view, view.state->messages());
    Latencies stored;
    Latencies repeated;
    static int n = 0;
    for (auto _ : state) {
        changes.insertedAt.reset();
        changes.changedAt.reset();
        changes.watchFrames();
        changes.changedRows = 0;
        const QByteArray secret = generated().secrets[0];
        const int number = n++;
        // A message sent from here, as a send stores it: the repeat heard of it shows on its delivery line.
        const auto [id, committed] = runToEnd(store->run([secret, number](SqlSession &session) {
            auto message = ChannelMessagesCompanion::insert(
                0, 1800000000 + number, QStringLiteral("new %1").arg(number), generated().newestTimestamp + number + 1);
            message.channelSecret = std::optional(secret);
            message.from = std::optional(HexUtil::bytesToHex(keyOf(0, '\x0e')));
            const int64_t row = insertRow(session, message);
            return std::pair{row, Clock::now()};
        }));
        stored.add(changes.drawnAfter(committed));
        changes.insertedAt.reset();
        changes.watchFrames();
        repeated.addIteration(state, changes.timeUntilDrawn([&, row = id] {
            runToEnd(store->incrementChannelMessageRepeatsHeardCount(row));
        }));
        state.counters["rows_changed_by_repeat"] = changes.changedRows;
    }
    stored.report(state, "stored_");
    repeated.report(state);
}
BENCHMARK(BM_MessageAndRepeatReachTheOpenView)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Scrolls from the newest message to the oldest, 4,000 px a frame.
[[maybe_unused]] const auto *const scrollRegistered =
    registerConversationLoop("BM_ScrollToTheOldestMessage", scrollToTheOldestMessage<OpenView>, 1);

// Opens with the oldest unread message 90,000 messages back: from opening
// until the list has been positioned on it.
void BM_JumpToOldestUnread(benchmark::State &state) {
    auto store = database();
    const QByteArray secret = generated().secrets[0];
    jumpToTheOldestUnreadMessage<OpenView>(state, [&] {
        // Everything stored before the target counts as read.
        const int64_t readUpTo = runToEnd(store->run([](SqlSession &session) {
            const SqlValue value = session.selectValue(
                QStringLiteral("SELECT timestamp FROM channel_messages WHERE id = ?"), {generated().unreadTarget});
            return std::get<int64_t>(value) - 1;
        }));
        runToEnd(store->run([secret, readUpTo](SqlSession &session) {
            session.write(QStringLiteral("INSERT OR REPLACE INTO channel_messages_read_state (channel_secret, "
                                         "last_read_timestamp) VALUES (?, ?)"),
                          {secret, readUpTo});
        }));
    });
}
BENCHMARK(BM_JumpToOldestUnread)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A search over the channel's 100,000 messages: from the query until the
// first page of results is there. The scan runs on the store's worker.
[[maybe_unused]] const auto *const searchRegistered = registerConversationLoop(
    "BM_SearchTheChannel",
    [](benchmark::State &state) { searchTheConversation<OpenView>(state, QStringLiteral("MESSAGE 10000")); }, 10);

// For comparison: the channel's whole history read at once, as a watch that
// re-reads it on every change would.
void BM_WholeHistoryReload(benchmark::State &state) {
    auto store = database();
    const QByteArray secret = generated().secrets[0];
    reloadTheWholeHistory(state, [&] { return store->watchChannelMessages(secret); });
}
BENCHMARK(BM_WholeHistoryReload)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWindowBenchmarksOverStore(argc, argv, generated); }
