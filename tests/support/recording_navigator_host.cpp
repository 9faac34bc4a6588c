/*
 * Keeps a screen stack in plain vectors instead of real views: a push stores the state and records
 * the screen, and both closing calls of the host interface end in closeTop(), which reports back
 * through screenClosed().
 */
#include "support/recording_navigator_host.h"

#include "navigation/navigator.h"

#include <algorithm>

RecordingNavigatorHost::RecordingNavigatorHost() { Navigator::instance().setHost(this); }

RecordingNavigatorHost::~RecordingNavigatorHost() {
    if (Navigator::instance().host() == this) Navigator::instance().setHost(nullptr);
    // A state the event loop has already deleted reads as null here, and deleting null does
    // nothing.
    for (const QPointer<QObject> &state : _closed)
        delete state.data();
}

void RecordingNavigatorHost::closeTop(const QVariant &result) {
    if (stack.empty()) return;
    const quint64 id = stack.back().id;
    stack.pop_back();
    if (const auto state = _states.find(id); state != _states.end()) {
        QObject *closed = state->second.release();
        closed->deleteLater();
        _closed.emplace_back(closed);
        _states.erase(state);
    }
    // Comes last, so that whatever the navigator does in response finds the screen already off the
    // stack.
    Navigator::instance().screenClosed(id, result);
}

void RecordingNavigatorHost::pushScreen(quint64 id, const Route &route, std::unique_ptr<QObject> state) {
    pushed.push_back({id, route.name, route.path, route.arguments, state.get()});
    if (state) _states.emplace(id, std::move(state));
    stack.push_back(pushed.back());
}

bool RecordingNavigatorHost::popScreen() {
    if (stack.empty()) return false;
    closeTop();
    return true;
}

void RecordingNavigatorHost::closeScreensFrom(quint64 id, const QVariant &result) {
    const bool open = std::any_of(stack.begin(), stack.end(), [id](const Pushed &screen) { return screen.id == id; });
    // Without this an unknown id would empty the stack and then read back() of nothing. With 1, 2,
    // 3 open and id 2, screen 3 closes with an empty result, then 2 with `result`.
    if (!open) return;
    while (stack.back().id != id)
        closeTop();
    closeTop(result);
}
