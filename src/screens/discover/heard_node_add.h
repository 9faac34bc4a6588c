#pragma once

#include "database/rows/discovered_contact.h"
#include "utils/owned_task.h"

#include <functional>
#include <memory>

class Database;

// Adding a heard node as a contact, as the discover list and the discovered
// contact's screen offer it: where the store already holds a contact with
// the node's key, the user is asked first and nothing happens unless they
// agree; then the node is added with the position and advert time it was
// heard with, and the outcome shown ("Contact has been added", or the
// failure under "Failed to add contact").
class HeardNodeAdd {
public:
    struct Hooks {
        // Runs once the question is answered (or was not needed), just
        // before the add; false stops here without a word.
        std::function<bool()> starting;
        // Runs when an add that started has ended, either way, unless the
        // screen that ran it closed meanwhile.
        std::function<void()> ended;
    };

    static OwnedTask<void> run(std::shared_ptr<Database> database, DiscoveredContact row, Hooks hooks = {});
};
