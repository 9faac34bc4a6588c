#pragma once

#include "screens/qr_code_scanner_screen/qr_frame.h"

#include <QObject>
#include <QString>

// Where the scanner's live frames come from: the camera, or a fake in tests.
class QrFrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when there is nothing to show frames from (no camera).
    virtual bool isAvailable() const = 0;
    // Why it is not available, in the camera layer's own words.
    virtual QString unavailableText() const = 0;
    // Shows the frames in `videoOutput` (the view's video item, may be null)
    // and starts delivering them.
    virtual void start(QObject *videoOutput) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void frameReady(const QrFrame &frame);
};
