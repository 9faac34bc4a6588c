#pragma once

#include "frame_watch.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QQuickWindow>

#include <chrono>
#include <functional>
#include <optional>

// What an open conversation's list does as messages are stored: when it
// inserted a row, when it changed one (a neighbour's date divider aside) and
// how many rows changed, each until the benchmark resets it; and the first
// frame drawn with a change, watched from watchFrames() on.
class ListChanges {
public:
    using Clock = std::chrono::steady_clock;

    ListChanges(QQuickWindow &window, QAbstractItemModel *model) : _window(window) {
        const int dividerRole = model->roleNames().key("showDateDivider");
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &_listening, [this] { insertedAt = Clock::now(); });
        QObject::connect(
            model, &QAbstractItemModel::dataChanged, &_listening,
            [this, dividerRole](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                if (roles == QList<int>{dividerRole}) return; // a neighbour's divider
                changedAt = Clock::now();
                changedRows += last.row() - first.row() + 1;
            });
    }
    ListChanges(const ListChanges &) = delete;
    ListChanges &operator=(const ListChanges &) = delete;

    // Watches for the first frame drawn once a row was inserted or changed.
    void watchFrames() {
        _frames.emplace(_window, [this] { return insertedAt.has_value() || changedAt.has_value(); });
    }
    // Runs the event loop until that frame is swapped; returns when it was.
    Clock::time_point waitUntilDrawn() const { return _frames->waitUntilDrawn(); }
    // Makes `change`, then runs the event loop until the frame is swapped;
    // returns the time from the change's start.
    std::chrono::nanoseconds timeUntilDrawn(const std::function<void()> &change) const {
        const Clock::time_point start = Clock::now();
        change();
        return drawnAfter(start);
    }
    // Runs the event loop until that frame is swapped; returns the time from `since`.
    std::chrono::nanoseconds drawnAfter(Clock::time_point since) const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(waitUntilDrawn() - since);
    }

    std::optional<Clock::time_point> insertedAt;
    std::optional<Clock::time_point> changedAt;
    int changedRows = 0;

private:
    QQuickWindow &_window;
    std::optional<DrawnWatch> _frames;
    // Ends before the values it writes.
    QObject _listening;
};
