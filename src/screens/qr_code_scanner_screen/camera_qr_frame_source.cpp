/*
 * Connects the default camera, the view's output and this object through a capture session, so
 * that frames reaching the session's sink go out as frameReady. Without a camera, start and stop
 * do nothing.
 */
#include "screens/qr_code_scanner_screen/camera_qr_frame_source.h"

#include "r.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoSink>

CameraQrFrameSource::CameraQrFrameSource(QObject *parent) : QrFrameSource(parent) {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (!device.isNull()) _camera = std::make_unique<QCamera>(device);
}

CameraQrFrameSource::~CameraQrFrameSource() { stop(); }

bool CameraQrFrameSource::isAvailable() const { return _camera != nullptr; }

QString CameraQrFrameSource::unavailableText() const { return R::strings().no_camera_found(); }

void CameraQrFrameSource::start(QObject *videoOutput) {
    if (!_camera) return;
    _session.setCamera(_camera.get());
    if (videoOutput) _session.setVideoOutput(videoOutput);
    // Read after the output is set, because the session then uses that output's sink. Without a
    // sink no frame is delivered.
    if (QVideoSink *sink = _session.videoSink()) {
        connect(sink, &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame &frame) { Q_EMIT frameReady(QrFrame(frame)); });
    }
    _camera->start();
}

void CameraQrFrameSource::stop() {
    if (_camera) _camera->stop();
}
