#pragma once

#include "event_emitter.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

class BufferReader;

// The link to one companion radio. Transports supply connecting, the link
// state and frame writing; this class decodes every received frame and emits
// its record under the frame's code.
class Connection : public EventEmitter {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Emits "tx" with the frame, then writes it with the transport's framing.
    virtual QCoro::Task<void> sendToRadioFrame(QByteArray frame, bool writeWithoutResponse = false) = 0;
    virtual bool isConnected() const = 0;
    virtual QCoro::Task<void> disconnect(bool allowAutoReconnect = false) = 0;
    virtual QString getConnectionTypeDescription() const = 0;

    // Decodes one complete frame and schedules the delivery of its record
    // under the frame's code (see Constants::responseCodes and pushCodes).
    // Throws RangeError, and emits nothing but "rx", when the frame is shorter
    // than its decoder reads.
    void onFrameReceived(const QByteArray &frame);

protected:
    // Advanced by the command-line operations; kept for the life of the object.
    uint32_t _cliSequence = 0;

private:
    // Decodes and emits the record of `code`; false for a code with no handler.
    bool dispatch(int code, BufferReader &reader);
};
