#include "utils/memory_logger.h"

#include "utils/time_util.h"

#include <QTime>

namespace {
// "[HH:mm:ss] " of the local time at `milliseconds`, in the zone the time
// line keeps (TimeUtil::toLocal), not one asked of the system.
QString stampAt(int64_t milliseconds) {
    const QTime time = TimeUtil::toLocal(milliseconds).time();
    char text[] = "[00:00:00] ";
    const int parts[] = {time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 3; ++i) {
        text[1 + 3 * i] = char('0' + parts[i] / 10);
        text[2 + 3 * i] = char('0' + parts[i] % 10);
    }
    return QString::fromLatin1(text, qsizetype(sizeof(text) - 1));
}
} // namespace

QString MemoryLogger::stamp() {
    // Lines come in bursts: one conversion per second of the clock, so a
    // line costs a clock read, and a change of zone shows within a second.
    const int64_t second = TimeUtil::getCurrentTimestampSeconds();
    if (second != _stampSecond) {
        _stampSecond = second;
        _stamp = stampAt(second * 1000);
    }
    return _stamp;
}

MemoryLogger *MemoryLogger::logStream() {
    static MemoryLogger instance;
    return &instance;
}

const QStringList &MemoryLogger::memoryLogs() { return logStream()->_memoryLogs; }

qint64 MemoryLogger::loggedCount() { return logStream()->_loggedCount; }

void MemoryLogger::log(const QString &message) {
    auto *self = logStream();
    self->_memoryLogs.append(self->stamp() + message);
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
