// The settings screen of a radio whose database holds 5,000 contacts and 40
// channels, with the radio answering over TCP from a thread of its own.
//
// Measured: the settings screen opened in the application's window until its
// first frame drawn with the contact and channel counts (target: within
// 50 ms), with the event loop's worst lateness from the opening until half a
// second after that frame (target: never above 16 ms); and the screen's state
// alone until it holds its counts, with the lateness meanwhile. The first
// opening of the process also creates the screen's components for the first
// time: it is reported on its own (first_*). Run under xvfb-run.
#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/migrations.h"
#include "database/schema.h"
#include "database/sql_session.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "screens/settings/settings_screen_state.h"
#include "support/fake_radio.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"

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

#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kContacts = 5000;
constexpr int kChannels = 40;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('d'));
};

Generated &generated() {
    static std::unique_ptr<Generated> data;
    if (data) return *data;
    data = std::make_unique<Generated>();
    Database::setDocumentsDirectoryOverride(data->folder.path());
    auto session = SqlSession::open(data->folder.filePath(Database::fileName(data->name)), std::chrono::seconds(5));
    session->transaction([&] {
        Migrations::createAll(*session);
        session->setUserVersion(Schema::version);
        for (const Schema::Index &index : Schema::indexes())
            session->execute(index.createStatement);
        for (int i = 0; i < kContacts; ++i) {
            session->write("INSERT INTO contacts (public_key, type, flags, out_path_len, out_path, adv_name, "
                           "last_advert, adv_lat, adv_lon, last_mod) VALUES (?, ?, ?, -1, ?, ?, 1, ?, ?, 1)",
                           {keyOf(i, '\x45'), int64_t(1 + i % 4), int64_t(i % 16), QByteArray(64, '\0'),
                            QStringLiteral("Contact %1").arg(i), int64_t(-41000000 + i * 100),
                            int64_t(174000000 + i * 100)});
        }
        for (int i = 0; i < kChannels; ++i) {
            session->write("INSERT INTO channels (channel_idx, name, secret) VALUES (?, ?, ?)",
                           {int64_t(i), QStringLiteral("#channel%1").arg(i), keyOf(i + 1, '\x33').left(16)});
        }
    });
    session.reset();
    return *data;
}

std::shared_ptr<Database> database() {
    if (!DatabaseManager::currentDatabase()) {
        runToEnd(DatabaseManager::setCurrentDatabase(generated().name));
        runToEnd(DatabaseManager::currentDatabase()->waitUntilReady());
    }
    return DatabaseManager::currentDatabase();
}

// The fake radio on a thread of its own, so that its work is not the GUI thread's.
class RadioThread {
public:
    RadioThread() {
        _thread.start();
        _context.moveToThread(&_thread);
        call([this] {
            _radio = std::make_unique<FakeRadio>();
            _radio->state().firmwareProtocolVersion = 11;
            _radio->start();
        });
    }
    ~RadioThread() {
        call([this] { _radio.reset(); });
        _thread.quit();
        _thread.wait();
    }
    template <typename F> void call(F work) {
        QMetaObject::invokeMethod(&_context, work, Qt::BlockingQueuedConnection);
    }
    FakeRadio &radio() { return *_radio; }

private:
    QThread _thread;
    QObject _context;
    std::unique_ptr<FakeRadio> _radio;
};

// The radio connected as the current connection; main() makes it and lets it go.
struct ConnectedRadio {
    RadioThread thread;
    TCPConnection connection{false, thread.radio().host(), thread.radio().port()};
    ConnectedRadio() {
        runToEnd(connection.connect());
        ConnectionManager::setCurrentConnection(&connection);
    }
    ~ConnectedRadio() { ConnectionManager::resetForTesting(); }
};

bool countsShown(const SettingsScreenState &screen) {
    return screen.deviceInfoLoaded() && screen.contactCount() == kContacts && screen.channelCount() == kChannels;
}

// Waits half a second in the event loop, so that work after the measured moment counts in the lateness.
void settle() {
    QElapsedTimer settling;
    settling.start();
    processEventsUntil([&] { return settling.elapsed() >= 500; });
}

void BM_SettingsScreenShowsItsCounts(benchmark::State &state) {
    database();
    QQuickView &view = applicationWindow();
    Latencies later;
    double worst = 0;
    bool first = true;
    for (auto _ : state) {
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        QQuickItem *contacts = nullptr;
        QQuickItem *channels = nullptr;
        // Made as the navigator makes it, within the opening; goes after the view.
        std::unique_ptr<SettingsScreenState> screenState;
        {
            const QString contactsText = QStringLiteral("Contacts: %1/").arg(kContacts);
            const QString channelsText = QStringLiteral("Channels: %1/").arg(kChannels);
            const DrawnWatch withCounts(view, [&] {
                return contacts && channels && contacts->isVisible() &&
                       contacts->property("text").toString().startsWith(contactsText) &&
                       channels->property("text").toString().startsWith(channelsText);
            });
            screenState = std::make_unique<SettingsScreenState>(SettingsScreenState::Args{});
            view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(screenState.get())}});
            view.setSource(QUrl(QStringLiteral("qrc:/Trellune/SettingsScreen.qml")));
            contacts = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("contactsText"));
            channels = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("channelsText"));
            if (!contacts || !channels) throw std::runtime_error("the settings screen shows no counts");
            withCounts.waitUntilDrawn();
        }
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        settle();
        processEventsUntil([&] { return screenState->isIdle(); });
        if (first) {
            state.counters["first_open_ms"] = double(elapsed.count()) / 1e6;
            state.counters["first_lateness_ms"] = probe.takeWorstMs();
            first = false;
        } else {
            later.add(elapsed);
            worst = std::max(worst, probe.takeWorstMs());
        }
        view.setSource(QUrl());
        view.setInitialProperties({});
        screenState.reset();
        QCoreApplication::processEvents();
    }
    later.report(state);
    state.counters["worst_lateness_ms"] = worst;
}
BENCHMARK(BM_SettingsScreenShowsItsCounts)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The state without a view: from its making until it holds both counts.
void BM_SettingsStateCounts(benchmark::State &state) {
    database();
    Latencies latencies;
    double worst = 0;
    for (auto _ : state) {
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        SettingsScreenState screen(SettingsScreenState::Args{});
        processEventsUntil([&] { return countsShown(screen); });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        processEventsUntil([&] { return screen.isIdle(); });
        worst = std::max(worst, probe.worstMs());
    }
    latencies.report(state);
    state.counters["worst_lateness_ms"] = worst;
}
BENCHMARK(BM_SettingsStateCounts)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    generated();
    PreferenceStore::open(generated().folder.filePath(QStringLiteral("settings.ini")));
    {
        const ConnectedRadio radio;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    runToEnd(DatabaseManager::resetForTesting());
    return 0;
}
