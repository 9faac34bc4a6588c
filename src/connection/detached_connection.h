#pragma once

#include "connection/connection.h"
#include "exceptions/device_not_connected_exception.h"

// A connection with no transport: frames reach it only through
// onFrameReceived, and nothing can be sent. The probe decodes with it.
class DetachedConnection : public Connection {
public:
    using Connection::Connection;

    QCoro::Task<void> sendToRadioFrame(QByteArray, bool = false) override {
        throw DeviceNotConnectedException();
        co_return;
    }
    bool isConnected() const override { return false; }
    QCoro::Task<void> disconnect(bool = false) override { co_return; }
    QString getConnectionTypeDescription() const override { return {}; }
};
