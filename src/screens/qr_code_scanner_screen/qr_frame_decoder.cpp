/*
 * Hands each accepted frame to a single worker thread and posts its codes back to this object's
 * thread.
 */
#include "screens/qr_code_scanner_screen/qr_frame_decoder.h"

#include "utils/qr_image_decoder.h"

QrFrameDecoder::QrFrameDecoder(QObject *parent) : QObject(parent) { _pool.setMaxThreadCount(1); }

QrFrameDecoder::~QrFrameDecoder() {
    // The delivery the running decode posts is removed with this object.
    _pool.waitForDone();
}

bool QrFrameDecoder::submit(const QrFrame &frame) {
    if (_busy) return false;
    _busy = true;
    _pool.start([this, frame] {
        const QrCapture codes = QrImageDecoder::decode(frame.toImage());
        QMetaObject::invokeMethod(
            this,
            [this, codes] {
                // Runs on this object's thread, so the worker never touches _busy. Clearing it
                // first lets a slot of detected submit the next frame.
                _busy = false;
                Q_EMIT detected(codes);
            },
            Qt::QueuedConnection);
    });
    return true;
}
