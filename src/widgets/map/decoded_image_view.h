#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An image decoded elsewhere (off the GUI thread), drawn scaled into the
// item's box keeping its proportions, centred; its implicit size is the
// image's.
class DecodedImageView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage (in a QVariant: QML has no image type of its own).
    Q_PROPERTY(QVariant image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit DecodedImageView(QQuickItem *parent = nullptr);

    QVariant image() const { return QVariant::fromValue(_image); }
    void setImage(const QVariant &image);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage _image;
};
