#pragma once

#include "database/rows/contact.h"
#include "database/watched_query.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The stored row of the managed node, watched while a remote-management
// screen is open. Subscribes only when a database is open at start; the
// watch ends with this object or with cancel().
class NodeContactWatch : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        // Each emission, row or none, becomes the contact.
        Store,
        // A row becomes the contact; none keeps the last row.
        RowsOnly,
        // The first emission goes to the prefill action, then the watch ends.
        PrefillOnce,
        // Each emission only announces a change.
        Rebuild,
    };

    explicit NodeContactWatch(Mode mode, QObject *parent = nullptr);
    ~NodeContactWatch() override;

    // `initial`: the row the screen was given (the login screens).
    void start(const QByteArray &publicKey, std::optional<Contact> initial = std::nullopt,
               std::function<void(const std::optional<Contact> &)> prefill = {});
    void cancel();

    const std::optional<Contact> &contact() const { return _contact; }
    bool isWatching() const { return _watch != nullptr; }

Q_SIGNALS:
    void changed();

private:
    void onEmission(const std::optional<Contact> &row);

    Mode _mode;
    std::optional<Contact> _contact;
    std::function<void(const std::optional<Contact> &)> _prefill;
    std::unique_ptr<WatchedQuery<std::optional<Contact>>> _watch;
};
