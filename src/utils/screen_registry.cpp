/*
 * Keeps the registrations in one map by name; add() fills it, and find() and all() hand out
 * pointers into it.
 */
#include "utils/screen_registry.h"

#include <map>

namespace {
// Kept by name: registrations live as long as the program and never move.
std::map<QString, ScreenRegistration> &registrations() {
    // Created on first use, since add() runs during static initialisation of other source files,
    // whose order is not fixed.
    static std::map<QString, ScreenRegistration> all;
    return all;
}
} // namespace

const ScreenRegistration &ScreenRegistry::add(ScreenRegistration registration) {
    // Copied out first, so that the key does not refer into the object being moved from.
    const QString name = registration.name;
    return registrations().insert_or_assign(name, std::move(registration)).first->second;
}

void ScreenRegistry::remove(const QString &name) { registrations().erase(name); }

const ScreenRegistration *ScreenRegistry::find(const QString &name) {
    const auto found = registrations().find(name);
    return found == registrations().end() ? nullptr : &found->second;
}

QList<const ScreenRegistration *> ScreenRegistry::all() {
    QList<const ScreenRegistration *> found;
    for (const auto &[name, registration] : registrations())
        found.append(&registration);
    return found;
}
