/*
 * Converts the held picture or camera frame, preferring the picture; an empty frame gives a null
 * image.
 */
#include "screens/qr_code_scanner_screen/qr_frame.h"

QImage QrFrame::toImage() const {
    if (!_image.isNull()) return _image;
    if (_video.isValid()) return _video.toImage();
    return {};
}
