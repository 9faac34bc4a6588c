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

// Registers the screens `names` by name with the navigator (or, with
// `registered` false, leaves them out) for as long as it lives, then puts back
// what was before: controls that open a screen not built yet show only while
// it exists, and a fixture may have registered it for other tests already.
class ScreenRegistrationScope {
public:
    explicit ScreenRegistrationScope(const QStringList &names, bool registered = true) {
        Navigator &navigator = Navigator::instance();
        for (const QString &name : names) {
            _before.append({name, navigator.isRegistered(name)});
            set(name, registered);
        }
    }
    explicit ScreenRegistrationScope(const QString &name, bool registered = true)
        : ScreenRegistrationScope(QStringList{name}, registered) {}
    ~ScreenRegistrationScope() {
        for (const auto &[name, wasRegistered] : std::as_const(_before))
            set(name, wasRegistered);
    }
    ScreenRegistrationScope(const ScreenRegistrationScope &) = delete;
    ScreenRegistrationScope &operator=(const ScreenRegistrationScope &) = delete;

private:
    static void set(const QString &name, bool registered) {
        if (registered)
            Navigator::instance().registerScreen(name);
        else
            Navigator::instance().unregisterScreen(name);
    }

    QList<std::pair<QString, bool>> _before;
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
