#include "packets/login_success_push.h"

#include "io/buffer_reader.h"

LoginSuccessPush LoginSuccessPush::decode(BufferReader &reader) {
    LoginSuccessPush login;
    login.isAdmin = reader.readUInt8();
    login.pubKeyPrefix = reader.readBytes(6);
    // Each optional field is there when the bytes left hold it.
    if (reader.remainingBytesCount() >= 4) login.clockAtLogin = reader.readUInt32LE();
    if (reader.remainingBytesCount() >= 1) login.aclPermissions = reader.readUInt8();
    if (reader.remainingBytesCount() >= 1) login.firmwareVerLevel = reader.readUInt8();
    return login;
}
