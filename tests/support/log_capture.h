#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>

// Records every line logged through the in-memory log while it exists, with
// the time stamp taken off.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return _lines; }
    // Number of lines equal to `line`.
    int count(const QString &line) const;
    // Number of lines that start with `prefix`.
    int countStartingWith(const QString &prefix) const;
    bool contains(const QString &line) const { return count(line) > 0; }
    void clear() { _lines.clear(); }

private:
    QStringList _lines;
    QMetaObject::Connection _connection;
};
