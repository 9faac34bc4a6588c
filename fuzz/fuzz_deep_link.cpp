// The link parser (channel, contact, companion-setup and raw-advert links):
// a link is read or refused without failing, what it gives keeps its size
// limits, and a link written back by the app's own link builders reads as the
// same link.
#include "navigation/deep_link.h"
#include "trellune/packet.h"
#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"

#include "fuzz_support.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace {
// The input as link text: as UTF-8, and behind each of the link forms so that
// the mutations work on the part after the prefix too.
QString linkText(const uint8_t *data, size_t size) {
    static const char *const prefixes[] = {"", "trellune://channel/add?", "trellune://contact/add?",
                                           "trellune://companion-setup/v1?json=", "trellune://"};
    if (size == 0) return {};
    const char *prefix = prefixes[data[0] % std::size(prefixes)];
    return QString::fromLatin1(prefix) +
           QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
}

void checkRoundTrip(const DeepLink::Link &link) {
    if (const auto *channel = std::get_if<DeepLink::Channel>(&link)) {
        FUZZ_CHECK(!channel->secret || channel->secret->size() == 16);
        // The builder writes a name and a secret, and leaves an empty scope out.
        if (!channel->name || !channel->secret) return;
        const QString written =
            TrelluneUrlUtil::addChannel(*channel->name, HexUtil::bytesToHex(*channel->secret), channel->regionScope);
        DeepLink::Channel expected = *channel;
        if (expected.regionScope && expected.regionScope->isEmpty()) expected.regionScope.reset();
        const std::optional<DeepLink::Link> read = DeepLink::parse(written);
        FUZZ_CHECK(read && std::get<DeepLink::Channel>(*read) == expected);
    } else if (const auto *contact = std::get_if<DeepLink::Contact>(&link)) {
        FUZZ_CHECK(contact->publicKey.size() == 32);
        FUZZ_CHECK(contact->type >= 0 && contact->type <= 255);
        const QString written =
            TrelluneUrlUtil::addContact(contact->name, HexUtil::bytesToHex(contact->publicKey), contact->type);
        const std::optional<DeepLink::Link> read = DeepLink::parse(written);
        FUZZ_CHECK(read && std::get<DeepLink::Contact>(*read) == *contact);
    } else if (const auto *setup = std::get_if<DeepLink::CompanionSetup>(&link)) {
        const QString document = QString::fromStdString(setup->setup.toJson().dump());
        const QString written = QStringLiteral("trellune://companion-setup/v1?json=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(document));
        const std::optional<DeepLink::Link> read = DeepLink::parse(written);
        FUZZ_CHECK(read && std::get<DeepLink::CompanionSetup>(*read) == *setup);
    } else {
        const auto &advert = std::get<DeepLink::Advert>(link);
        // The key is the advert's own: it sits in the packet.
        FUZZ_CHECK(advert.packet.contains(advert.publicKey));
        const std::optional<DeepLink::Link> read = DeepLink::parse(TrelluneUrlUtil::advert(advert.packet));
        FUZZ_CHECK(read && std::get<DeepLink::Advert>(*read) == advert);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<DeepLink::Link> link = DeepLink::parse(linkText(data, size));
    if (link) checkRoundTrip(*link);
    return 0;
}
