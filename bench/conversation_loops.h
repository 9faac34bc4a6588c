#pragma once

// The loops both conversation benchmarks run: opening a conversation,
// scrolling an open one from its newest message to its oldest, an opening
// that jumps to the oldest unread message, a search, and for comparison the
// whole history read at once. `View` is a
// benchmark's conversation in the window: made closed, with its state
// (`state`, a ConversationScreenState), its window (`view`) and its list
// (`list`), open(), openTimed() and load(), and a static prepare() that
// opens the conversation's store, which each loop calls first.

#include "database/store_list_model.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "screens/conversation/conversation_screen_state.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

// Registers `loop` as the benchmark `name`, timed by hand in milliseconds over
// `iterations` iterations, after the benchmarks registered before it.
template <typename Loop>
benchmark::internal::Benchmark *registerConversationLoop(const char *name, Loop loop, int iterations) {
    return benchmark::RegisterBenchmark(name, loop)
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

// Opens the conversation until its first frame with messages is drawn, and
// the resident memory each opening added. The window is there before the
// first opening.
template <typename View> void openTheConversation(benchmark::State &state) {
    View::prepare();
    applicationWindow();
    Latencies latencies;
    long growth = 0;
    bool first = true;
    for (auto _ : state) {
        const long before = residentKilobytes();
        {
            View view;
            const auto elapsed = view.openTimed(state, latencies);
            const long added = residentKilobytes() - before;
            growth = std::max(growth, added);
            // The first conversation of the process also creates the screen's components for
            // the first time (their types were compiled by the start's preloading).
            if (first) {
                state.counters["first_open_ms"] = double(elapsed.count()) / 1e6;
                state.counters["first_open_rss_growth_mb"] = double(added) / 1024.0;
                first = false;
            }
            state.counters["rows_held"] = view.state->messages()->rowCount();
        }
        QCoreApplication::processEvents();
    }
    latencies.report(state);
    state.counters["rss_growth_mb"] = double(growth) / 1024.0;
}

// Scrolls from the newest message to the oldest, 4,000 px a frame.
template <typename View> void scrollToTheOldestMessage(benchmark::State &state) {
    View::prepare();
    for (auto _ : state) {
        View view;
        view.open();
        auto *model = qobject_cast<StoreListModel *>(view.state->messages());
        LatenessProbe probe;
        QElapsedTimer timer;
        timer.start();
        const int frames = scrollTowardsStart(view.view, view.list, [&] {
            const bool atTop = view.list->property("atYBeginning").toBool();
            return atTop && !model->hasOlder() && !model->isLoading();
        });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["frames"] = frames;
        state.counters["rows_loaded"] = model->rowCount();
        state.counters["worst_lateness_ms"] = probe.worstMs();
        state.counters["rss_mb"] = double(residentKilobytes()) / 1024.0;
    }
}

// One opening of a conversation that jumps to its oldest unread message:
// from the opening until the list has been placed on it and drawn.
template <typename View> void timeJumpingOpening(benchmark::State &state, Latencies &latencies) {
    View view;
    LatenessProbe probe;
    QElapsedTimer timer;
    timer.start();
    std::optional<int> jumpedTo;
    {
        // The first frame drawn once the list is placed on its target.
        const DrawnWatch placed(
            view.view, [&] { return jumpedTo.has_value() && view.list->property("placingIndex").toInt() < 0; });
        QObject listening;
        view.load();
        QObject::connect(view.state.get(), &ConversationScreenState::positionRequested, &listening,
                         [&](int index, bool) { jumpedTo = index; });
        placed.waitUntilDrawn();
    }
    const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
    state.SetIterationTime(double(elapsed.count()) / 1e9);
    latencies.add(elapsed);
    state.counters["jump_index"] = *jumpedTo;
    keepWorst(state, "worst_lateness_ms", probe.worstMs());
}

// Opens with the oldest unread message far back, as many times as the
// benchmark runs, with the preference that jumps to it on: from each opening
// until the list has been placed on that message and drawn. `markRead`
// marks everything stored before the message read, before each opening.
template <typename View>
void jumpToTheOldestUnreadMessage(benchmark::State &state, const std::function<void()> &markRead) {
    View::prepare();
    runToEnd(Preferences::shouldJumpToOldestUnreadMessage().set(true));
    Latencies latencies;
    for (auto _ : state) {
        markRead();
        timeJumpingOpening<View>(state, latencies);
    }
    latencies.report(state);
    runToEnd(Preferences::shouldJumpToOldestUnreadMessage().set(false));
}

// A search over the open conversation: from the query until the first page
// of results is there. The scan runs on the store's worker. `query` is a
// text that only a few old messages hold: the scan goes through the whole
// history.
template <typename View> void searchTheConversation(benchmark::State &state, const QString &query) {
    View::prepare();
    View view;
    view.open();
    Latencies latencies;
    LatenessProbe probe;
    for (auto _ : state) {
        view.state->startSearch();
        QElapsedTimer timer;
        timer.start();
        view.state->setSearchQuery(query);
        auto *results = qobject_cast<StoreListModel *>(view.state->searchResults());
        processEventsUntil([&] { return results->isFirstPageRead(); });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        state.counters["results"] = results->rowCount();
        view.state->clearSearch();
    }
    latencies.report(state);
    state.counters["worst_lateness_ms"] = probe.worstMs();
}

// For comparison: the conversation's whole history read at once, as a watch
// that re-reads it on every change would. `watchHistory` makes that watch.
template <typename WatchHistory> void reloadTheWholeHistory(benchmark::State &state, WatchHistory watchHistory) {
    Latencies latencies;
    long growth = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
        QElapsedTimer timer;
        timer.start();
        auto watch = watchHistory();
        bool done = false;
        int rows = 0;
        QObject context;
        watch->listen(&context, [&](const auto &messages) {
            rows = int(messages.size());
            done = true;
        });
        processEventsUntil([&] { return done; });
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        growth = std::max(growth, residentKilobytes() - before);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        state.counters["rows"] = rows;
    }
    latencies.report(state);
    state.counters["rss_growth_mb"] = double(growth) / 1024.0;
}
