#pragma once

#include "objects/companion_config/auto_add_settings.h"
#include "objects/companion_config/channel.h"
#include "objects/companion_config/contact.h"
#include "objects/companion_config/discovered_contact.h"
#include "objects/companion_config/other_settings.h"
#include "objects/companion_config/position_settings.h"
#include "objects/companion_config/radio_settings.h"
#include "objects/companion_config/region_transport_key.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The configuration document in which a radio's configuration is exported and
// imported; partial exports fill only some of its members. It may carry the
// radio's private key: never log a document or its text.
struct CompanionConfig {
    std::optional<QString> name;
    std::optional<QString> publicKey;  // lowercase hexadecimal
    std::optional<QString> privateKey; // lowercase hexadecimal; none when the radio refuses to export it
    std::optional<RadioSettings> radioSettings;
    std::optional<PositionSettings> positionSettings;
    std::optional<OtherSettings> otherSettings;
    std::optional<AutoAddSettings> autoAddSettings;
    std::optional<QList<companion_config::Channel>> channels;
    std::optional<QList<companion_config::Contact>> contacts;
    std::optional<QList<companion_config::DiscoveredContact>> discoveredContacts;
    std::optional<QList<companion_config::RegionTransportKey>> regionTransportKeys;

    // Throws FormatException when the document is not an object or a member
    // has the wrong JSON type.
    static CompanionConfig fromJson(const nlohmann::json &json);
    // The members in this order; a member that is none is left out.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CompanionConfig &) const = default;
};
