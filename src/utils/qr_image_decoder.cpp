/*
 * Finds QR codes by giving zbar a tightly packed greyscale copy of the picture. decodeFile() loads
 * the file and passes the image to decode(), which turns each QR symbol into a QrCode.
 */
#include "utils/qr_image_decoder.h"

#include "exceptions/custom_exception.h"

#include <QImageReader>

#include <zbar.h>

#include <cstring>
#include <memory>

QrCapture QrImageDecoder::decode(const QImage &image) {
    using namespace zbar; // its C interface, declared in a namespace for C++
    if (image.isNull()) return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    // zbar wants the rows back to back; a QImage pads each to four bytes.
    QByteArray pixels(qsizetype(width) * height, Qt::Uninitialized);
    // With a width of 5, a QImage row takes 8 bytes but its copy takes 5, so source and target
    // advance differently.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));

    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // ZBAR_NONE addresses all symbologies, so this must come before QR is enabled or it would
    // switch QR off again.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> zimage(zbar_image_create(), &zbar_image_destroy);
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), unsigned(width), unsigned(height));
    // The null cleanup handler leaves the buffer owned by `pixels`, which is declared before
    // zimage and so outlives it.
    zbar_image_set_data(zimage.get(), pixels.constData(), unsigned(pixels.size()), nullptr);

    QrCapture codes;
    // Zero means no symbols and a negative value a failed scan; both give an empty list.
    if (zbar_scan_image(scanner.get(), zimage.get()) <= 0) return codes;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(zimage.get()); symbol;
         symbol = zbar_symbol_next(symbol)) {
        if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE) continue;
        // Copied by explicit length because binary data may contain zero bytes.
        codes.append(QrCode::fromBytes(
            QByteArray(zbar_symbol_get_data(symbol), qsizetype(zbar_symbol_get_data_length(symbol)))));
    }
    return codes;
}

QrCapture QrImageDecoder::decodeFile(const QString &path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) throw CustomException(reader.errorString());
    return decode(image);
}
