#include "logging/memory_logger.h"

#include "utils/time_util.h"

#include <QTime>

namespace {
// "[HH:mm:ss] " of the local time now. The zone is the one the time line
// keeps (TimeUtil::toLocal), not one asked of the system for every line.
QString stamp() {
    const QTime time = TimeUtil::toLocal(TimeUtil::getCurrentTimestampMilliseconds()).time();
    char text[] = "[00:00:00] ";
    const int parts[] = {time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 3; ++i) {
        text[1 + 3 * i] = char('0' + parts[i] / 10);
        text[2 + 3 * i] = char('0' + parts[i] % 10);
    }
    return QString::fromLatin1(text, qsizetype(sizeof(text) - 1));
}
} // namespace

MemoryLogger *MemoryLogger::logStream() {
    static MemoryLogger instance;
    return &instance;
}

const QStringList &MemoryLogger::memoryLogs() { return logStream()->_memoryLogs; }

qint64 MemoryLogger::loggedCount() { return logStream()->_loggedCount; }

void MemoryLogger::log(const QString &message) {
    auto *self = logStream();
    self->_memoryLogs.append(stamp() + message);
    ++self->_loggedCount;
    while (self->_memoryLogs.size() > maxLines)
        self->_memoryLogs.removeFirst();
    Q_EMIT self->logsChanged(self->_memoryLogs);
}

void MemoryLogger::clear() {
    auto *self = logStream();
    self->_memoryLogs.clear();
    Q_EMIT self->logsChanged(self->_memoryLogs);
}
