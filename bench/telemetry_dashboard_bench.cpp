// The telemetry dashboard with 50 cards, each with stored readings.
//
// Measured: a new reading of the first card stored while the dashboard is
// open, from the store call until the first frame drawn with its value;
// the readings of a telemetry answer of 20 readings on four channels made
// for a card (the readings only; the data is decoded once outside the
// loop). Run under xvfb-run.
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "packets/contact_response.h"
#include "packets/self_info_response.h"
#include "preferences/preference_store.h"
#include "screens/telemetry/telemetry_reading.h"
#include "screens/telemetry/telemetry_screen_state.h"
#include "telemetry/cayenne_lpp.h"
#include "widgets/keyed_row_list_model.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kCards = 50;

// Five readings on each of four channels: battery or voltage, temperature,
// humidity, pressure and luminosity.
QByteArray twentyReadings(int voltage = 0x0177) {
    QByteArray data;
    for (int channel = 1; channel <= 4; ++channel) {
        data += char(channel);
        data += QByteArray::fromHex("74") + char(voltage >> 8) + char(voltage & 0xff);
        data += char(channel) + QByteArray::fromHex("6700d7");
        data += char(channel) + QByteArray::fromHex("688e");
        data += char(channel) + QByteArray::fromHex("732797");
        data += char(channel) + QByteArray::fromHex("6501f4");
    }
    return data;
}

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('d'));
    QByteArray own = keyOf(0, '\x0d');
};

Generated &generated() {
    static std::unique_ptr<Generated> data;
    if (data) return *data;
    data = std::make_unique<Generated>();
    Database::setDocumentsDirectoryOverride(data->folder.path());
    return *data;
}

QByteArray sensorKey(int i) { return keyOf(1 + i, '\x4d'); }

// The store with 50 sensors on the dashboard, each with readings.
std::shared_ptr<Database> database() {
    if (DatabaseManager::currentDatabase()) return DatabaseManager::currentDatabase();
    runToEnd(DatabaseManager::setCurrentDatabase(generated().name));
    auto store = DatabaseManager::currentDatabase();
    runToEnd(store->waitUntilReady());
    SelfInfoResponse self;
    self.publicKey = generated().own;
    runToEnd(ConnectionManager::setCurrentSelfInfo(self, false));
    QList<QByteArray> keys;
    for (int i = 0; i < kCards; ++i) {
        ContactResponse contact;
        contact.publicKey = sensorKey(i);
        contact.type = 4;
        contact.outPathLen = uint8_t(i % 3);
        contact.outPath = QByteArray(64, '\0');
        contact.advName = QStringLiteral("Sensor %1").arg(i);
        runToEnd(store->upsertContact(contact));
        runToEnd(store->saveContactTelemetry(contact.publicKey, twentyReadings()));
        keys << contact.publicKey;
    }
    runToEnd(store->addTelemetryContacts(keys));
    return store;
}

struct DashboardState {
    TelemetryScreenState screenState{{}};
};

struct OpenDashboard : DashboardState, WindowScreen {
    OpenDashboard()
        : WindowScreen(QStringLiteral("qrc:/Trellune/TelemetryScreen.qml"), QStringLiteral("sensorList"),
                       {{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}}) {}
};

// The text of the topmost tile value shown, the first card's battery (a
// list's rows are found in the visual tree).
QString firstTileValue(QQuickItem &root) {
    const auto above = [](QQuickItem &a, QQuickItem &b) {
        const QPointF pa = a.mapToScene({0, 0});
        const QPointF pb = b.mapToScene({0, 0});
        return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
    };
    QQuickItem *top = nullptr;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible()) return;
        if (item->objectName() == QLatin1String("tileValue") && (!top || above(*item, *top))) top = item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(&root);
    return top ? top->property("text").toString() : QString();
}

void BM_StoredReadingRedrawn(benchmark::State &state) {
    auto store = database();
    applicationWindow();
    OpenDashboard dashboard;
    dashboard.open();
    processEventsUntil([&] { return dashboard.screenState.sensorsTab()->count() == kCards; });
    QQuickItem &root = *dashboard.view.rootObject();
    // When the card list's model took the new reading: the part before the view.
    QElapsedTimer modelClock;
    qint64 modelChangedAt = 0;
    QObject::connect(dashboard.screenState.sensorsTab()->cardModel(), &QAbstractItemModel::dataChanged,
                     [&] { modelChangedAt = modelClock.nsecsElapsed(); });
    Latencies latencies;
    std::vector<double> toModelMs;
    int voltage = 0x0168;
    for (auto _ : state) {
        // 3.60 V to 4.19 V in turn: a new battery text each time.
        voltage = voltage >= 0x01a3 ? 0x0168 : voltage + 1;
        const QString expected = QStringLiteral("%1%").arg((voltage * 10 - 3000) * 100 / 1200);
        QElapsedTimer timer;
        timer.start();
        modelClock.start();
        modelChangedAt = 0;
        const DrawnWatch drawn(dashboard.view, [&] { return firstTileValue(root) == expected; });
        runToEnd(store->saveContactTelemetry(sensorKey(0), twentyReadings(voltage)));
        drawn.waitUntilDrawn();
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        toModelMs.push_back(double(modelChangedAt) / 1e6);
    }
    latencies.report(state);
    // The store's write, its announcement, the watch's read and the cards' rebuild.
    std::sort(toModelMs.begin(), toModelMs.end());
    if (!toModelMs.empty()) {
        state.counters["to_model_median_ms"] = toModelMs[toModelMs.size() / 2];
        state.counters["to_model_p95_ms"] = toModelMs[toModelMs.size() * 95 / 100];
    }
    state.counters["cards"] = dashboard.screenState.sensorsTab()->count();
}
BENCHMARK(BM_StoredReadingRedrawn)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_ReadingsOfTwentyValues(benchmark::State &state) {
    const CayenneLppTelemetry telemetry = CayenneLpp::parse(twentyReadings());
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<TelemetryReading> readings = TelemetryReading::fromTelemetry(telemetry);
        count = readings.size();
        benchmark::DoNotOptimize(readings.data());
    }
    state.counters["readings"] = double(count);
}
BENCHMARK(BM_ReadingsOfTwentyValues)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv) {
    return runWindowBenchmarks(
        argc, argv,
        {.setUp = [] { PreferenceStore::open(generated().folder.filePath(QStringLiteral("settings.ini"))); },
         .tearDown = [] { runToEnd(DatabaseManager::resetForTesting()); }});
}
