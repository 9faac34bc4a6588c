// The debug log screen while the program logs.
//
// Measured: the screen open at its bottom in the application's window while
// 100,000 lines go through AppLogger at 5,000 a second (the event loop's
// worst lateness, the model's inserts and removals, never a reset), and the
// turn that applies 1,000 lines logged at once; opening the screen on 1,000
// lines of up to 2,000 characters until its first frame drawn with lines;
// Copy Log and Save Log on those lines. Run under xvfb-run; the lines also
// go to the standard error, as in the application.
#include "navigation/dialog_presenter.h"
#include "navigation/dialog_util.h"
#include "screens/debug_logs_screen/debug_logs_screen_state.h"
#include "utils/app_logger.h"
#include "utils/memory_logger.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / 1e6;
}

// Answers every save with a file in a temporary folder; says nothing.
class SavingPresenter : public DialogPresenter {
public:
    QTemporaryDir folder;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedName) override {
        co_return folder.filePath(suggestedName);
    }
    QCoro::Task<void> showMessageBar(MessageBar) override { co_return; }
    QCoro::Task<bool> showConfirmDialog(QString, QString, QString, QString) override { co_return true; }
};

// The log of 1,000 lines, the nth n * 2 characters long (up to 2,000).
void fillWithLongLines() {
    MemoryLogger::clear();
    for (int i = 1; i <= MemoryLogger::maxLines; ++i)
        AppLogger::logDebug(QStringLiteral("[Bench] ") + QString(i * 2 - 8, QChar(u'a' + i % 26)));
}

// The screen's state, made as the navigator makes it; a base of the view
// below, so that it goes after the screen is unloaded.
struct LogScreenState {
    DebugLogsScreenState screenState{{}};
};

struct OpenView : LogScreenState, WindowScreen {
    OpenView()
        : WindowScreen(QStringLiteral("qrc:/Trellune/DebugLogsScreen.qml"), QStringLiteral("logList"),
                       {{QStringLiteral("screenState"), QVariant::fromValue(&screenState)}}) {}
};

// The screen open at its bottom while 100,000 lines arrive at 5,000 a
// second: the GUI thread's worst lateness, and the model's changes.
void BM_LiveLogging(benchmark::State &state) {
    applicationWindow();
    for (auto _ : state) {
        MemoryLogger::clear();
        AppLogger::logDebug(QStringLiteral("[Bench] start"));
        OpenView view;
        view.open();
        QAbstractItemModel *model = view.screenState.lines();
        int inserts = 0, removals = 0, resets = 0;
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        // Lines are due at 5,000 a second from the start; each tick logs
        // those due, so a late tick catches up as a burst would.
        constexpr int kLines = 100000, kPerSecond = 5000;
        int logged = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        feeder.setInterval(10);
        Clock::time_point start;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            const int due = std::min(kLines, int(msSince(start) * kPerSecond / 1000));
            for (; logged < due; ++logged)
                AppLogger::logDebug(QStringLiteral("[Bench] packet %1 heard at -112 dBm, SNR 7.25").arg(logged));
        });
        QMetaObject::invokeMethod(view.list, "positionViewAtEnd");
        start = Clock::now();
        LatenessProbe probe;
        feeder.start();
        processEventsUntil([&] {
            return logged == kLines && model->rowCount() == MemoryLogger::maxLines &&
                   view.screenState.lineModel().rows().constLast().id == MemoryLogger::loggedCount() - 1;
        });
        state.SetIterationTime(msSince(start) / 1e3);
        state.counters["worst_lateness_ms"] = probe.worstMs();
        state.counters["inserts"] = inserts;
        state.counters["removals"] = removals;
        state.counters["resets"] = resets;
    }
}
BENCHMARK(BM_LiveLogging)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// 1,000 lines logged in one turn: from the turn's start until the state has
// applied them, the logging itself excluded.
void BM_ApplyATurnOfAThousandLines(benchmark::State &state) {
    applicationWindow();
    MemoryLogger::clear();
    AppLogger::logDebug(QStringLiteral("[Bench] start"));
    OpenView view;
    view.open();
    Latencies latencies;
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < MemoryLogger::maxLines; ++i)
            AppLogger::logDebug(QStringLiteral("[Bench] turn %1 line %2 of the log").arg(turn).arg(i));
        ++turn;
        bool applied = false;
        const auto connection =
            QObject::connect(&view.screenState, &DebugLogsScreenState::linesChanged, [&] { applied = true; });
        const Clock::time_point start = Clock::now();
        processEventsUntil([&] { return applied; });
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        QObject::disconnect(connection);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    latencies.report(state);
}
BENCHMARK(BM_ApplyATurnOfAThousandLines)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Opening the screen on 1,000 lines of up to 2,000 characters: from the call
// until the first frame drawn with lines.
void BM_OpenOnLongLines(benchmark::State &state) {
    applicationWindow();
    fillWithLongLines();
    Latencies latencies;
    for (auto _ : state) {
        {
            // The state is made within the opening, as the navigator makes it.
            QElapsedTimer timer;
            timer.start();
            OpenView view;
            view.open();
            const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
            state.SetIterationTime(double(elapsed.count()) / 1e9);
            latencies.add(elapsed);
        }
        QCoreApplication::processEvents();
    }
    latencies.report(state);
}
BENCHMARK(BM_OpenOnLongLines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Copy Log and Save Log on 1,000 long lines: from the call until the text is
// on the clipboard or in the file.
void BM_CopyAndSave(benchmark::State &state) {
    fillWithLongLines();
    SavingPresenter presenter;
    DialogUtil::setPresenter(&presenter);
    DebugLogsScreenState screen({});
    Latencies copies, saves;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        screen.copyLog();
        processEventsUntil([&] { return screen.isIdle(); });
        const double copied = msSince(start);
        const QString path = presenter.folder.filePath(QStringLiteral("saved.txt"));
        QFile::remove(path);
        start = Clock::now();
        screen.saveLogs();
        processEventsUntil([&] { return screen.isIdle(); });
        const double saved = msSince(start);
        state.SetIterationTime((copied + saved) / 1e3);
        copies.add(std::chrono::nanoseconds(int64_t(copied * 1e6)));
        saves.add(std::chrono::nanoseconds(int64_t(saved * 1e6)));
    }
    DialogUtil::setPresenter(nullptr);
    copies.report(state, "copy_");
    saves.report(state, "save_");
}
BENCHMARK(BM_CopyAndSave)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
