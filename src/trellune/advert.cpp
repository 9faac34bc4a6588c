/*
 * Splits an advert payload into the public key and the application data. fromBytes keeps the
 * latter raw, and parseAppData and getType each read it afresh from its flags byte. The low four
 * bits of that byte are the type, the high four say which fields follow.
 */
#include "trellune/advert.h"

#include "io/buffer_reader.h"
#include "utils/hex_util.h"

#include <array>

namespace {
constexpr int kHasPosition = 0x10;
constexpr int kHasFeature1 = 0x20;
constexpr int kHasFeature2 = 0x40;
constexpr int kHasName = 0x80;
} // namespace

Advert Advert::fromBytes(const QByteArray &payload) {
    BufferReader reader(payload);
    Advert advert;
    advert.publicKey = reader.readBytes(publicKeySize);
    // Read only to move on: 32 + 4 + 64 = 100, the appDataOffset.
    reader.readUInt32LE();
    reader.readBytes(64);
    advert.appData = reader.readRemainingBytes();
    return advert;
}

AppData Advert::parseAppData() const {
    BufferReader reader(appData);
    const int flags = reader.readUInt8();
    AppData data;
    // A field without its flag takes no bytes, so these tests must keep the order of the data.
    // Flags 0x92 mean type 2 with a position and a name.
    if (flags & kHasPosition) {
        data.latitude = reader.readInt32LE() / 1000000.0;
        data.longitude = reader.readInt32LE() / 1000000.0;
    }
    // The values are dropped, but must be consumed for the name to start in the right place.
    if (flags & kHasFeature1) reader.readUInt16LE();
    if (flags & kHasFeature2) reader.readUInt16LE();
    if (flags & kHasName) data.name = reader.readString();
    return data;
}

int Advert::getType() const { return BufferReader(appData).readUInt8() & 0x0F; }

QString Advert::getTypeString() const {
    static const std::array<const char *, 5> names{"NONE", "CHAT", "REPEATER", "ROOM", "SENSOR"};
    const int type = getType();
    // Types 5 to 15 have no name here; 7 gives "0x07".
    if (type < int(names.size())) return QLatin1String(names[type]);
    return QStringLiteral("0x") + HexUtil::byteToHex(type);
}
