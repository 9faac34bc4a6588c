#pragma once

#include "database/query_watcher.h"
#include "database/sql_session.h"
#include "database/sql_value.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

// A watched query with its latest result. Obtained from the watch...
// operations of Database; destroying it cancels the watch.
//
// With a refresh, a run after a delivered result hands that result and the
// writes announced since to the refresh, which reads only what they touched;
// the first run, and the run after a failed one, read everything with the
// query.
template <typename T> class WatchedQuery : public QueryWatcher {
public:
    using Query = std::function<T(SqlSession &)>;
    // The result as of now from the last one and the writes since; may call the
    // query itself when the writes say too little.
    using Refresh = std::function<T(SqlSession &, const T &previous, const QList<TableUpdate> &changes)>;

    WatchedQuery(Database *database, const QStringList &tables, Query query, Refresh refresh = {})
        : QueryWatcher(database, tables), _query(std::move(query)), _refresh(std::move(refresh)) {
        setFollowsRows(bool(_refresh));
    }

    bool hasValue() const { return _value.has_value(); }
    // The latest result; only valid once updated() was emitted.
    const T &value() const { return *_value; }

    // Calls onValue(const T &) with every result from now on, until `context`
    // or this watch goes away, and starts the watch.
    template <typename OnValue> void listen(QObject *context, OnValue onValue) {
        QObject::connect(this, &QueryWatcher::updated, context, [this, onValue]() { onValue(value()); });
        start();
    }

    // As listen(context, onValue), and calls onError(const QString &) when a run fails.
    template <typename OnValue, typename OnError> void listen(QObject *context, OnValue onValue, OnError onError) {
        QObject::connect(this, &QueryWatcher::failed, context, onError);
        listen(context, std::move(onValue));
    }

protected:
    void runQuery() override {
        QList<TableUpdate> changes = takeChanges();
        std::optional<T> previous;
        // Only a delivered result is a base: after a failed run what it read is unknown.
        if (_refresh && _value && _current) previous = *_value;
        _current = false;
        post([query = _query, refresh = _refresh, previous = std::move(previous), changes = std::move(changes),
              readAt = _readAt, self = QPointer<WatchedQuery>(this)](SqlSession &session) -> std::function<void()> {
            try {
                // Another connection's writes are announced to no one: after
                // one, everything is read again.
                SqlValue version;
                if (refresh) version = session.selectValue(QStringLiteral("PRAGMA data_version"));
                const bool refreshes = previous && version == readAt;
                auto result = std::make_shared<T>(refreshes ? refresh(session, *previous, changes) : query(session));
                return [self, result, version]() {
                    if (self) self->deliver(std::move(*result), version);
                };
            } catch (const std::exception &error) {
                const QString message = QString::fromUtf8(error.what());
                return [self, message]() {
                    if (self) self->deliverFailure(message);
                };
            }
        });
    }

private:
    void deliver(T value, const SqlValue &readAt) {
        _value = std::move(value);
        _readAt = readAt;
        _current = true;
        finishRun();
        Q_EMIT updated();
    }
    void deliverFailure(const QString &message) {
        finishRun();
        reportFailure(message);
    }

    Query _query;
    Refresh _refresh;
    std::optional<T> _value;
    // The last run delivered its result: the next may refresh it.
    bool _current = false;
    // The file's data version when the last result was read.
    SqlValue _readAt;
};
