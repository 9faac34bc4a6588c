// The settings screens of a radio whose database holds 5,000 contacts and 40
// channels, with the radio answering over TCP from a thread of its own.
//
// Measured: the settings screen opened in the application's window until its
// first frame drawn with the contact and channel counts, and the telemetry
// settings screen until its first frame drawn with the counts of contacts
// holding each telemetry permission (target: within 50 ms), each with the
// event loop's worst lateness from the opening until half a second after that
// frame (target: never above 16 ms); and the settings screen's state alone
// until it holds its counts, with the lateness meanwhile. The first opening of
// each screen also creates its components for the first time: it is reported
// on its own (first_*). Also reported: the GUI thread's processor time from
// the opening until that frame (gui_cpu_*), and the longest block of the GUI
// thread in processor time (worst_block_cpu_ms), which a loaded machine
// changes less than the times above. Run under xvfb-run.
#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/sql_session.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "screens/settings/settings_screen_state.h"
#include "screens/settings/telemetry_settings_screen_state.h"
#include "support/fake_radio.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"
#include "generated_store.h"
#include "radio_thread.h"
#include "screen_openings.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kContacts = 5000;
constexpr int kChannels = 40;

struct Generated {
    QTemporaryDir folder;
    QString name = QString(64, QLatin1Char('d'));
};

Generated &generated() {
    return generateOnce<Generated>([](Generated &, SqlSession &session) {
        for (int i = 0; i < kContacts; ++i)
            insertContact(session, keyOf(i, '\x45'), QStringLiteral("Contact %1").arg(i), int64_t(1 + i % 4),
                          int64_t(i % 16), int64_t(-41000000 + i * 100), int64_t(174000000 + i * 100));
        for (int i = 0; i < kChannels; ++i)
            insertChannel(session, i, keyOf(i + 1, '\x33').left(16));
    });
}

std::shared_ptr<Database> database() { return currentStore(generated().name); }

// The radio connected as the current connection; main() makes it and lets it go.
struct ConnectedRadio {
    RadioThread thread{[](FakeRadio &radio) { radio.state().firmwareProtocolVersion = 11; }};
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

// The stored contacts that hold every flag of `mask`.
int contactsWithFlags(int mask) {
    int count = 0;
    for (int i = 0; i < kContacts; ++i) {
        if (((i % 16) & mask) == mask) ++count;
    }
    return count;
}

// Waits half a second in the event loop, so that work after the measured moment counts in the lateness.
void settle() {
    QElapsedTimer settling;
    settling.start();
    processEventsUntil([&] { return settling.elapsed() >= 500; });
}

// The item of the loaded screen named `name`, found once it is there (a
// page built in stages makes some of its items after its first frame).
class Found {
public:
    explicit Found(QString name) : _name(std::move(name)) {}
    QQuickItem *in(QQuickView &view) {
        if (!_item && view.rootObject()) _item = view.rootObject()->findChild<QQuickItem *>(_name);
        return _item;
    }

private:
    QString _name;
    QPointer<QQuickItem> _item;
};

// What tells that an opened screen shows what is measured; made anew for each opening.
using ShownCheck = std::function<bool(QQuickView &)>;

// Opens the screen of `url` with a state of type State in the application's
// window, made as the navigator makes it within the opening, until the first
// frame drawn while the check `shown` makes holds; the iteration's time.
// Reports the first opening on its own (first_*), then the median of the
// others and the event loop's worst lateness from each opening until half a
// second after its frame (worst_lateness_ms).
template <typename State>
void openScreens(benchmark::State &state, const QString &url, const std::function<ShownCheck()> &shown) {
    database();
    QQuickView &view = applicationWindow();
    ScreenOpenings openings;
    // The GUI thread's processor time from the opening until the frame.
    Latencies opening;
    for (auto _ : state) {
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        // Goes after the view.
        std::unique_ptr<State> screenState;
        {
            const ShownCheck check = shown();
            const DrawnWatch withCounts(view, [&] { return view.rootObject() && check(view); });
            screenState = std::make_unique<State>(typename State::Args{});
            view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(screenState.get())}});
            const auto openingStart = LatenessProbe::threadCpuTime();
            view.setSource(QUrl(url));
            if (!view.rootObject()) throw std::runtime_error("the screen did not load");
            withCounts.waitUntilDrawn();
            if (!openings.isFirst()) opening.add(LatenessProbe::threadCpuTime() - openingStart);
        }
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        settle();
        processEventsUntil([&] { return screenState->isIdle(); });
        openings.add(state, elapsed, probe);
        ScreenOpenings::close(view, screenState);
    }
    openings.report(state);
    opening.report(state, "gui_cpu_");
}

// The settings screen until its device information shows both counts.
void BM_SettingsScreenShowsItsCounts(benchmark::State &state) {
    openScreens<SettingsScreenState>(state, QStringLiteral("qrc:/Trellune/SettingsScreen.qml"), [] {
        return [contacts = std::make_shared<Found>(QStringLiteral("contactsText")),
                channels = std::make_shared<Found>(QStringLiteral("channelsText"))](QQuickView &view) {
            QQuickItem *contactsItem = contacts->in(view);
            QQuickItem *channelsItem = channels->in(view);
            return contactsItem && channelsItem && contactsItem->isVisible() &&
                   contactsItem->property("text").toString().startsWith(
                       QStringLiteral("Contacts: %1/").arg(kContacts)) &&
                   channelsItem->property("text").toString().startsWith(QStringLiteral("Channels: %1/").arg(kChannels));
        };
    });
}
BENCHMARK(BM_SettingsScreenShowsItsCounts)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The telemetry settings screen until its three rows of specific contacts
// show how many contacts hold their permission.
void BM_TelemetrySettingsScreenShowsItsCounts(benchmark::State &state) {
    const std::pair<const char *, int> rows[] = {
        {"baseContactsRow", TelemetrySettingsScreenState::basePermission},
        {"locationContactsRow", TelemetrySettingsScreenState::locationPermission},
        {"environmentContactsRow", TelemetrySettingsScreenState::environmentPermission},
    };
    openScreens<TelemetrySettingsScreenState>(state, QStringLiteral("qrc:/Trellune/TelemetrySettingsScreen.qml"), [&] {
        auto found = std::make_shared<std::vector<std::pair<Found, QString>>>();
        for (const auto &[name, mask] : rows)
            found->emplace_back(Found(QLatin1String(name)),
                                QString::number(contactsWithFlags(mask)) + QLatin1Char(' '));
        return [found](QQuickView &view) {
            for (auto &[row, count] : *found) {
                QQuickItem *item = row.in(view);
                if (!item || !item->isVisible() || !item->property("subtitle").toString().startsWith(count))
                    return false;
            }
            return true;
        };
    });
}
BENCHMARK(BM_TelemetrySettingsScreenShowsItsCounts)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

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
    return runWindowBenchmarks(argc, argv,
                               {.quietDebugLog = true,
                                .setUp =
                                    [] {
                                        generated();
                                        PreferenceStore::open(
                                            generated().folder.filePath(QStringLiteral("settings.ini")));
                                    },
                                .run =
                                    [] {
                                        const ConnectedRadio radio;
                                        benchmark::RunSpecifiedBenchmarks();
                                    },
                                .tearDown = [] { runToEnd(DatabaseManager::resetForTesting()); }});
}
