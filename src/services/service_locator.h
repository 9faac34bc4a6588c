#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

// The registry of the platform services: one factory per interface, and each
// lookup makes a new instance (nothing is shared between callers). Used from
// the GUI thread.
class ServiceLocator {
public:
    template <typename Interface> using Factory = std::function<std::unique_ptr<Interface>()>;

    // Registers the application's implementation of every service (start-up).
    static void registerServices();

    template <typename Interface> static void registerFactory(Factory<Interface> factory) {
        factories()[std::type_index(typeid(Interface))] = std::move(factory);
    }

    // A new instance of the service; throws std::logic_error when none is registered.
    template <typename Interface> static std::unique_ptr<Interface> get() {
        const auto found = factories().find(std::type_index(typeid(Interface)));
        if (found == factories().end()) throw std::logic_error("service not registered");
        return std::any_cast<const Factory<Interface> &>(found->second)();
    }

private:
    static std::unordered_map<std::type_index, std::any> &factories();
};
