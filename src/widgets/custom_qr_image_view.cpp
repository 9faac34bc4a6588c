/*
 * Encodes a text with libqrencode into a small image and paints it scaled up. Only setText()
 * encodes; setSize() and repaints reuse the stored image.
 */
#include "widgets/custom_qr_image_view.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

CustomQrImageView::CustomQrImageView(QQuickItem *parent) : QQuickPaintedItem(parent) { setImplicitSize(_size, _size); }

void CustomQrImageView::setText(const QString &text) {
    if (text == _text) return;
    _text = text;
    _modules = moduleImage(text);
    update();
    Q_EMIT textChanged();
}

void CustomQrImageView::setSize(qreal size) {
    if (size == _size) return;
    _size = size;
    setImplicitSize(size, size);
    update();
    Q_EMIT sizeChanged();
}

QImage CustomQrImageView::moduleImage(const QString &text) {
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) return {};
    // The unique_ptr frees the symbol on every return path. Version 0 lets the library choose the
    // size.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) return {};
    const int width = code->width;
    // The smallest symbol is 21 modules wide, so its image has 21 + 2 * 4 = 29 pixels a side.
    const int side = width + 2 * quietZoneModules;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < width; ++y) {
        // Each row is fetched by scanLine() because QImage pads lines to 4 bytes: 29 pixels take
        // 32.
        uchar *line = image.scanLine(y + quietZoneModules);
        for (int x = 0; x < width; ++x) {
            // The lowest bit of each module tells whether it is dark.
            if (code->data[y * width + x] & 1) line[x + quietZoneModules] = 0;
        }
    }
    return image;
}

void CustomQrImageView::paint(QPainter *painter) {
    const QRectF area = boundingRect();
    const qreal side = std::min(area.width(), area.height());
    // Centres the square: in an item 300 wide and 250 high it starts at x = 25.
    const QRectF square((area.width() - side) / 2, (area.height() - side) / 2, side, side);
    painter->fillRect(square, Qt::white);
    if (_modules.isNull()) return;
    // Sharp module edges: no smoothing when scaling up.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(square, _modules);
}
