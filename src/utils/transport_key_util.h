#pragma once

#include <QByteArray>
#include <QString>

// Region transport keys.
class TransportKeyUtil {
public:
    // 16 bytes: SHA-256 over "#" + name (the "#" added when missing).
    static QByteArray getHashtagRegionKey(const QString &regionName);
};
