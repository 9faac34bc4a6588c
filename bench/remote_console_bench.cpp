// The remote command line on a long history: one node with 20,000
// command-line lines (own commands and the node's replies, with numbered
// settings traffic between them) inside a store of 100,000 direct messages.
//
// Measured: opening the console until its list model holds its first page;
// opening the console's screen in the application's window until its first
// frame drawn with lines (the first opening of the process, which also
// creates the screen's components for the first time, and later ones); a reply stored while the
// console is open until the list has the row (as an insert at the newest
// end, never a reset). Run under xvfb-run.
#include "database/database.h"
#include "database/rows/contact.h"
#include "database/rows/contact_messages_companion.h"
#include "database/sql_session.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "packets/self_info_response.h"
#include "preferences/preference_store.h"
#include "screens/contacts/contact_command_line_screen_state.h"
#include "screens/remote/command_line_widget_state.h"
#include "utils/hex_util.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"
#include "generated_store.h"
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

#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kMessages = 100000;
constexpr int kConsoleLines = 20000;
constexpr int kContacts = 200;
constexpr int64_t kFirst = 1700000000000;

using Clock = std::chrono::steady_clock;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('e'));
    QByteArray own = keyOf(0, '\x0e');
    QByteArray node = keyOf(1, '\x2e');
    int64_t newest = 0;
};

Generated &generated() {
    return generateOnce<Generated>([](Generated &data, SqlSession &session) {
        const QString own = HexUtil::bytesToHex(data.own);
        const QString node = HexUtil::bytesToHex(data.node);
        // One message in five is the node's console traffic, the others
        // round the other contacts' conversations.
        for (int i = 0; i < kMessages; ++i) {
            const bool console = i % (kMessages / kConsoleLines) == 0;
            const bool mine = i % 2 == 0;
            const QString other = HexUtil::bytesToHex(keyOf(2 + i % kContacts, '\x3e'));
            const QString peer = console ? node : other;
            const int64_t timestamp = kFirst + int64_t(i) * 1000;
            const QString text = console
                                     ? (i % 3 == 0 ? QStringLiteral("%1|get name").arg(i % 100, 2, 10, QLatin1Char('0'))
                                                   : QStringLiteral("clock %1").arg(i))
                                     : QStringLiteral("see you at the hut, message %1").arg(i);
            session.write(
                QStringLiteral(
                    "INSERT INTO contact_messages (status, \"to\", \"from\", txt_type, sender_timestamp, text, "
                    "timestamp) VALUES ('received', ?, ?, ?, ?, ?, ?)"),
                {mine ? peer : own, mine ? own : peer, console ? int64_t(1) : int64_t(0), timestamp / 1000, text,
                 timestamp});
            data.newest = timestamp;
        }
    });
}

// The generated store as the current one, with the own identity current.
std::shared_ptr<Database> database() {
    if (!DatabaseManager::currentDatabase()) {
        currentStore(generated().name);
        SelfInfoResponse self;
        self.publicKey = generated().own;
        runToEnd(ConnectionManager::setCurrentSelfInfo(self, false));
    }
    return DatabaseManager::currentDatabase();
}

const QString &nodeHex() {
    static const QString hex = HexUtil::bytesToHex(generated().node);
    return hex;
}

// Opening the console: from the call until the model holds its first page.
void BM_OpenConsole(benchmark::State &state) {
    auto store = database();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        CommandLineWidgetState console;
        console.open(nodeHex(), 2, nullptr);
        processEventsUntil([&] { return console.historyModel()->isFirstPageRead(); });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        state.counters["rows"] = console.historyModel()->rowCount();
    }
}
BENCHMARK(BM_OpenConsole)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The node as a contact.
Contact nodeContact() {
    Contact contact;
    contact.publicKey = generated().node;
    contact.type = 1;
    contact.advName = QStringLiteral("Ridge");
    return contact;
}

// The state of the console's screen, made as the navigator makes it; a base
// of the view below, so that it goes after the screen is unloaded.
struct ConsoleScreenState {
    ContactCommandLineScreenState screenState{{.contact = nodeContact()}};
};

// The console's screen of the node, as its contact's screen opens it, in the
// window; unloaded again when it goes.
struct OpenView : ConsoleScreenState, WindowScreen {
    OpenView()
        : WindowScreen(QStringLiteral("qrc:/Trellune/ContactCommandLineScreen.qml"), QStringLiteral("consoleLines"),
                       {{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}}) {}
};

// Opening the console's screen: from the call until the first frame drawn
// with lines in the list.
void BM_OpenConsoleDrawn(benchmark::State &state) {
    database();
    applicationWindow();
    Latencies latencies;
    bool first = true;
    for (auto _ : state) {
        {
            OpenView view;
            const auto elapsed = view.openTimed(state, latencies);
            // The first opening of the process also creates the screen's components for the
            // first time (their types were compiled by the start's preloading).
            if (first) {
                state.counters["first_open_ms"] = double(elapsed.count()) / 1e6;
                first = false;
            }
            state.counters["rows"] = view.list->property("count").toInt();
        }
        QCoreApplication::processEvents();
    }
    latencies.report(state);
}
BENCHMARK(BM_OpenConsoleDrawn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A reply stored while the console is open: from the commit until the
// model has inserted the row at the newest end.
void BM_ReplyReachesTheOpenConsole(benchmark::State &state) {
    auto store = database();
    CommandLineWidgetState console;
    console.open(nodeHex(), 2, nullptr);
    StoreListModel *model = console.historyModel();
    processEventsUntil([&] { return model->isFirstPageRead(); });
    std::optional<Clock::time_point> insertedAt;
    int insertedRow = -1;
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int) {
        insertedAt = Clock::now();
        insertedRow = first;
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    static int n = 0;
    for (auto _ : state) {
        insertedAt.reset();
        const int number = n++;
        const Clock::time_point committed = runToEnd(store->run([number](SqlSession &session) {
            auto message = ContactMessagesCompanion::insert(
                QStringLiteral("received"), HexUtil::bytesToHex(generated().own), nodeHex(), 1, 1800000000,
                QStringLiteral("reply %1").arg(number), generated().newest + number + 1);
            insertRow(session, message);
            return Clock::now();
        }));
        processEventsUntil([&] { return insertedAt.has_value(); });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(*insertedAt - committed);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
    }
    state.counters["inserted_at_row"] = insertedRow;
    state.counters["resets"] = resets;
}
BENCHMARK(BM_ReplyReachesTheOpenConsole)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWindowBenchmarksOverStore(argc, argv, generated); }
