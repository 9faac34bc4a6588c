#pragma once

#include <memory>

class Connection;
class Database;
class Navigator;
class PreferenceStore;

// How a screen's state reaches the rest of the application: the radio, the
// store of the current radio, the preferences and the navigator (dialogs go
// through DialogUtil). Forwards to the application's own objects.
class ScreenContext {
public:
    // The current connection; one that is not connected when there is none.
    Connection &radio() const;
    bool hasRadio() const;
    // The store of the current radio, or nullptr before one is known.
    std::shared_ptr<Database> store() const;
    PreferenceStore &preferences() const;
    Navigator &navigator() const;
};
