#include "utils/later_turn.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <cstddef>
#include <utility>
#include <vector>

namespace {
// The steps waiting for the application's next turn. Their posted event goes to
// an object of the application: when the application is gone, so are the
// object, its posted event and the steps, as the application's own posted
// events are. Steps are waiting exactly while their posted event is.
struct Waiting {
    std::vector<std::function<void()>> steps;
    QPointer<QObject> anchor;
};

Waiting &waiting() {
    static Waiting state;
    return state;
}

void runWaiting() {
    Waiting &state = waiting();
    std::vector<std::function<void()>> steps = std::move(state.steps);
    state.steps.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            steps[i]();
        } catch (...) {
            // The steps after a failed one still run, on the next turn.
            for (std::size_t j = i + 1; j < steps.size(); ++j)
                LaterTurn::post(std::move(steps[j]));
            throw;
        }
    }
}
} // namespace

void LaterTurn::post(std::function<void()> step) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        step();
        return;
    }
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(application, std::move(step), Qt::QueuedConnection);
        return;
    }
    Waiting &state = waiting();
    if (!state.anchor) {
        state.steps.clear();
        state.anchor = new QObject(application);
    }
    state.steps.push_back(std::move(step));
    if (state.steps.size() == 1) QMetaObject::invokeMethod(state.anchor, &runWaiting, Qt::QueuedConnection);
}
