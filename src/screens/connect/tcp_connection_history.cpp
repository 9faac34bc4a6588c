/*
 * Works out new history lists without touching the preferences: one function folds in a radio that
 * has answered, the other prepares the list for the tab. Both take the list by value and change
 * only their copy.
 */
#include "screens/connect/tcp_connection_history.h"

#include <algorithm>

QList<TcpConnectionHistoryEntry> TcpConnectionHistory::updated(QList<TcpConnectionHistoryEntry> history,
                                                               const QString &name, const QString &host,
                                                               const QString &port) {
    const auto sameAddress = [&](const TcpConnectionHistoryEntry &entry) {
        // A missing host or port equals no text, not even an empty one.
        return entry.host == host && entry.port == port;
    };
    const auto found = std::find_if(history.cbegin(), history.cend(), sameAddress);
    // Copied before removeIf, which would leave the iterator dangling. With X stored twice, [X, Y,
    // X] becomes [Y, X], built from the first X.
    TcpConnectionHistoryEntry entry = found != history.cend() ? *found : TcpConnectionHistoryEntry{};
    entry.name = name;
    entry.host = host;
    entry.port = port;
    history.removeIf(sameAddress);
    history.append(entry);
    return history;
}

QList<TcpConnectionHistoryEntry> TcpConnectionHistory::forDisplay(QList<TcpConnectionHistoryEntry> stored) {
    // Stable, so names equal but for case, such as "Base" and "base", keep their stored order.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const TcpConnectionHistoryEntry &a, const TcpConnectionHistoryEntry &b) {
                         return a.name.value_or(QString()).toLower() < b.name.value_or(QString()).toLower();
                     });
    stored.removeIf([](const TcpConnectionHistoryEntry &entry) { return !entry.name || !entry.host || !entry.port; });
    return stored;
}
