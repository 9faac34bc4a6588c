/*
 * Defines the constants that need code or a build setting: a key decoded once, on first use, and
 * the hash the build supplies.
 */
#include "constants.h"

#include "utils/base64_util.h"

#include <QString>

const QByteArray &Constants::publicChannelSecret() {
    static const QByteArray secret = Base64Util::toBytes(QStringLiteral("Wq5oCo8lSm3oOi1xBc9oEm=="));
    return secret;
}

#ifndef TRELLUNE_DEVELOPER_PASSWORD_HASH
#error "TRELLUNE_DEVELOPER_PASSWORD_HASH must be set by the build"
#endif

const Constants::DeveloperMode Constants::developerMode{TRELLUNE_DEVELOPER_PASSWORD_HASH};
