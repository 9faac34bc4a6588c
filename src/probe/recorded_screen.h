#pragma once

#include "utils/navigated_state.h"
#include "utils/navigator.h"
#include "utils/screen_registry.h"

#include <QObject>

#include <utility>

// The state of a screen the probe opens without its interface: it keeps the
// arguments it was opened with and does nothing else. Registered under the
// declared screen's name, it lets the navigator push that screen to a
// printing host, which prints the route (the name and the declaration's
// route arguments) as the application would open it.
template <DeclaredScreen Declared> class RecordedScreen : public QObject, public NavigatedState {
public:
    using Screen = Declared;
    using Args = typename Declared::Args;
    using Result = typename Declared::Result;

    explicit RecordedScreen(Args opened) : args(std::move(opened)) {}

    const Args args;
};

// Registers the recorded state of each of `Declared`: the probe's stand-in
// for the states the interface would register.
template <DeclaredScreen... Declared> void recordScreens() { (ScreenRegistry::add<RecordedScreen<Declared>>(), ...); }
