#pragma once

#include "screens/qr_code_scanner_screen/qr_frame.h"
#include "utils/qr_code.h"

#include <QObject>
#include <QThreadPool>

// Decodes live frames on a thread of its own, one at a time: a frame that
// arrives while another is being decoded is dropped, so the GUI thread never
// waits on zbar and a slow decode never queues frames up.
class QrFrameDecoder : public QObject {
    Q_OBJECT
public:
    explicit QrFrameDecoder(QObject *parent = nullptr);
    // Waits for the frame being decoded; its detection is not delivered.
    ~QrFrameDecoder() override;

    // Starts decoding `frame` unless a decode is running; false when dropped.
    bool submit(const QrFrame &frame);
    bool isBusy() const { return _busy; }

Q_SIGNALS:
    // The codes of one decoded frame (possibly none).
    void detected(const QrCapture &codes);

private:
    bool _busy = false;
    QThreadPool _pool;
};
