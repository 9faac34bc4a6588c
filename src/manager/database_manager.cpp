/*
 * Keeps a single current database behind a coroutine mutex: a switch that suspends while the old
 * database closes ends before the next one starts, while currentDatabase reads the pointer without
 * the lock.
 */
#include "manager/database_manager.h"

#include "utils/async_mutex.h"

namespace {
struct ManagerState {
    std::shared_ptr<Database> currentDatabase;
    AsyncMutex databaseMutex;
};

ManagerState &state() {
    static ManagerState instance;
    return instance;
}
} // namespace

DatabaseManager *DatabaseManager::databaseChangedStream() {
    static DatabaseManager instance;
    return &instance;
}

std::shared_ptr<Database> DatabaseManager::currentDatabase() { return state().currentDatabase; }

QCoro::Task<void> DatabaseManager::setCurrentDatabase(QString name) {
    // Checked before anything is built from it, the file path included.
    if (!Database::isValidName(name)) throw DatabaseException(QStringLiteral("invalid database name: %1").arg(name));
    auto guard = co_await state().databaseMutex.lock();
    if (auto current = state().currentDatabase) {
        if (current->name() == name) co_return;
        Q_EMIT databaseChangedStream()->databaseClosing(current);
        // currentDatabase still yields the old database during this await; the pointer moves only
        // once the new one has been built.
        co_await current->close();
    }
    auto database = std::make_shared<Database>(name);
    state().currentDatabase = database;
    Q_EMIT databaseChangedStream()->databaseChanged(database);
}

QCoro::Task<void> DatabaseManager::resetForTesting() {
    auto guard = co_await state().databaseMutex.lock();
    // The pointer is emptied before the close, so a reader gets nullptr meanwhile.
    if (auto current = std::exchange(state().currentDatabase, nullptr)) co_await current->close();
}
