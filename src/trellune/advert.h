#pragma once

#include "trellune/app_data.h"

#include <QByteArray>
#include <QString>

// The payload of an advert packet: the node's public key and its application data. The
// timestamp and the signature are skipped (the signature is not verified).
class Advert {
public:
    static constexpr int publicKeySize = 32;
    static constexpr int appDataOffset = 100;

    // Throws RangeError for a payload shorter than 100 bytes.
    static Advert fromBytes(const QByteArray &payload);

    QByteArray publicKey;
    QByteArray appData;

    // Throws RangeError for empty application data.
    AppData parseAppData() const;
    // Advert type: the low 4 bits of the flags byte. Throws RangeError for empty application data.
    int getType() const;
    // "NONE", "CHAT", "REPEATER", "ROOM", "SENSOR", else "0x" and two hex digits.
    QString getTypeString() const;

    bool operator==(const Advert &) const = default;
};
