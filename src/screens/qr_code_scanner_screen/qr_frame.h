#pragma once

#include <QImage>
#include <QVideoFrame>

// One frame of a frame source: a camera frame, or a picture (tests). Cheap to
// copy; turning a camera frame into a picture is left to the decoding thread.
class QrFrame {
public:
    QrFrame() = default;
    explicit QrFrame(QImage image) : _image(std::move(image)) {}
    explicit QrFrame(QVideoFrame frame) : _video(std::move(frame)) {}

    QImage toImage() const;

private:
    QImage _image;
    QVideoFrame _video;
};
