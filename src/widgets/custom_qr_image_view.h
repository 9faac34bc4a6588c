#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The QR code of a text (the bytes of its UTF-8 form): the smallest symbol
// version that holds it at error correction level L, dark modules on a light
// background with a blank quiet zone, so that it scans in either theme.
class CustomQrImageView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr int quietZoneModules = 4;

    explicit CustomQrImageView(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    qreal size() const { return _size; }
    void setSize(qreal size);

    // One pixel per module, the quiet zone included: black for dark modules,
    // white for light ones. A null image when the text is empty or too long
    // for any symbol.
    static QImage moduleImage(const QString &text);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void sizeChanged();

private:
    QString _text;
    qreal _size = 250;
    QImage _modules;
};
