#pragma once

#include "screens/qr_code_scanner_screen/qr_frame_source.h"

#include <QCamera>
#include <QMediaCaptureSession>

#include <memory>

// The system's default camera, shown in the view's video item, each frame
// handed on as it arrives.
class CameraQrFrameSource : public QrFrameSource {
    Q_OBJECT
public:
    explicit CameraQrFrameSource(QObject *parent = nullptr);
    ~CameraQrFrameSource() override;

    bool isAvailable() const override;
    QString unavailableText() const override;
    void start(QObject *videoOutput) override;
    void stop() override;

private:
    std::unique_ptr<QCamera> _camera;
    QMediaCaptureSession _session;
};
