#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// One screen the application can open: its name, which is also its view's
// file name ("<name>.qml" in the interface module), and a way to make its
// state with default arguments, with which a test loads every view.
struct ScreenRegistration {
    QString name;
    std::function<std::unique_ptr<QObject>()> sample;
};

// The screens the application can open. Each state registers itself in its
// own source file:
//
//     const ScreenRegistration &RenameContactScreenState::registration =
//         ScreenRegistry::add<RenameContactScreenState>("RenameContactScreen");
//
// Navigator::open<State> refers to State::registration, so a screen that is
// opened but not registered does not link.
class ScreenRegistry {
public:
    template <typename State> static const ScreenRegistration &add(const char *name) {
        return add(ScreenRegistration{QString::fromLatin1(name), [] {
                                          return std::unique_ptr<QObject>(
                                              std::make_unique<State>(typename State::Args{}).release());
                                      }});
    }

    // The registration named `name`, or nullptr.
    static const ScreenRegistration *find(const QString &name);
    // Every registered screen, by name.
    static QList<const ScreenRegistration *> all();

private:
    static const ScreenRegistration &add(ScreenRegistration registration);
};
