/*
 * Draws QR codes with libqrencode and reads them back with zbar. A code is first made at one pixel
 * a module, then enlarged onto the canvas.
 */
#include "support/qr_pictures.h"

#include <QPainter>

#include <qrencode.h>
#include <zbar.h>

#include <memory>
#include <string>

namespace qr_fixtures {

namespace {

QImage moduleImage(const QByteArray &payload) {
    // Version 0 lets the library choose the smallest symbol that fits; a payload it cannot encode
    // gives null, and so a null image.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(payload.size()), reinterpret_cast<const unsigned char *>(payload.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) return {};
    constexpr int quiet = 4;
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit says whether a module is dark; the others carry flags.
            if (code->data[y * code->width + x] & 1) image.scanLine(y + quiet)[x + quiet] = 0;
        }
    }
    return image;
}

} // namespace

QImage picture(const QList<QByteArray> &payloads, int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    int left = 40;
    for (const QByteArray &payload : payloads) {
        const QImage modules = moduleImage(payload);
        // A code 21 modules wide is 29 with its margins, so 232 pixels; the next one starts at 40
        // + 232 + 40 = 312. Codes past the canvas edge are cut off.
        const int side = modules.width() * 8;
        painter.drawImage(QRect(left, 40, side, side), modules);
        left += side + 40;
    }
    return canvas;
}

std::optional<QString> readQrCode(const QImage &picture) {
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::string pixels;
    // QImage pads its rows to four bytes, while zbar expects them packed, so just the pixels of
    // each row are copied.
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), size_t(image.width()));
    zbar::Image frame(unsigned(image.width()), unsigned(image.height()), "Y800", pixels.data(), pixels.size());
    if (scanner.scan(frame) <= 0) return std::nullopt;
    return QString::fromStdString(frame.symbol_begin()->get_data());
}

} // namespace qr_fixtures
