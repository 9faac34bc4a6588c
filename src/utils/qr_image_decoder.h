#pragma once

#include "utils/qr_code.h"

#include <QString>

// Only the decoder's source sees the image classes of the GUI module.
class QImage;

// Finds the QR codes in a picture with zbar (QR codes only, their bytes as
// they are). Pure and thread-safe: every call makes its own scanner.
class QrImageDecoder {
public:
    // The codes in `image`, in the order zbar reports them; empty for none
    // or for a null image.
    static QrCapture decode(const QImage &image);
    // The codes in the picture file at `path`. Throws CustomException with the
    // image reader's own text when the file cannot be read as a picture.
    static QrCapture decodeFile(const QString &path);
};
