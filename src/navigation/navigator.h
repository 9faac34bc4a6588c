#pragma once

#include "navigation/navigated_state.h"
#include "navigation/route.h"
#include "navigation/screen_registry.h"
#include "utils/completer.h"

#include <QObject>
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

// A screen declared where its state cannot be seen (code outside the
// interface opens it): a plain type with its `Args`, its `Result` and its
// `static constexpr const char *name`, and optionally `path(Args)` and
// `routeArguments(Args)` as a state has them. The state that implements it
// names it as `using Screen = …` and registers with ScreenRegistry::add<State>();
// until one does, the screen does not exist (Navigator::hasScreen) and
// opening it makes nothing.
template <typename Screen>
concept DeclaredScreen = !std::derived_from<Screen, QObject> && requires {
    typename Screen::Args;
    typename Screen::Result;
    { Screen::name } -> std::convertible_to<const char *>;
};

// What open<State>() completes with: nothing for a screen without a result,
// else its result, or none when it closed without one (the back action).
template <typename Result> struct ScreenAnswer { using type = std::optional<Result>; };
template <> struct ScreenAnswer<void> { using type = void; };
template <typename State> using ScreenAnswerOf = typename ScreenAnswer<typename State::Result>::type;

// Owns the way to the screen stack of the shown window and is the program's
// "current navigation context": code that needs a window asks hasContext().
// Screens are opened by their state's type or their declaration
// (open<State>, open<Screen>); a declared screen no state implements is
// logged and nothing else happens. Used from the GUI thread.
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

    // Whether the screen `name` exists: a state registered under it
    // (ScreenRegistry). A control that opens a screen is shown only when it
    // does, so that nothing is offered that would open nothing.
    bool hasScreen(const QString &name) const;
    template <DeclaredScreen Screen> static bool hasScreen() {
        return ScreenRegistry::implementing<Screen>() != nullptr;
    }

    // Makes the state of the screen `State` from `args`, pushes its view with
    // it and completes with the screen's result when it closes. Completes at
    // once with none, making nothing, when no window is shown or the screen
    // on top has the same path (Push::UnlessOnTop).
    template <ScreenStateType State>
    QCoro::Task<ScreenAnswerOf<State>> open(typename State::Args args, Push push = Push::Always);
    // The same for a declared screen, whose state is found by its name;
    // completes at once with none when no state implements it.
    template <DeclaredScreen Screen>
    QCoro::Task<ScreenAnswerOf<Screen>> open(typename Screen::Args args, Push push = Push::Always);

    // The path of the screen on top; empty for the home screen or without a window.
    QString topPath() const;
    // The id of the screen on top, 0 for the home screen or without a window.
    // While the host builds a pushed screen's view, that screen is on top: a
    // view's state takes its own id from here.
    quint64 topId() const;

    // Goes back one screen; false when there is nothing to go back from.
    bool goBack();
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

    // Opens `Screen` with the state `registration` makes (nothing when there
    // is none) and answers its typed result.
    template <typename Screen>
    QCoro::Task<ScreenAnswerOf<Screen>> openRegistered(const ScreenRegistration *registration,
                                                       typename Screen::Args args, Push push);
    // Pushes the screen `registration` with the state it makes from `args`
    // (a pointer to the state's Args), unless canPush says no; completes
    // with the result it closes with.
    QCoro::Task<QVariant> pushMade(const ScreenRegistration &registration, QString path, QVariantMap routeArguments,
                                   void *args, Push push);
    // Logs that a declared screen nobody implements was asked for.
    static void logMissing(const char *name);
    // The path and route arguments `Screen` gives `args`, and the typed answer
    // from a result (for a screen with one).
    template <typename Screen> static QString pathOf(const QString &name, const typename Screen::Args &args);
    template <typename Screen> static QVariantMap routeArgumentsOf(const typename Screen::Args &args);
    template <typename Screen> static ScreenAnswerOf<Screen> answerOf(const QVariant &result);
    // Whether a screen with `path` would be pushed now.
    bool canPush(const QString &path, Push push) const;

    struct OpenScreen {
        QString path;
        Completer<QVariant> closed;
    };

    NavigatorHost *_host = nullptr;
    quint64 _nextId = 1;
    // The screens pushed on the shown window and not yet closed, by id: ids
    // grow with each push, so the last one is on top.
    std::map<quint64, OpenScreen> _open;
};

template <typename Screen> QString Navigator::pathOf(const QString &name, const typename Screen::Args &args) {
    if constexpr (requires {
                      { Screen::path(args) } -> std::convertible_to<QString>;
                  })
        return Screen::path(args);
    else
        return QLatin1Char('/') + name;
}

template <typename Screen> QVariantMap Navigator::routeArgumentsOf(const typename Screen::Args &args) {
    if constexpr (requires {
                      { Screen::routeArguments(args) } -> std::convertible_to<QVariantMap>;
                  })
        return Screen::routeArguments(args);
    else
        return {};
}

template <typename Screen> ScreenAnswerOf<Screen> Navigator::answerOf(const QVariant &result) {
    using Result = typename Screen::Result;
    if (result.metaType() != QMetaType::fromType<Result>()) return std::nullopt;
    return result.value<Result>();
}

template <typename Screen>
QCoro::Task<ScreenAnswerOf<Screen>> Navigator::openRegistered(const ScreenRegistration *registration,
                                                              typename Screen::Args args, Push push) {
    QVariant result;
    if (registration)
        result = co_await pushMade(*registration, pathOf<Screen>(registration->name, args),
                                   routeArgumentsOf<Screen>(args), &args, push);
    if constexpr (std::is_void_v<typename Screen::Result>)
        co_return;
    else
        co_return answerOf<Screen>(result);
}

template <ScreenStateType State>
QCoro::Task<ScreenAnswerOf<State>> Navigator::open(typename State::Args args, Push push) {
    return openRegistered<State>(&State::registration, std::move(args), push);
}

template <DeclaredScreen Screen>
QCoro::Task<ScreenAnswerOf<Screen>> Navigator::open(typename Screen::Args args, Push push) {
    const ScreenRegistration *registration = ScreenRegistry::implementing<Screen>();
    if (!registration) logMissing(Screen::name);
    return openRegistered<Screen>(registration, std::move(args), push);
}
