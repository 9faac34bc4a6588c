#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One code read from a camera frame or a picture: its bytes, and its text
// when those bytes are UTF-8.
struct QrCode {
    std::optional<QString> rawValue;
    QByteArray rawBytes;

    // The bytes as a code: the text is left out unless they are valid UTF-8.
    static QrCode fromBytes(const QByteArray &bytes);

    bool operator==(const QrCode &) const = default;
};

using QrCapture = QList<QrCode>;
