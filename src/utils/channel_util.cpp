/*
 * Derives channel keys and sender names from texts and recognises unused channels.
 */
#include "utils/channel_util.h"

#include "utils/crypto_util.h"
#include "utils/hex_util.h"

#include <algorithm>

QString ChannelUtil::getHashtagChannelKey(const QString &name) {
    return HexUtil::bytesToHex(CryptoUtil::sha256(name.toUtf8()).left(16));
}

bool ChannelUtil::isChannelDetailsEmpty(const QString &name, const QByteArray &secret) {
    // An empty secret passes as well, as all_of holds for an empty range.
    return name.isEmpty() && std::all_of(secret.begin(), secret.end(), [](char b) { return b == 0; });
}

QString ChannelUtil::getChannelMessageSenderName(const QString &text) {
    // "Ann: re: hi" gives "Ann".
    const auto index = text.indexOf(QStringLiteral(": "));
    return index < 0 ? text : text.left(index);
}
