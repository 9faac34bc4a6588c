#pragma once

// The loops both conversation benchmarks run: scrolling an open conversation
// from its newest message to its oldest, an opening that jumps to the oldest
// unread message, and a search. `View` is a benchmark's conversation in the
// window: made closed, with its state (`state`, a ConversationScreenState),
// its window (`view`) and its list (`list`), and open() and load().

#include "database/store_list_model.h"
#include "screens/conversation/conversation_screen_state.h"

#include "app_window.h"
#include "bench_support.h"
#include "frame_watch.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <chrono>
#include <optional>

// Scrolls from the newest message to the oldest, 4,000 px a frame.
template <typename View> void scrollToTheOldestMessage(benchmark::State &state) {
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

// A search over the open conversation: from the query until the first page
// of results is there. The scan runs on the store's worker. `query` is a
// text that only a few old messages hold: the scan goes through the whole
// history.
template <typename View> void searchTheConversation(benchmark::State &state, const QString &query) {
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
