#pragma once

#include "screens/qr_code_scanner_screen/qr_frame_source.h"

#include "support/qr_pictures.h"

#include <QImage>

// Frames on demand, and whether the scanner started and stopped it.
class FakeQrFrameSource : public QrFrameSource {
    Q_OBJECT
public:
    explicit FakeQrFrameSource(bool available = true) : _available(available) {}

    bool isAvailable() const override { return _available; }
    QString unavailableText() const override { return QStringLiteral("No camera found"); }
    void start(QObject *) override { ++starts; }
    void stop() override { ++stops; }

    void emitFrame(const QImage &image) { Q_EMIT frameReady(QrFrame(image)); }

    int starts = 0;
    int stops = 0;

private:
    bool _available;
};
