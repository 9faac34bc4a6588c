#include "navigation/deep_link.h"

#include "trellune/packet.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"
#include "utils/trellune_url_util.h"

#include <QHash>
#include <QRegularExpression>

#include <exception>

namespace {

const QLatin1String kScheme("trellune://");
const QLatin1String kChannelLink("trellune://channel/add");
const QLatin1String kContactLink("trellune://contact/add");
const QLatin1String kCompanionSetupLink("trellune://companion-setup/v1");

// Both sizes are in bytes; the hexadecimal text in a link has twice as many digits, 32 for a
// secret and 64 for a key.
constexpr int kChannelSecretSize = 16;
constexpr int kPublicKeySize = 32;

// A refused link is logged by its kind and a fixed reason, never with the
// link itself: it may carry a channel secret.
void logFailedLink(const char *kind, const char *reason) {
    AppLogger::logDebug(QStringLiteral("[NavigationUtil] failed to navigate to deep link (%1 link): %2")
                            .arg(QLatin1String(kind), QLatin1String(reason)));
}

// A parameter that is present but empty gives an empty string, not none, so contactLink() accepts
// an empty name but refuses a missing one.
std::optional<QString> parameter(const QHash<QString, QString> &parameters, const QString &key) {
    const auto found = parameters.find(key);
    if (found == parameters.end()) return std::nullopt;
    return found.value();
}

// An advert type as the radio takes it: one byte, written in decimal digits.
std::optional<int> advertType(const QString &text) {
    // At most three digits pass, so toInt() cannot overflow. "007" gives 7, "256" passes the
    // pattern but fails the range test below, and "1000" already fails the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int type = text.toInt();
    if (type > 255) return std::nullopt;
    return type;
}

std::optional<DeepLink::Link> channelLink(const QHash<QString, QString> &parameters) {
    DeepLink::Channel link;
    link.name = parameter(parameters, QStringLiteral("name"));
    // A link without a secret is accepted and leaves the field unset. Only a secret that is given
    // but malformed refuses the whole link, so the caller never mistakes it for a missing one.
    if (const std::optional<QString> secretText = parameter(parameters, QStringLiteral("secret"))) {
        link.secret = HexUtil::hexToFixedLengthBytes(*secretText, kChannelSecretSize);
        if (!link.secret) {
            logFailedLink("channel", "the secret is not 16 bytes of hexadecimal");
            return std::nullopt;
        }
    }
    link.regionScope = parameter(parameters, QStringLiteral("region_scope"));
    return link;
}

std::optional<DeepLink::Link> contactLink(const QHash<QString, QString> &parameters) {
    const std::optional<QString> typeText = parameter(parameters, QStringLiteral("type"));
    const std::optional<QString> name = parameter(parameters, QStringLiteral("name"));
    const std::optional<QString> keyText = parameter(parameters, QStringLiteral("public_key"));
    // All three are required, unlike a channel link's parameters, which may each be absent.
    if (!typeText || !name || !keyText) {
        logFailedLink("contact", "type, name or public_key is missing");
        return std::nullopt;
    }
    const std::optional<int> type = advertType(*typeText);
    if (!type) {
        logFailedLink("contact", "the type is not a whole number from 0 to 255");
        return std::nullopt;
    }
    // A key of another length must never reach the radio.
    const std::optional<QByteArray> publicKey = HexUtil::hexToFixedLengthBytes(*keyText, kPublicKeySize);
    if (!publicKey) {
        logFailedLink("contact", "the public key is not 32 bytes of hexadecimal");
        return std::nullopt;
    }
    // The fields are filled by position: name, key, type.
    return DeepLink::Contact{*name, *publicKey, *type};
}

std::optional<DeepLink::Link> companionSetupLink(const QHash<QString, QString> &parameters) {
    const std::optional<QString> document = parameter(parameters, QStringLiteral("json"));
    if (!document) {
        logFailedLink("companion setup", "the json parameter is missing");
        return std::nullopt;
    }
    // Covers both steps, reading the JSON text and building the setup from it, so a failure in
    // either refuses the link.
    try {
        return DeepLink::CompanionSetup{CompanionSetupV1::fromJson(JsonUtil::parseDocument(document->toUtf8()))};
    } catch (const std::exception &) {
        // The parser's own text may quote the document: it is not logged.
        logFailedLink("companion setup", "the setup document is not valid");
        return std::nullopt;
    }
}

// The host part of a link: what follows the scheme up to a path, query or fragment.
QString linkHost(const QString &uri) {
    QString host = uri.mid(kScheme.size());
    const qsizetype end = host.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) host.truncate(end);
    return host;
}

std::optional<DeepLink::Link> advertLink(const QString &uri) {
    const QString host = linkHost(uri);
    // Unrecognised links under the scheme also end up here, so a host that is not hexadecimal is
    // turned away without a log entry.
    if (!HexUtil::isHex(host)) return std::nullopt;
    try {
        DeepLink::Advert link;
        // The raw packet is kept in the link beside the fields decoded from it.
        link.packet = HexUtil::hexToUint8List(host);
        const Packet packet = Packet::fromBytes(link.packet);
        const std::optional<PacketPayload> payload = packet.parsePayload();
        // The unqualified Advert is the packet's payload type, not DeepLink::Advert. A payload
        // that could not be parsed and one of another kind both give a null pointer, and so the
        // same refusal.
        const Advert *advert = payload ? std::get_if<Advert>(&*payload) : nullptr;
        if (!advert) {
            logFailedLink("advert", "the packet is not an advert");
            return std::nullopt;
        }
        link.name = advert->parseAppData().name;
        link.type = advert->getType();
        link.publicKey = advert->publicKey;
        return link;
    } catch (const std::exception &) {
        logFailedLink("advert", "the bytes are not an advert packet");
        return std::nullopt;
    }
}

} // namespace

std::optional<DeepLink::Link> DeepLink::parse(const QString &uri) {
    if (uri.startsWith(kChannelLink)) return channelLink(TrelluneUrlUtil::queryParameters(uri));
    if (uri.startsWith(kContactLink)) return contactLink(TrelluneUrlUtil::queryParameters(uri));
    if (uri.startsWith(kCompanionSetupLink)) return companionSetupLink(TrelluneUrlUtil::queryParameters(uri));
    if (uri.startsWith(kScheme)) return advertLink(uri);
    return std::nullopt;
}
