#include "logging/memory_logger.h"

#include <QTime>

MemoryLogger *MemoryLogger::logStream() {
    static MemoryLogger instance;
    return &instance;
}

const QStringList &MemoryLogger::memoryLogs() { return logStream()->_memoryLogs; }

void MemoryLogger::log(const QString &message) {
    auto *self = logStream();
    self->_memoryLogs.append(QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                             QStringLiteral("] ") + message);
    while (self->_memoryLogs.size() > maxLines)
        self->_memoryLogs.removeFirst();
    Q_EMIT self->logsChanged(self->_memoryLogs);
}

void MemoryLogger::clear() {
    auto *self = logStream();
    self->_memoryLogs.clear();
    Q_EMIT self->logsChanged(self->_memoryLogs);
}
