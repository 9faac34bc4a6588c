// The received-packet log and the repeater health screens while the radio
// keeps them busy.
//
// Measured: the packet log open at its bottom in the application's window
// with 100 stored channels while 50 packets a second arrive for 60 s, a third
// of them group texts (the event loop's worst lateness, the model's inserts
// and removals, never a reset); one group-text row built against the 100
// channels, its channel the last one tried; the repeater health screen over 5,000
// stored contacts, 2,000 of them repeaters, as one repeater's advert changes
// its row (from the write until the row changed, the event loop's worst
// lateness meanwhile, and how the rows changed). Run under xvfb-run.
#include "database/database.h"
#include "database/sql_session.h"
#include "manager/database_manager.h"
#include "packets/channel_info_response.h"
#include "packets/contact_response.h"
#include "packets/log_rx_data_push.h"
#include "screens/tools/repeater_health_screen_state.h"
#include "screens/tools/rx_log_row.h"
#include "screens/tools/rx_log_screen_state.h"
#include "trellune/packet.h"
#include "trellune/rx_memory_logger.h"
#include "utils/time_util.h"

#include "app_window.h"
#include "bench_support.h"
#include "generated_store.h"
#include "group_text_payload.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <memory>
#include <random>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChannels = 100;
constexpr int kContacts = 5000;
constexpr int kRepeaters = 2000;

double msSince(Clock::time_point start) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / 1e6;
}

QByteArray channelSecret(int n) {
    QByteArray secret(16, char(0x40 + n % 64));
    secret[0] = char(n);
    secret[1] = char(0xA5);
    return secret;
}

QByteArray rawPacket(int header, const QByteArray &path, const QByteArray &payload) {
    return QByteArray(1, char(header)) + QByteArray(1, char(path.size())) + path + payload;
}

// Packet n of the stream: a third group texts on one of the stored channels,
// the rest adverts, acknowledgements and traces.
QByteArray streamPacket(int n, std::mt19937 &random) {
    QByteArray path(int(random() % 4), '\0');
    for (char &byte : path)
        byte = char(random());
    switch (n % 6) {
    case 0:
    case 3:
        return rawPacket(0x15, path,
                         groupTextPayload(channelSecret(int(random() % kChannels)),
                                          QStringLiteral("Node %1: message %2 on the mesh").arg(n % 17).arg(n),
                                          1700000000 + n));
    case 1:
    case 4: {
        QByteArray advert(32 + 4 + 64, '\0');
        for (char &byte : advert)
            byte = char(random());
        return rawPacket(
            0x11, path, advert + QByteArray::fromHex("921c3d8602c0dedcf7") + "Repeater " + QByteArray::number(n % 300));
    }
    case 2: return rawPacket(0x0E, path, QByteArray(4, char(n)));
    default: return rawPacket(0x26, QByteArray::fromHex("1c2a3b"), QByteArray::fromHex("0102030400000000") + "\xa1");
    }
}

void logPacket(const QByteArray &raw, double snr) {
    LogRxDataPush push;
    push.snr = snr;
    push.raw = raw;
    RxMemoryLogger::log(push, Packet::fromBytes(raw));
}

// A database of the 100 channels and 5,000 contacts (2,000 repeaters), made
// once and opened as the current one.
std::shared_ptr<Database> database() {
    static QTemporaryDir folder;
    static const QString name(64, QLatin1Char('d'));
    if (DatabaseManager::currentDatabase()) return DatabaseManager::currentDatabase();
    writeStore(folder, name, [](SqlSession &session) {
        for (int i = 0; i < kChannels; ++i) {
            ChannelInfoResponse channel;
            channel.channelIdx = uint8_t(i);
            channel.name = QStringLiteral("#channel%1").arg(i);
            channel.secret = channelSecret(i);
            Database::upsertChannel(session, channel);
        }
        const int64_t now = TimeUtil::getCurrentTimestampSeconds();
        for (int i = 0; i < kContacts; ++i) {
            ContactResponse contact;
            contact.publicKey = keyOf(i, '\x52');
            contact.type = i < kRepeaters ? 2 : 1 + (i % 3 == 0 ? 2 : 0);
            contact.advName =
                QStringLiteral("%1 %2").arg(i < kRepeaters ? QLatin1String("Repeater") : QLatin1String("Node")).arg(i);
            contact.outPathLen = 0xFF;
            contact.outPath = QByteArray(64, '\0');
            // Half of the repeaters heard within the hour, half two days ago.
            contact.lastMod = uint32_t(now - (i % 2 ? 600 : 172800));
            contact.lastAdvert = contact.lastMod;
            Database::upsertContact(session, contact);
        }
    });
    return currentStore(name);
}

struct ChangeCounts {
    int inserts = 0;
    int removals = 0;
    int resets = 0;
    int dataChanges = 0;
    explicit ChangeCounts(QAbstractItemModel *model) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this] { ++inserts; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this] { ++removals; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++dataChanges; });
    }
};

// The screen's state, made as the navigator makes it; a base of the view
// below, so that it goes after the screen is unloaded.
struct RxLogState {
    RxLogScreenState screenState{{}};
};

struct OpenRxLog : RxLogState, WindowScreen {
    OpenRxLog()
        : WindowScreen(QStringLiteral("qrc:/Trellune/RxLogScreen.qml"), QStringLiteral("logList"),
                       {{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}}) {}
};

// The packet log open at its bottom while 3,000 packets arrive at 50 a second.
void BM_PacketLogLive(benchmark::State &state) {
    applicationWindow();
    database();
    std::mt19937 random(11);
    for (auto _ : state) {
        RxMemoryLogger::clear();
        logPacket(streamPacket(0, random), 5.25);
        OpenRxLog view;
        view.open();
        QAbstractItemModel *model = view.screenState.entries();
        ChangeCounts changes(model);
        constexpr int kPackets = 3000, kPerSecond = 50;
        int logged = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        feeder.setInterval(1000 / kPerSecond);
        Clock::time_point start;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            const int due = std::min(kPackets, int(msSince(start) * kPerSecond / 1000));
            for (; logged < due; ++logged)
                logPacket(streamPacket(logged + 1, random), double(int(random() % 80) - 40) / 4);
        });
        QMetaObject::invokeMethod(view.list, "positionViewAtEnd");
        start = Clock::now();
        LatenessProbe probe;
        feeder.start();
        processEventsUntil([&] { return logged == kPackets && model->rowCount() == RxMemoryLogger::maxEntries; });
        // The last rows drawn: the list stayed at its bottom.
        const bool atEnd = view.list->property("atYEnd").toBool();
        state.SetIterationTime(msSince(start) / 1e3);
        state.counters["worst_lateness_ms"] = probe.worstMs();
        state.counters["inserts"] = changes.inserts;
        state.counters["removals"] = changes.removals;
        state.counters["resets"] = changes.resets;
        state.counters["at_bottom"] = atEnd;
    }
}
BENCHMARK(BM_PacketLogLive)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// One group-text row built against the 100 channels, its own the last tried.
void BM_GroupTextRow(benchmark::State &state) {
    const QList<Channel> channels = runToEnd(database()->getChannels());
    const QByteArray raw = rawPacket(
        0x15, QByteArray::fromHex("a1b2"),
        groupTextPayload(channelSecret(kChannels - 1), QStringLiteral("Hiker: on the ridge, all well"), 1700000000));
    const RxLogEntry entry{QDateTime::currentDateTime(), LogRxDataPush{7.25, raw}, Packet::fromBytes(raw)};
    Latencies latencies;
    for (auto _ : state) {
        const auto start = Clock::now();
        const RxLogRow row = RxLogRow::build(entry, channels);
        benchmark::DoNotOptimize(row);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        latencies.add(elapsed);
    }
    latencies.report(state);
}
BENCHMARK(BM_GroupTextRow)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One repeater heard again (its row goes from offline to online): from the
// write until the row changed.
void BM_RepeaterHealthEmission(benchmark::State &state) {
    auto store = database();
    RepeaterHealthScreenState health{{}};
    QAbstractItemModel *rows = health.repeaters();
    processEventsUntil([&] { return health.isLoaded() && rows->rowCount() == kRepeaters; });
    ChangeCounts changes(rows);
    Latencies latencies;
    double worstLateness = 0;
    int n = 0;
    for (auto _ : state) {
        // Repeater 2k was heard two days ago: offline until now.
        ContactResponse contact;
        contact.publicKey = keyOf(2 * (n % (kRepeaters / 2)), '\x52');
        contact.type = 2;
        contact.advName = QStringLiteral("Repeater %1").arg(2 * (n % (kRepeaters / 2)));
        contact.outPathLen = 0xFF;
        contact.outPath = QByteArray(64, '\0');
        contact.lastMod = uint32_t(TimeUtil::getCurrentTimestampSeconds() - (n / (kRepeaters / 2) % 2 ? 172800 : 0));
        contact.lastAdvert = contact.lastMod;
        ++n;
        const int before = changes.dataChanges + changes.inserts + changes.removals + changes.resets;
        LatenessProbe probe(std::chrono::milliseconds(1));
        const auto start = Clock::now();
        runToEnd(store->upsertContact(contact));
        processEventsUntil(
            [&] { return changes.dataChanges + changes.inserts + changes.removals + changes.resets > before; });
        const auto elapsed = Clock::now() - start;
        worstLateness = std::max(worstLateness, probe.worstMs());
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        latencies.add(elapsed);
    }
    latencies.report(state);
    state.counters["worst_lateness_ms"] = worstLateness;
    state.counters["data_changes"] = changes.dataChanges;
    state.counters["inserts"] = changes.inserts;
    state.counters["removals"] = changes.removals;
    state.counters["resets"] = changes.resets;
}
BENCHMARK(BM_RepeaterHealthEmission)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
