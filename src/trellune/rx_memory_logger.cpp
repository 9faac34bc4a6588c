/*
 * Keeps the received-packet log in one process-wide instance, which the static methods reach
 * through logStream() and whose signal tells listeners of changes.
 */
#include "trellune/rx_memory_logger.h"

#include "utils/time_util.h"

RxMemoryLogger *RxMemoryLogger::logStream() {
    static RxMemoryLogger instance;
    return &instance;
}

const QList<RxLogEntry> &RxMemoryLogger::memoryLogs() { return logStream()->_memoryLogs; }

qint64 RxMemoryLogger::loggedCount() { return logStream()->_loggedCount; }

void RxMemoryLogger::log(const LogRxDataPush &push, const Packet &packet) {
    if (packet.header() & 0xC0) return;
    auto *self = logStream();
    // In the zone the time line keeps, not one asked of the system for every packet.
    const QDateTime now = TimeUtil::toLocal(TimeUtil::getCurrentTimestampMilliseconds());
    self->_memoryLogs.append(RxLogEntry{now, push, packet});
    // Raised before the signal, so listeners can already work out entry numbers from the count.
    ++self->_loggedCount;
    while (self->_memoryLogs.size() > maxEntries)
        self->_memoryLogs.removeFirst();
    Q_EMIT self->logsChanged(self->_memoryLogs);
}

// Leaves _loggedCount alone, so entry numbers never start over.
void RxMemoryLogger::clear() {
    auto *self = logStream();
    self->_memoryLogs.clear();
    Q_EMIT self->logsChanged(self->_memoryLogs);
}
