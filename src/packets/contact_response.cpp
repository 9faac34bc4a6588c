#include "packets/contact_response.h"

#include "io/buffer_reader.h"
#include "utils/app_logger.h"

ContactResponse ContactResponse::decode(BufferReader &reader) {
    ContactResponse contact;
    contact.publicKey = reader.readBytes(32);
    contact.type = reader.readUInt8();
    contact.flags = reader.readUInt8();
    contact.outPathLen = reader.readUInt8();
    contact.outPath = reader.readBytes(64);
    try {
        contact.advName = reader.readCString(32);
    } catch (const RangeError &e) {
        // The fields after the name cannot be where they belong either: the
        // frame is short, so it gives no contact.
        AppLogger::logDebug(QStringLiteral("[Connection] failed to parse advName: ") + QString::fromUtf8(e.what()));
        throw;
    }
    contact.lastAdvert = reader.readUInt32LE();
    contact.advLat = reader.readInt32LE();
    contact.advLon = reader.readInt32LE();
    contact.lastMod = reader.readUInt32LE();
    return contact;
}
