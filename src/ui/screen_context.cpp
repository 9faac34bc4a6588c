/*
 * Each accessor looks its object up again on every call and keeps nothing, so a state that asks
 * again later gets what the managers hold by then.
 */
#include "ui/screen_context.h"

#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"

Connection &ScreenContext::radio() const { return ConnectionManager::connection(); }

bool ScreenContext::hasRadio() const { return ConnectionManager::isConnected(); }

std::shared_ptr<Database> ScreenContext::store() const { return DatabaseManager::currentDatabase(); }

PreferenceStore &ScreenContext::preferences() const { return PreferenceStore::instance(); }

Navigator &ScreenContext::navigator() const { return Navigator::instance(); }
