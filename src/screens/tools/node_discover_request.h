#pragma once

#include "event_emitter.h"
#include "packets/control_data_push.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <cstdint>

class Connection;

// What the screens that ask the nodes in direct range to answer share: the
// control-data pushes heard over the connection current when the screen
// opened, until it closes, and the node discover request sent with a fresh
// tag, which the answers to it carry back.
class NodeDiscoverRequest : public QObject {
    Q_OBJECT
public:
    explicit NodeDiscoverRequest(QObject *parent = nullptr);
    ~NodeDiscoverRequest() override;

    // Takes a fresh tag for the next request and returns it.
    uint32_t nextTag();
    // The latest tag; 0 before the first.
    uint32_t tag() const { return _tag; }
    // Sends a request for nodes of `type` with the latest tag over the
    // current connection; fails when no device is connected or the radio
    // refuses it.
    QCoro::Task<void> send(int type) const;

Q_SIGNALS:
    // Each control-data push over the connection.
    void controlData(const ControlDataPush &push);

private:
    QPointer<Connection> _connection;
    EventListenerHandle _listener;
    uint32_t _tag = 0;
};
