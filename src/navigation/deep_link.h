#pragma once

#include "objects/companion_setup/companion_setup_v1.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// What a "trellune://" link carries, read without opening anything. The links
// come from outside (QR codes, other programs): a link whose key, secret or
// setup document has the wrong length or form is refused with a log line that
// names the kind of link only, never the link, which may carry a secret.
class DeepLink {
public:
    // trellune://channel/add?name=..&secret=..&region_scope=..
    struct Channel {
        std::optional<QString> name;
        // 16 bytes when given.
        std::optional<QByteArray> secret;
        std::optional<QString> regionScope;
        bool operator==(const Channel &) const = default;
    };
    // trellune://contact/add?name=..&public_key=..&type=..
    struct Contact {
        QString name;
        // 32 bytes.
        QByteArray publicKey;
        // 0 to 255.
        int type = 0;
        bool operator==(const Contact &) const = default;
    };
    // trellune://companion-setup/v1?json=..
    struct CompanionSetup {
        CompanionSetupV1 setup;
        bool operator==(const CompanionSetup &) const = default;
    };
    // trellune://<hex>: a node's advert packet.
    struct Advert {
        // The packet's bytes.
        QByteArray packet;
        std::optional<QString> name;
        int type = 0;
        QByteArray publicKey;
        bool operator==(const Advert &) const = default;
    };
    using Link = std::variant<Channel, Contact, CompanionSetup, Advert>;

    // The link `uri` carries; nothing for another scheme or a refused link.
    // Never fails.
    static std::optional<Link> parse(const QString &uri);
};
