// The internet map with 10,000 uploaded nodes from the local web service,
// over the local tile server, both on threads of their own so that their
// answering never runs on the GUI thread measured. Run under xvfb-run.
//
// Measured: from the answer's arrival (the web client's reply finished,
// its whole body received) until the first frame drawn with the clustered
// markers at zoom 2 (the answer's reading, the markers and their clusters;
// target: below 200 ms), with the event loop's worst lateness from the
// refresh until then; the same from the refresh press, the request and the
// transfer over loopback included (press_to_drawn_*); and a keystroke in the
// search bar until its result rows are in the list (rows_ms, target below
// 10 ms) and until the frame showing them is drawn (drawn_ms).
#include "api/api.h"
#include "screens/map/internet_map_screen_state.h"
#include "services/app_info_service_impl.h"
#include "services/device_info_service_impl.h"
#include "widgets/map/marker_cluster_model.h"
#include "widgets/map/tile_map.h"

#include "bench_support.h"
#include "frame_watch.h"
#include "local_tiles.h"
#include "support/tools_web_service.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
constexpr int kNodes = 10000;

// The tools' web service on a thread of its own; `nodes` is the body of the
// nodes' answer.
class WebServiceThread {
public:
    WebServiceThread() {
        _context.moveToThread(&_thread);
        _thread.start();
        onThread([this] {
            _server = std::make_unique<testing_support::HttpsTestServer>();
            _service = std::make_unique<testing_support::ToolsWebService>(*_server);
            _url = _server->url();
        });
    }
    ~WebServiceThread() {
        onThread([this] {
            _service.reset();
            _server.reset();
        });
        _thread.quit();
        _thread.wait();
    }
    WebServiceThread(const WebServiceThread &) = delete;
    WebServiceThread &operator=(const WebServiceThread &) = delete;

    QString url() const { return _url; }
    void setNodes(const QByteArray &body) {
        onThread([this, body] { _service->nodesBody = body; });
    }

private:
    void onThread(const std::function<void()> &call) {
        QMetaObject::invokeMethod(&_context, call, Qt::BlockingQueuedConnection);
    }

    QThread _thread;
    QObject _context;
    std::unique_ptr<testing_support::HttpsTestServer> _server;
    std::unique_ptr<testing_support::ToolsWebService> _service;
    QString _url;
};

struct World {
    LocalTiles tiles;
    WebServiceThread web;
    std::unique_ptr<API> api;
    const QByteArray nodes = testing_support::ToolsWebService::generatedNodes(kNodes);

    World() {
        api = std::make_unique<API>(API::Options{
            .baseUrl = web.url(),
            .extraCaCertificates = {testing_support::testCertificates().authority},
            .appInfoService = std::make_shared<AppInfoServiceImpl>([] {
                return AppInfoServiceImpl::PackageInfo{QStringLiteral("trellune-bench"), QStringLiteral("1.0.0")};
            }),
            .deviceInfoService = std::make_shared<DeviceInfoServiceImpl>(),
        });
        API::setInstanceForTesting(api.get());
        web.setNodes(nodes);
    }
    ~World() { API::setInstanceForTesting(nullptr); }
};

// When the web client's last reply came in whole: the moment its network
// access manager reports it finished, before the client reads its body. The
// manager is found as it takes its first reply as a child, so the watch must
// be there before the first request.
class AnswerWatch : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    AnswerWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~AnswerWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    AnswerWatch(const AnswerWatch &) = delete;
    AnswerWatch &operator=(const AnswerWatch &) = delete;

    void clear() { _arrivedAt.reset(); }
    std::optional<Clock::time_point> arrivedAt() const { return _arrivedAt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ChildAdded) return false;
        auto *manager = qobject_cast<QNetworkAccessManager *>(watched);
        if (!manager || _managers.contains(manager)) return false;
        _managers.append(manager);
        connect(manager, &QNetworkAccessManager::finished, this, [this] { _arrivedAt = Clock::now(); });
        return false;
    }

private:
    QList<QNetworkAccessManager *> _managers;
    std::optional<Clock::time_point> _arrivedAt;
};

// The internet map screen in a window of a phone's size, its nodes loaded.
struct OpenMap {
    World world;
    AnswerWatch answers;
    // Made as the navigator makes it; goes after the view.
    InternetMapScreenState screenState{InternetMapScreenState::Args{}};
    QQuickView view;
    TileMap *map = nullptr;
    MarkerClusterModel *clusters = nullptr;

    OpenMap() {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/InternetMapScreen.qml")));
        view.resize(480, 800);
        view.show();
        if (!view.rootObject()) return;
        map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
        clusters = view.rootObject()->findChild<MarkerClusterModel *>();
        processEventsUntil([&] { return !screenState.loading() && screenState.markerCount() == kNodes; });
    }
    bool ready() const { return map && clusters; }
    // Runs the event loop until the cluster rows stop changing for half a second.
    int settledRows() {
        int rows = -1;
        QElapsedTimer still;
        still.start();
        while (still.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (clusters->rowCount() != rows) {
                rows = clusters->rowCount();
                still.restart();
            }
        }
        return rows;
    }
};

// The median, p95 and worst of `ms` as NAME_median_ms, NAME_p95_ms and NAME_max_ms.
void reportMs(benchmark::State &state, const std::string &name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters[name + "_max_ms"] = ms.back();
}

// A refresh: first to no nodes, then (measured) to the 10,000 again, from
// the answer's arrival until the frame with every cluster row of zoom 2 is
// drawn; from the refresh press as well.
void BM_InternetMapAnswerToClusteredMarkers(benchmark::State &state) {
    OpenMap open;
    if (!open.ready()) {
        state.SkipWithError("the internet map did not load");
        return;
    }
    const int rows = open.settledRows();
    Latencies fromAnswer;
    Latencies fromPress;
    double worst = 0;
    for (auto _ : state) {
        open.world.web.setNodes(R"({"nodes":[]})");
        open.screenState.loadNodes();
        processEventsUntil([&] { return !open.screenState.loading() && open.clusters->rowCount() == 0; });
        open.world.web.setNodes(open.world.nodes);
        open.answers.clear();
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        const DrawnWatch drawn(open.view, [&] { return open.clusters->rowCount() == rows; });
        open.screenState.loadNodes();
        const auto drawnAt = drawn.waitUntilDrawn();
        const auto pressed = std::chrono::nanoseconds(timer.nsecsElapsed());
        if (!open.answers.arrivedAt()) {
            state.SkipWithError("no answer was seen arriving");
            return;
        }
        const auto answered = std::chrono::duration_cast<std::chrono::nanoseconds>(drawnAt - *open.answers.arrivedAt());
        state.SetIterationTime(double(answered.count()) / 1e9);
        fromAnswer.add(answered);
        fromPress.add(pressed);
        worst = std::max(worst, probe.worstMs());
    }
    fromAnswer.report(state);
    fromPress.report(state, "press_to_drawn_");
    state.counters["worst_lateness_ms"] = worst;
    state.counters["zoom"] = open.map->zoom();
    state.counters["markers"] = open.screenState.markerCount();
    state.counters["cluster_rows"] = rows;
}
BENCHMARK(BM_InternetMapAnswerToClusteredMarkers)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One keystroke after another in the search bar ("n", "no", ..., then back
// to empty), each timed until its rows are in the result list, and until
// the frame showing them is drawn.
void BM_InternetMapKeystrokeToResultRows(benchmark::State &state) {
    OpenMap open;
    if (!open.ready()) {
        state.SkipWithError("the internet map did not load");
        return;
    }
    open.settledRows();
    auto *field = open.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("searchField"));
    auto *list = open.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("searchResultList"));
    if (!field || !list) {
        state.SkipWithError("no search bar");
        return;
    }
    field->forceActiveFocus();
    // Typed forwards, then erased; "<0" anchors to the keys' start.
    const QString typed = QStringLiteral("node 01<");
    std::vector<std::pair<bool, QChar>> keys;
    for (const QChar c : typed)
        keys.emplace_back(true, c);
    for (qsizetype i = 0; i < typed.size(); ++i)
        keys.emplace_back(false, QChar());
    std::vector<double> rows;
    std::vector<double> drawn;
    size_t n = 0;
    for (auto _ : state) {
        const auto [typing, c] = keys[n++ % keys.size()];
        const QString before = open.screenState.searchText();
        const QString after = typing ? before + c : before.chopped(1);
        QElapsedTimer timer;
        timer.start();
        const DrawnWatch frame(open.view, [&] {
            return open.screenState.searchText() == after &&
                   list->property("count").toInt() == open.screenState.searchResults()->rowCount();
        });
        if (typing)
            QTest::keyClick(&open.view, c.toLatin1());
        else
            QTest::keyClick(&open.view, Qt::Key_Backspace);
        const auto applied = std::chrono::nanoseconds(timer.nsecsElapsed());
        if (open.screenState.searchText() != after) {
            state.SkipWithError("the keystroke did not reach the search");
            return;
        }
        frame.waitUntilDrawn();
        const auto shown = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(applied.count()) / 1e9);
        rows.push_back(double(applied.count()) / 1e6);
        drawn.push_back(double(shown.count()) / 1e6);
    }
    reportMs(state, "rows", rows);
    reportMs(state, "drawn", drawn);
}
BENCHMARK(BM_InternetMapKeystrokeToResultRows)->UseManualTime()->Iterations(160)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
