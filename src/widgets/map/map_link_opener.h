#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Opens a map overlay's link (the tile source's attribution page) in the
// external browser.
class MapLinkOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MapLinkOpener(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static void open(const QString &link);
};
