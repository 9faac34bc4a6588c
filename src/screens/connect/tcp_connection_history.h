#pragma once

#include "objects/tcp_connection_history_entry.h"

#include <QList>
#include <QString>

// The remembered TCP connections of the connect screen, as pure functions of
// the stored list.
class TcpConnectionHistory {
public:
    TcpConnectionHistory() = delete;

    // The list after the radio at `host` and `port` (the port as decimal
    // text) answered with its name `name`: its one entry, named after the
    // radio, moves to the end; every other entry of that address goes.
    static QList<TcpConnectionHistoryEntry> updated(QList<TcpConnectionHistoryEntry> history, const QString &name,
                                                    const QString &host, const QString &port);

    // The list as the tab shows it: by name, ignoring case (a missing name
    // counts as empty), without entries lacking a name, host or port.
    static QList<TcpConnectionHistoryEntry> forDisplay(QList<TcpConnectionHistoryEntry> stored);
};
