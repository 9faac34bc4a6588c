/*
 * Decodes the fields in wire order; up to protocol version 1 the model is the last field, while
 * later versions add three more.
 */
#include "packets/device_info_response.h"

#include "io/buffer_reader.h"

DeviceInfoResponse DeviceInfoResponse::decode(BufferReader &reader) {
    DeviceInfoResponse info;
    info.firmwareProtocolVersion = reader.readUInt8();
    // A byte of 50 gives 100 contacts.
    info.maxContacts = reader.readUInt8() * 2;
    info.maxChannels = reader.readUInt8();
    info.blePin = reader.readUInt32LE();
    info.firmwareBuildDate = reader.readCString(12);
    if (info.firmwareProtocolVersion <= 1) {
        info.manufacturerModel = reader.readString();
        return info;
    }
    info.manufacturerModel = reader.readCString(40);
    info.firmwareVersion = reader.readCString(20);
    // With one byte left, only clientRepeat is set.
    if (reader.remainingBytesCount() >= 1) info.clientRepeat = reader.readUInt8();
    if (reader.remainingBytesCount() >= 1) info.pathHashMode = reader.readUInt8();
    return info;
}
