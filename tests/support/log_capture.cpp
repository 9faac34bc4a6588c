/*
 * Listens to the log's change signal and keeps the last line of the list it delivers.
 */
#include "support/log_capture.h"

#include "utils/memory_logger.h"

LogCapture::LogCapture() {
    _connection =
        QObject::connect(MemoryLogger::logStream(), &MemoryLogger::logsChanged, [this](const QStringList &all) {
            if (all.isEmpty()) return;
            QString line = all.last();
            // "[HH:mm:ss] " in front of every line.
            const int end = line.indexOf(QStringLiteral("] "));
            // In "[12:34:56] text" the "] " is at index 9, so the text starts at 11.
            if (line.startsWith(QLatin1Char('[')) && end == 9) line = line.mid(end + 2);
            _lines.append(line);
        });
}

// The handler captures this without a context object, so Qt would not disconnect it by itself.
LogCapture::~LogCapture() { QObject::disconnect(_connection); }

int LogCapture::count(const QString &line) const { return int(_lines.count(line)); }

int LogCapture::countStartingWith(const QString &prefix) const {
    int n = 0;
    for (const auto &line : _lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}
