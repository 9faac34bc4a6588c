#pragma once

#include "support/recording_navigator_host.h"
#include "utils/navigator.h"
#include "utils/screen_registry.h"
#include "utils/stand_in_screen_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace testing_support {

// A screen of no interest of its own, for tests that need one open above
// another or to go back from.
struct PlainScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "PlainScreen";
};

using ::StandInScreenState;

// Makes a StandInScreenState implement `Screen` for as long as it lives. Only
// for a screen no state of the test's program implements: it is left
// unimplemented again afterwards.
template <typename Screen> class StandInScreenScope {
public:
    using State = StandInScreenState<Screen>;

    StandInScreenScope() { ScreenRegistry::add<State>(); }
    ~StandInScreenScope() { ScreenRegistry::remove(QString::fromLatin1(Screen::name)); }
    StandInScreenScope(const StandInScreenScope &) = delete;
    StandInScreenScope &operator=(const StandInScreenScope &) = delete;
};

// The arguments of the stand-in for `Screen` on top of `host`, or nullptr
// when the screen on top is another.
template <typename Screen> const typename Screen::Args *argsOnTop(const RecordingNavigatorHost &host) {
    if (host.stack.empty()) return nullptr;
    const auto *state = StandInScreenState<Screen>::of(host.stack.back().state);
    return state ? &state->args : nullptr;
}

} // namespace testing_support
