#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

// One screen the application can open: its name, which is also its view's
// file name ("<name>.qml" in the interface module), and a way to make its
// state with default arguments, with which a test loads every view.
struct ScreenRegistration {
    QString name;
    std::function<std::unique_ptr<QObject>()> sample;
    // Makes the state from its arguments, moved from `*args`, which points
    // to the state's own `Args` (see Navigator::open).
    std::function<std::unique_ptr<QObject>(void *args)> make;
    // The declared screen the state implements, for a registration made by
    // add<State>() after checking that both take the same `Args` and answer
    // the same `Result`; nullptr for a screen registered by name alone.
    const std::type_info *declaration = nullptr;
};

// The screens the application can open. Each state registers itself in its
// own source file:
//
//     const ScreenRegistration &RenameContactScreenState::registration =
//         ScreenRegistry::add<RenameContactScreenState>("RenameContactScreen");
//
// Navigator::open<State> refers to State::registration, so a screen that is
// opened but not registered does not link.
//
// A screen that code outside the interface opens (a notification, a link,
// a dialog of the core library) is declared there as a plain type with its
// `Args`, its `Result` and its `name` (see Navigator's DeclaredScreen); its
// state names it as `using Screen = …` and registers with add<State>(),
// which checks at compile time that both agree. Only such a registration
// implements the declaration (implementing<Screen>()): a state registered by
// name under a declared screen's name leaves that screen unbuilt.
class ScreenRegistry {
public:
    template <typename State> static const ScreenRegistration &add(const char *name) {
        static_assert(
            !requires { typename State::Screen; },
            "a state that implements a declared screen registers with add<State>()");
        return add(registrationOf<State>(name));
    }
    template <typename State> static const ScreenRegistration &add() {
        using Screen = typename State::Screen;
        static_assert(std::is_same_v<typename State::Args, typename Screen::Args>,
                      "a state takes the arguments its screen declares");
        static_assert(std::is_same_v<typename State::Result, typename Screen::Result>,
                      "a state answers the result its screen declares");
        ScreenRegistration registration = registrationOf<State>(Screen::name);
        registration.declaration = &typeid(Screen);
        return add(std::move(registration));
    }

    // The registration of the state that implements the declared `Screen`
    // (registered with add<State>() and `using Screen`), or nullptr.
    template <typename Screen> static const ScreenRegistration *implementing() {
        const ScreenRegistration *found = find(QString::fromLatin1(Screen::name));
        return found && found->declaration && *found->declaration == typeid(Screen) ? found : nullptr;
    }

    // Forgets the registration `name`, for a test that registered a stand-in
    // for its own duration or hides a screen for a while. The registration
    // itself stays valid (a state refers to it by its `registration` member)
    // and restore() makes it the screen's again.
    static void remove(const QString &name);
    static void restore(const ScreenRegistration &registration);

    // The registration named `name`, or nullptr.
    static const ScreenRegistration *find(const QString &name);
    // Every registered screen, by name.
    static QList<const ScreenRegistration *> all();

private:
    template <typename State> static ScreenRegistration registrationOf(const char *name) {
        return ScreenRegistration{
            QString::fromLatin1(name),
            [] { return std::unique_ptr<QObject>(std::make_unique<State>(typename State::Args{}).release()); },
            [](void *args) {
                return std::unique_ptr<QObject>(
                    std::make_unique<State>(std::move(*static_cast<typename State::Args *>(args))).release());
            }};
    }
    static const ScreenRegistration &add(ScreenRegistration registration);
};
