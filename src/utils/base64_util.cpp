/*
 * Decodes base64 strictly: Qt's decoder refuses foreign characters, the length test refuses
 * missing padding, and both throw.
 */
#include "utils/base64_util.h"

#include "utils/hex_util.h"

QByteArray Base64Util::toBytes(const QString &text) {
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.size() % 4 != 0) throw FormatException("Invalid base64 text");
    return *result;
}
