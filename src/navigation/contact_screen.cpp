/*
 * Describes a contact screen's opening by the key in hexadecimal.
 */
#include "navigation/contact_screen.h"

#include "utils/hex_util.h"

QVariantMap ContactScreen::routeArguments(const Args &args) {
    return {{QStringLiteral("publicKey"), HexUtil::bytesToHex(args.publicKey)}};
}
