#pragma once

#include "utils/completer.h"
#include "utils/navigated_state.h"
#include "utils/route.h"
#include "utils/screen_registry.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <map>
#include <memory>
#include <optional>

class NavigatorHost;

// The state of a screen the navigator makes: from `Args` (a plain struct),
// answering `Result` (void, or the value the screen closes with), registered
// as `registration` (see ScreenRegistry). A state may tell copies of its
// screen apart with `static QString path(const Args &)`; by default every
// copy has the path "/<name>". A state whose opening a host prints or logs
// (the probe) gives its arguments as a map with
// `static QVariantMap routeArguments(const Args &)`, which becomes the
// route's arguments; the view never reads them.
template <typename State>
concept ScreenStateType = std::derived_from<State, QObject> && std::derived_from<State, NavigatedState> &&
    std::constructible_from<State, typename State::Args> && requires {
    typename State::Result;
    { State::registration } -> std::convertible_to<const ScreenRegistration &>;
};

// What open<State>() completes with: nothing for a screen without a result,
// else its result, or none when it closed without one (the back action).
template <typename Result> struct ScreenAnswer { using type = std::optional<Result>; };
template <> struct ScreenAnswer<void> { using type = void; };
template <typename State> using ScreenAnswerOf = typename ScreenAnswer<typename State::Result>::type;

// Owns the way to the screen stack of the shown window and is the program's
// "current navigation context": code that needs a window asks hasContext().
// Screens are opened by their route (see Route); a name no screen registered
// is logged and nothing else happens. Used from the GUI thread.
class Navigator : public QObject {
    Q_OBJECT
public:
    enum class Push {
        Always,     // a second copy of the screen on top is pushed too
        UnlessOnTop // nothing happens when the screen on top has the same path
    };

    static Navigator &instance();

    // The stack of the shown window, or nullptr when no window is shown. Not owned.
    void setHost(NavigatorHost *host);
    NavigatorHost *host() const { return _host; }
    bool hasContext() const { return _host != nullptr; }

    // Names of the screens that can be opened by name.
    void registerScreen(const QString &name);
    bool isRegistered(const QString &name) const { return _screens.contains(name); }
    // Forgets a name given to registerScreen (tests that need a screen missing).
    void unregisterScreen(const QString &name) { _screens.remove(name); }
    // Whether the screen `name` exists: registered by name or by its state
    // (ScreenRegistry). A control that opens a screen is shown only when it
    // does, so that nothing is offered that would open nothing.
    bool hasScreen(const QString &name) const;

    // Makes the state of the screen `State` from `args`, pushes its view with
    // it and completes with the screen's result when it closes. Completes at
    // once with none, making nothing, when no window is shown or the screen
    // on top has the same path (Push::UnlessOnTop).
    template <ScreenStateType State>
    QCoro::Task<ScreenAnswerOf<State>> open(typename State::Args args, Push push = Push::Always);

    // Opens the screen of `route`; completes with the screen's result when it
    // closes. Completes at once with no value when the name is unknown, no
    // window is shown, or the screen on top has the route's path
    // (Push::UnlessOnTop).
    QCoro::Task<QVariant> open(Route route, Push push = Push::Always);
    // The same for the screen `name` told apart by its name alone (Route::screen).
    QCoro::Task<QVariant> open(QString name, QVariantMap arguments = {}, Push push = Push::Always);

    // The path of the screen on top; empty for the home screen or without a window.
    QString topPath() const;
    // The id of the screen on top, 0 for the home screen or without a window.
    // While the host builds a pushed screen's view, that screen is on top: a
    // view's state takes its own id from here.
    quint64 topId() const;

    // Goes back one screen; false when there is nothing to go back from.
    bool goBack();
    // Closes the topmost open screen named `name` with `result`, together with
    // every screen above it (those close with no result); their open() tasks
    // complete as they leave. False when no screen of that name is open.
    bool closeScreen(const QString &name, const QVariant &result = {});

    // Closes the screen pushed as `id` with `result` when it is the one on
    // top. Does nothing and answers false when it has closed already or a
    // screen was pushed above it meanwhile, which must not go in its place.
    bool close(quint64 id, const QVariant &result = {});
    // Closes the screen pushed as `id` with `result` together with every
    // screen above it (those close with no result). False when it has closed
    // already.
    bool closeWithScreensAbove(quint64 id, const QVariant &result = {});

    // Called by the host when the screen it pushed as `id` has closed.
    void screenClosed(quint64 id, const QVariant &result);

private:
    Navigator() = default;

    // Pushes the screen of `route` with its state; `navigated` is that state.
    QCoro::Task<QVariant> pushState(Route route, std::unique_ptr<QObject> state, NavigatedState &navigated);
    // Whether a screen with `path` would be pushed now.
    bool canPush(const QString &path, Push push) const;

    struct OpenScreen {
        QString name;
        QString path;
        Completer<QVariant> closed;
    };

    NavigatorHost *_host = nullptr;
    QSet<QString> _screens;
    quint64 _nextId = 1;
    // The screens pushed on the shown window and not yet closed, by id: ids
    // grow with each push, so the last one is on top.
    std::map<quint64, OpenScreen> _open;
};

template <ScreenStateType State>
QCoro::Task<ScreenAnswerOf<State>> Navigator::open(typename State::Args args, Push push) {
    const ScreenRegistration &registration = State::registration;
    QString path;
    if constexpr (requires {
                      { State::path(args) } -> std::convertible_to<QString>;
                  })
        path = State::path(args);
    else
        path = QLatin1Char('/') + registration.name;
    QVariantMap routeArguments;
    if constexpr (requires {
                      { State::routeArguments(args) } -> std::convertible_to<QVariantMap>;
                  })
        routeArguments = State::routeArguments(args);
    QVariant result;
    if (canPush(path, push)) {
        auto state = std::make_unique<State>(std::move(args));
        NavigatedState &navigated = *state;
        result = co_await pushState(Route{registration.name, path, std::move(routeArguments)},
                                    std::unique_ptr<QObject>(state.release()), navigated);
    }
    using Result = typename State::Result;
    if constexpr (std::is_void_v<Result>) {
        co_return;
    } else {
        if (result.metaType() != QMetaType::fromType<Result>()) co_return std::nullopt;
        co_return result.value<Result>();
    }
}
