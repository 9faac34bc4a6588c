// The application's start against an empty Qt Quick window in the Material
// style: each a process of its own, started in turn from this one, so that
// both pay for loading the toolkit, its style and the window's first
// drawing, as a user's start does.
//
// Measured, in the started process: from its main until the first frame its
// window swaps, with the processor time of all its threads until then (which
// a loaded machine changes less), and the resident memory then (all of it,
// and the process's own, anonymous part). The application runs its whole start-up (the
// services, then the root view with the main screen), with no radio used
// before; the empty window is a Qt Quick application window of the same size
// in the Material style, which draws nothing but its background. Each kind
// starts once unmeasured, so that both find the caches a second start finds
// (the shaders compiled, the settings written). The figures are the medians
// of the alternated starts and the ratio of the application's to the empty
// window's. Run under xvfb-run (within a session bus, as the desktop gives
// one).
#include "app/start_up.h"
#include "ui/app_start_up_steps.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {

using Clock = std::chrono::steady_clock;

const char *const kEmptyWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The size of the application's window.
ApplicationWindow {
    width: 1024
    height: 720
    visible: true
    title: "Empty"
}
)";

// In a started process: once `window` has swapped its first frame, writes the
// time since `start` and the resident memory, and ends the process at once
// (its teardown is not part of a start).
void reportFirstFrame(QQuickWindow &window, Clock::time_point start) {
    // The application may be a QGuiApplication: not qApp, which is a QApplication here.
    QObject *application = QCoreApplication::instance();
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, application,
        [start, application] {
            const auto swapped = Clock::now();
            // On the window's thread, which the render thread may not be.
            QMetaObject::invokeMethod(
                application,
                [start, swapped] {
                    const long long elapsed =
                        std::chrono::duration_cast<std::chrono::nanoseconds>(swapped - start).count();
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    const auto us = [](const timeval &t) { return (long long)t.tv_sec * 1'000'000 + t.tv_usec; };
                    std::printf("first_frame_ns=%lld cpu_us=%lld resident_kb=%ld anonymous_kb=%ld\n", elapsed,
                                us(usage.ru_utime) + us(usage.ru_stime), residentKilobytes(),
                                residentKinds().anonymousKb);
                    std::fflush(stdout);
                    _exit(0);
                },
                Qt::QueuedConnection);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

int runEmptyWindow(int argc, char **argv, Clock::time_point start) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(kEmptyWindow);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) return 2;
    reportFirstFrame(*window, start);
    return QGuiApplication::exec();
}

// The application's own start-up, watching the root view it shows.
class WatchedStartUpSteps : public AppStartUpSteps {
public:
    explicit WatchedStartUpSteps(Clock::time_point start) : _start(start) {}

    void runApp(QString appTheme, std::optional<QString> appLanguage) override {
        AppStartUpSteps::runApp(std::move(appTheme), std::move(appLanguage));
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (auto *quickWindow = qobject_cast<QQuickWindow *>(window)) {
                reportFirstFrame(*quickWindow, _start);
                return;
            }
        }
        QCoreApplication::exit(2);
    }

private:
    Clock::time_point _start;
};

int runApplication(int argc, char **argv, Clock::time_point start) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    WatchedStartUpSteps steps(start);
    QCoro::Task<void> startUp = StartUp::run(steps);
    return QApplication::exec();
}

struct Start {
    double firstFrameMs = 0;
    double cpuMs = 0;
    double residentMb = 0;
    double anonymousMb = 0;
};

// Starts this program as `kind` ("empty" or "app") with `home` as its home
// folder, and reads what it reports.
Start startProcess(const QString &kind, const QString &home) {
    // A desktop user's folders exist: the graphics driver keeps its shader
    // cache there only if the cache folder does.
    for (const char *folder : {".config", ".local/share", ".cache"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start=") + kind});
    if (!process.waitForFinished(120'000)) throw std::runtime_error("a start did not end");
    long long nanoseconds = 0;
    long long cpuMicroseconds = 0;
    long resident = 0;
    long anonymous = 0;
    const QByteArray line = process.readAllStandardOutput().trimmed();
    if (std::sscanf(line.constData(), "first_frame_ns=%lld cpu_us=%lld resident_kb=%ld anonymous_kb=%ld", &nanoseconds,
                    &cpuMicroseconds, &resident, &anonymous) != 4)
        throw std::runtime_error("a start reported no first frame: " + line.toStdString());
    return {double(nanoseconds) / 1e6, double(cpuMicroseconds) / 1e3, double(resident) / 1024.0,
            double(anonymous) / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FirstFrameAgainstEmptyWindow(benchmark::State &state) {
    QTemporaryDir emptyHome;
    QTemporaryDir appHome;
    startProcess(QStringLiteral("empty"), emptyHome.path());
    startProcess(QStringLiteral("app"), appHome.path());
    std::vector<double> empty, app, emptyCpu, appCpu, emptyResident, appResident, emptyAnonymous, appAnonymous;
    bool emptyFirst = true;
    for (auto _ : state) {
        Start emptyStart, appStart;
        if (emptyFirst) {
            emptyStart = startProcess(QStringLiteral("empty"), emptyHome.path());
            appStart = startProcess(QStringLiteral("app"), appHome.path());
        } else {
            appStart = startProcess(QStringLiteral("app"), appHome.path());
            emptyStart = startProcess(QStringLiteral("empty"), emptyHome.path());
        }
        emptyFirst = !emptyFirst;
        state.SetIterationTime(appStart.firstFrameMs / 1e3);
        empty.push_back(emptyStart.firstFrameMs);
        app.push_back(appStart.firstFrameMs);
        emptyCpu.push_back(emptyStart.cpuMs);
        appCpu.push_back(appStart.cpuMs);
        emptyResident.push_back(emptyStart.residentMb);
        appResident.push_back(appStart.residentMb);
        emptyAnonymous.push_back(emptyStart.anonymousMb);
        appAnonymous.push_back(appStart.anonymousMb);
    }
    state.counters["empty_median_ms"] = median(empty);
    state.counters["app_median_ms"] = median(app);
    state.counters["ratio"] = median(app) / median(empty);
    state.counters["empty_rss_mb"] = median(emptyResident);
    state.counters["app_rss_mb"] = median(appResident);
    state.counters["empty_cpu_ms"] = median(emptyCpu);
    state.counters["app_cpu_ms"] = median(appCpu);
    state.counters["cpu_ratio"] = median(appCpu) / median(emptyCpu);
    state.counters["empty_anon_mb"] = median(emptyAnonymous);
    state.counters["app_anon_mb"] = median(appAnonymous);
}
BENCHMARK(BM_FirstFrameAgainstEmptyWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    const auto start = Clock::now();
    if (argc == 2 && std::strcmp(argv[1], "--start=empty") == 0) return runEmptyWindow(argc, argv, start);
    if (argc == 2 && std::strcmp(argv[1], "--start=app") == 0) return runApplication(argc, argv, start);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
