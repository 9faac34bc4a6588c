/*
 * Subscribes to one contact row and handles each emission by mode, announcing it with changed()
 * except where the mode drops it or hands it to the prefill action.
 */
#include "node_contact_watch.h"

#include "database/database.h"
#include "manager/database_manager.h"

NodeContactWatch::NodeContactWatch(Mode mode, QObject *parent) : QObject(parent), _mode(mode) {}

NodeContactWatch::~NodeContactWatch() = default;

void NodeContactWatch::start(const QByteArray &publicKey, std::optional<Contact> initial,
                             std::function<void(const std::optional<Contact> &)> prefill) {
    // Set even when no database is open, and without a changed() signal.
    _contact = std::move(initial);
    _prefill = std::move(prefill);
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!database) return;
    _watch = database->watchContact(publicKey);
    _watch->listen(this, [this](const std::optional<Contact> &row) { onEmission(row); });
}

void NodeContactWatch::cancel() {
    // A repeated call does nothing, since release() below leaves the pointer null.
    if (!_watch) return;
    // The watch may be the one delivering right now: it goes on a later turn.
    _watch.release()->deleteLater();
}

void NodeContactWatch::onEmission(const std::optional<Contact> &row) {
    switch (_mode) {
    case Mode::Store: _contact = row; break;
    case Mode::RowsOnly:
        if (!row) return;
        _contact = row;
        break;
    case Mode::PrefillOnce: {
        // Copied before cancel() gives up the watch that delivered it. Cancelling first also means
        // isWatching() is already false inside the prefill action.
        const std::optional<Contact> first = row;
        cancel();
        if (_prefill) _prefill(first);
        return;
    }
    case Mode::Rebuild: break;
    }
    Q_EMIT changed();
}
