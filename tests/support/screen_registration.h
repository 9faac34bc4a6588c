#pragma once

#include "navigation/navigator.h"
#include "navigation/screen_registry.h"
#include "navigation/stand_in_screen_state.h"
#include "support/recording_navigator_host.h"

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

// Makes a StandInScreenState implement `Screen` for as long as it lives;
// afterwards the screen is again what it was before (the program's own
// state, or nothing).
template <typename Screen> class StandInScreenScope {
public:
    using State = StandInScreenState<Screen>;

    StandInScreenScope() : _before(ScreenRegistry::find(QString::fromLatin1(Screen::name))) {
        ScreenRegistry::add<State>();
    }
    ~StandInScreenScope() {
        ScreenRegistry::remove(QString::fromLatin1(Screen::name));
        if (_before) ScreenRegistry::restore(*_before);
    }
    StandInScreenScope(const StandInScreenScope &) = delete;
    StandInScreenScope &operator=(const StandInScreenScope &) = delete;

private:
    const ScreenRegistration *_before;
};

// Makes `Screen` not exist for as long as it lives (Navigator::hasScreen is
// false), for tests of the controls that hide while it does not.
template <typename Screen> class ScreenAbsenceScope {
public:
    ScreenAbsenceScope() : _before(ScreenRegistry::find(QString::fromLatin1(Screen::name))) {
        ScreenRegistry::remove(QString::fromLatin1(Screen::name));
    }
    ~ScreenAbsenceScope() {
        if (_before) ScreenRegistry::restore(*_before);
    }
    ScreenAbsenceScope(const ScreenAbsenceScope &) = delete;
    ScreenAbsenceScope &operator=(const ScreenAbsenceScope &) = delete;

private:
    const ScreenRegistration *_before;
};

// The arguments of the stand-in for `Screen` on top of `host`, or nullptr
// when the screen on top is another.
template <typename Screen> const typename Screen::Args *argsOnTop(const RecordingNavigatorHost &host) {
    if (host.stack.empty()) return nullptr;
    const auto *state = StandInScreenState<Screen>::of(host.stack.back().state);
    return state ? &state->args : nullptr;
}

} // namespace testing_support
