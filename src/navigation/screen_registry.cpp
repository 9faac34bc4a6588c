#include "navigation/screen_registry.h"

#include <list>
#include <map>

namespace {
struct Registrations {
    // Every registration ever added: they live as long as the program and
    // never move, so a state's `registration` stays valid whatever a test
    // registers in its place for a while.
    std::list<ScreenRegistration> kept;
    // The one each name stands for now.
    std::map<QString, const ScreenRegistration *> byName;
};
Registrations &registrations() {
    static Registrations all;
    return all;
}
} // namespace

const ScreenRegistration &ScreenRegistry::add(ScreenRegistration registration) {
    Registrations &all = registrations();
    const ScreenRegistration &added = all.kept.emplace_back(std::move(registration));
    all.byName.insert_or_assign(added.name, &added);
    return added;
}

void ScreenRegistry::remove(const QString &name) { registrations().byName.erase(name); }

void ScreenRegistry::restore(const ScreenRegistration &registration) {
    registrations().byName.insert_or_assign(registration.name, &registration);
}

const ScreenRegistration *ScreenRegistry::find(const QString &name) {
    const auto &byName = registrations().byName;
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

QList<const ScreenRegistration *> ScreenRegistry::all() {
    QList<const ScreenRegistration *> found;
    for (const auto &[name, registration] : registrations().byName)
        found.append(registration);
    return found;
}
