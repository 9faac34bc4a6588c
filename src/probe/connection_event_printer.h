#pragma once

#include <QMetaObject>

class Connection;

// Prints, while it exists, every response and push event of a connection as
// {"event": CODE, "record": {...}} when it is delivered, and every log line
// as {"log": LINE} when it is written.
class ConnectionEventPrinter {
public:
    explicit ConnectionEventPrinter(Connection &connection);
    ~ConnectionEventPrinter();
    ConnectionEventPrinter(const ConnectionEventPrinter &) = delete;
    ConnectionEventPrinter &operator=(const ConnectionEventPrinter &) = delete;

    // Delivers the events scheduled so far.
    static void deliverPending();

private:
    QMetaObject::Connection _logTap;
};
