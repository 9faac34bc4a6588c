/*
 * Builds routes whose path depends only on the screen's name or the contact's key, so the
 * arguments given to screen() never change its path.
 */
#include "utils/route.h"

#include "utils/hex_util.h"

Route Route::screen(const QString &name, QVariantMap arguments) {
    return {name, QLatin1Char('/') + name, std::move(arguments)};
}

Route Route::contactMessages(const QByteArray &publicKey) {
    const QString keyHex = HexUtil::bytesToHex(publicKey);
    return {QStringLiteral("ContactMessagesScreen"),
            QStringLiteral("/contacts/%1/messages").arg(keyHex),
            {{QStringLiteral("publicKey"), keyHex}}};
}
