#include "identity_key.h"

#include "r.h"
#include "utils/crypto_util.h"
#include "utils/hex_util.h"
#include "utils/random_util.h"

#include <QElapsedTimer>

namespace {
constexpr int kIdentitySeedSize = 32;
constexpr int kIdentitySeedDigits = 64;
constexpr int kIdentityPrefixDigits = 2;
} // namespace

IdentityKey::KeyPair IdentityKey::fromSeed(const QByteArray &seed) {
    return {seed, CryptoUtil::ed25519PublicKey(seed)};
}

IdentityKey::KeyPair IdentityKey::random() { return fromSeed(RandomUtil::secureRandomBytes(kIdentitySeedSize)); }

QByteArray IdentityKey::expandPrivateKey(const QByteArray &seed) {
    QByteArray expanded = CryptoUtil::sha512(seed);
    expanded[0] = char(uint8_t(expanded[0]) & 0xF8);
    expanded[31] = char((uint8_t(expanded[31]) & 0x3F) | 0x40);
    return expanded;
}

QString IdentityKey::setCommand(const QByteArray &expandedKey) {
    return QStringLiteral("set prv.key ") + QString::fromLatin1(expandedKey.toHex());
}

std::optional<IdentityKey::KeyPair> IdentityKey::findForPrefix(const QString &prefix, std::chrono::milliseconds limit,
                                                               const std::atomic_bool &stop) {
    const QByteArray wanted = prefix.toLower().toLatin1();
    QElapsedTimer clock;
    clock.start();
    while (!stop.load() && clock.elapsed() <= limit.count()) {
        KeyPair pair = random();
        if (pair.publicKey.toHex().startsWith(wanted)) return pair;
    }
    return std::nullopt;
}

std::optional<TitledRefusal> IdentityKey::seedRefusal(const QString &text) {
    const AppLocalizations &strings = R::strings();
    if (!HexUtil::isHex(text)) return TitledRefusal{strings.invalid_seed(), strings.only_af_09_allowed()};
    if (text.size() != kIdentitySeedDigits) return TitledRefusal{strings.invalid_seed(), strings.must_be_32_bytes()};
    return std::nullopt;
}

std::optional<TitledRefusal> IdentityKey::prefixRefusal(const QString &text) {
    const AppLocalizations &strings = R::strings();
    if (!HexUtil::isHex(text)) return TitledRefusal{strings.invalid_prefix(), strings.only_af_09_allowed()};
    if (text.size() != kIdentityPrefixDigits)
        return TitledRefusal{strings.invalid_prefix(), strings.prefix_must_be_two_hex_chars()};
    return std::nullopt;
}

IdentityKey::Reply IdentityKey::readReply(const QString &reply) {
    const QString lower = reply.toLower();
    // "Err - ..." is the nodes' failure form too, not only "Error".
    if (lower.startsWith(QLatin1String("err"))) return Reply::Failed;
    if (lower.startsWith(QLatin1String("unknown config: prv.key"))) return Reply::FirmwareTooOld;
    if (reply.startsWith(QLatin1String("OK"))) return Reply::Accepted;
    return Reply::Other;
}
