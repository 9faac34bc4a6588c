#pragma once

#include "navigation/navigated_state.h"
#include "navigation/navigator.h"

#include <QObject>

#include <utility>

// A state implementing the declared screen `ScreenType` that keeps the
// arguments it was opened with and does nothing else. For programs that open
// screens without their interface: the probe, whose printing host shows each
// opening as the application makes it, and tests of code that opens a screen
// built elsewhere or not yet, which close it with the result they choose.
template <DeclaredScreen ScreenType> class StandInScreenState : public QObject, public NavigatedState {
public:
    using Screen = ScreenType;
    using Args = typename Screen::Args;
    using Result = typename Screen::Result;

    explicit StandInScreenState(Args opened) : args(std::move(opened)) {}

    // The stand-in that `state` is, or nullptr.
    static StandInScreenState *of(QObject *state) { return dynamic_cast<StandInScreenState *>(state); }

    const Args args;
};
