#pragma once

#include "trellune/rx_log_entry.h"

#include <QList>
#include <QObject>

// The received-packet log: the last 500 packets the radio reported hearing. `logStream()`
// emits the whole list after every change.
class RxMemoryLogger : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 500;

    // Logs the packet unless either of its header's two top bits (the payload version) is set.
    static void log(const LogRxDataPush &push, const Packet &packet);
    static void clear();
    static const QList<RxLogEntry> &memoryLogs();
    // How many entries were logged since the program started, cleared or
    // dropped ones included: entry i of memoryLogs() is number
    // loggedCount() - memoryLogs().size() + i, a key that stays with it.
    static qint64 loggedCount();
    static RxMemoryLogger *logStream();

Q_SIGNALS:
    void logsChanged(const QList<RxLogEntry> &entries);

private:
    RxMemoryLogger() = default;
    QList<RxLogEntry> _memoryLogs;
    qint64 _loggedCount = 0;
};
