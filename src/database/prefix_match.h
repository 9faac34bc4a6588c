#pragma once

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"

#include <optional>

// What the store knows of one public-key prefix: the first contact and the
// first discovered node whose keys start with it.
struct PrefixMatch {
    std::optional<Contact> contact;
    std::optional<DiscoveredContact> discoveredContact;
};
