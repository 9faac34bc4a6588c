#pragma once

#include "connection/connection.h"
#include "constants.h"
#include "support/test_support.h"
#include "utils/memory_logger.h"

#include <QStringList>

#include <any>
#include <utility>
#include <vector>

struct RecordedEvent {
    EventKey key;
    std::any argument;
};

// Listens to every response and push code of a connection (and to "rx"), and
// to the log lines written meanwhile.
class EventRecorder {
public:
    explicit EventRecorder(Connection &connection) {
        for (int code : Constants::responseCodesValues)
            listen(connection, code);
        for (int code : Constants::pushCodesValues)
            listen(connection, code);
        listen(connection, std::string("rx"));
        _logConnection =
            QObject::connect(MemoryLogger::logStream(), &MemoryLogger::logsChanged, [this](const QStringList &lines) {
                // Each line starts with its time stamp "[hh:mm:ss] ".
                if (!lines.isEmpty()) logLines.append(lines.last().mid(11));
            });
    }
    ~EventRecorder() { QObject::disconnect(_logConnection); }

    // Delivers what is pending and hands back the events other than "rx".
    std::vector<RecordedEvent> takeEvents() {
        testing_support::processEvents();
        std::vector<RecordedEvent> out;
        for (auto &event : std::exchange(events, {})) {
            if (event.key != EventKey(std::string("rx"))) out.push_back(std::move(event));
        }
        return out;
    }

    std::vector<RecordedEvent> events;
    QStringList logLines;

private:
    void listen(Connection &connection, const EventKey &key) {
        connection.on(key, [this, key](const std::any &argument) { events.push_back({key, argument}); });
    }

    QMetaObject::Connection _logConnection;
};
