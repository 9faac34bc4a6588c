#pragma once

#include "packets/contact_response.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace testing_support {

// A contact record as the radio hands it over for a contact with no path
// known yet (messages to it go by flood), of `type`, placed at `latitude`,
// `longitude` (0, 0: not placed).
inline ContactResponse floodRoutedContact(const QByteArray &publicKey, const QString &name, int type = 1,
                                          int32_t latitude = 0, int32_t longitude = 0) {
    ContactResponse contact;
    contact.publicKey = publicKey;
    contact.type = uint8_t(type);
    contact.advName = name;
    contact.outPathLen = 0xFF;
    contact.outPath = QByteArray(64, '\0');
    contact.advLat = latitude;
    contact.advLon = longitude;
    return contact;
}

} // namespace testing_support
