/*
 * Draws the image it is given as large as the item allows, with its proportions kept and centred
 * in the space left over.
 */
#include "widgets/map/decoded_image_view.h"

#include <QPainter>

DecodedImageView::DecodedImageView(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void DecodedImageView::setImage(const QVariant &image) {
    _image = image.value<QImage>();
    setImplicitSize(_image.width(), _image.height());
    Q_EMIT imageChanged();
    update();
}

void DecodedImageView::paint(QPainter *painter) {
    if (_image.isNull() || width() <= 0 || height() <= 0) return;
    // A 200x100 image in a 100x100 item is fitted to 100x50 and drawn at (0, 25).
    const QSizeF fitted = QSizeF(_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, _image);
}
