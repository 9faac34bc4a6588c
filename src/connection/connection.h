#pragma once

#include "connection/pending_request.h"
#include "connection/request_timeouts.h"
#include "event_emitter.h"
#include "utils/async_mutex.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <vector>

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

    // Time-outs of the request operations; tests shorten them.
    const RequestTimeouts &requestTimeouts() const { return _timeouts; }
    void setRequestTimeouts(const RequestTimeouts &timeouts) { _timeouts = timeouts; }

    // Number of requests still waiting for their outcome.
    std::size_t pendingRequestCount() const { return _pendingRequests.size(); }

protected:
    // Transports call this when the link goes down: every request still
    // waiting fails with DeviceNotConnectedException and drops its listeners.
    void failPendingRequests();

    // A new request, tracked until it is decided.
    template <typename T> std::shared_ptr<PendingRequest<T>> newRequest() {
        auto request = std::make_shared<PendingRequest<T>>(*this);
        _pendingRequests.push_back(request);
        return request;
    }

    // The command slot: commands answered by the shared OK, error and sent
    // responses (codes 0, 1 and 6) cannot tell whose answer they got, so
    // they go to the radio one at a time. The slot is granted in the order
    // of asking; a request holds it until it is decided. Throws
    // DeviceNotConnectedException when the connection is gone by the time
    // the slot is free.
    QCoro::Task<AsyncMutex::Guard> acquireCommandSlot();

    // Advanced by the command-line operations; kept for the life of the object.
    uint32_t _cliSequence = 0;

private:
    friend class PendingRequestBase;
    void forgetPendingRequest(const PendingRequestBase *request);

    // Decodes and emits the record of `code`; false for a code with no handler.
    bool dispatch(int code, BufferReader &reader);

    RequestTimeouts _timeouts;
    std::vector<std::weak_ptr<PendingRequestBase>> _pendingRequests;
    std::shared_ptr<AsyncMutex> _commandQueue = std::make_shared<AsyncMutex>();
    // Expires with the connection; lets a request that waited for the
    // command slot find out that the connection is gone.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};
