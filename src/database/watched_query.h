#pragma once

#include "database/query_watcher.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

// A watched query with its latest result. Obtained from the watch...
// operations of Database; destroying it cancels the watch.
template <typename T> class WatchedQuery : public QueryWatcher {
public:
    using Query = std::function<T(SqlSession &)>;

    WatchedQuery(Database *database, const QStringList &tables, Query query)
        : QueryWatcher(database, tables), _query(std::move(query)) {}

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
        post([query = _query, self = QPointer<WatchedQuery>(this)](SqlSession &session) -> std::function<void()> {
            try {
                auto result = std::make_shared<T>(query(session));
                return [self, result]() {
                    if (self) self->deliver(std::move(*result));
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
    void deliver(T value) {
        _value = std::move(value);
        finishRun();
        Q_EMIT updated();
    }
    void deliverFailure(const QString &message) {
        finishRun();
        reportFailure(message);
    }

    Query _query;
    std::optional<T> _value;
};
