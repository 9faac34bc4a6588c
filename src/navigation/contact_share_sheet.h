#pragma once

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"

#include <variant>

// The sheet of share actions of a stored contact or of a node only heard,
// which the core opens (ContactSharing). Its state lives with the sheets; it
// acts on the chosen row itself once it has closed.
struct ContactShareSheet {
    struct Args {
        std::variant<Contact, DiscoveredContact> shared;
    };
    using Result = void;
    static constexpr const char *name = "ContactShareSheet";
};
