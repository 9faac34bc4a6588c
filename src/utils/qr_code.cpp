/*
 * Wraps scanned bytes as a code, keeping them even when they do not decode as text.
 */
#include "utils/qr_code.h"

#include <QStringDecoder>

QrCode QrCode::fromBytes(const QByteArray &bytes) {
    QrCode code;
    code.rawBytes = bytes;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) code.rawValue = std::move(text);
    return code;
}
