#pragma once

#include "screens/qr_code_scanner_screen/qr_frame_source.h"

#include "support/qr_pictures.h"

#include <QImage>

// Frames on demand. How often the scanner started and stopped it is counted
// in `uses`, which outlives the source and the scanner owning it.
class FakeQrFrameSource : public QrFrameSource {
    Q_OBJECT
public:
    struct Uses {
        int starts = 0;
        int stops = 0;
    };

    FakeQrFrameSource(bool available, Uses &uses) : _available(available), _uses(uses) {}

    bool isAvailable() const override { return _available; }
    QString unavailableText() const override { return QStringLiteral("No camera found"); }
    void start(QObject *) override { ++_uses.starts; }
    void stop() override { ++_uses.stops; }

    void emitFrame(const QImage &image) { Q_EMIT frameReady(QrFrame(image)); }

private:
    bool _available;
    Uses &_uses;
};
