#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>

// The in-memory debug log: the last 1000 time-stamped lines. `logStream()`
// emits the whole list after every change.
class MemoryLogger : public QObject {
    Q_OBJECT
public:
    static constexpr int maxLines = 1000;

    static void log(const QString &message);
    static void clear();
    static const QStringList &memoryLogs();
    // The lines logged since the program started, clears included: the line
    // at index i of memoryLogs() is line number loggedCount() - size + i.
    static qint64 loggedCount();
    static MemoryLogger *logStream();

Q_SIGNALS:
    void logsChanged(const QStringList &lines);

private:
    MemoryLogger() = default;
    // "[HH:mm:ss] " of the local time now.
    QString stamp();

    QStringList _memoryLogs;
    qint64 _loggedCount = 0;
    // The second of the clock `_stamp` was made for.
    int64_t _stampSecond = -1;
    QString _stamp;
};
