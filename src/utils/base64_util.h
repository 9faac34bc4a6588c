#pragma once

#include <QByteArray>
#include <QString>

class Base64Util {
public:
    // Standard base64 with padding. Throws FormatException on invalid text.
    static QByteArray toBytes(const QString &text);
};
