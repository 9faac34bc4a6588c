#pragma once

#include "objects/companion_setup/companion_setup_v1_channel.h"
#include "objects/companion_setup/companion_setup_v1_contact.h"
#include "objects/suggested_radio_setting.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A whole setup shared as a link: descriptive texts, suggested radio settings,
// channels and contacts. Every member is optional.
struct CompanionSetupV1 {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> website;
    std::optional<SuggestedRadioSetting> radioSettings;
    std::optional<QList<CompanionSetupV1Channel>> channels;
    std::optional<QList<CompanionSetupV1Contact>> contacts;

    // Throws FormatException when any member has the wrong JSON type or the
    // radio settings lack a required member: the whole document is then
    // invalid. Channel secrets, contact keys and types are not checked here.
    static CompanionSetupV1 fromJson(const nlohmann::json &json);
    // Members that are none are left out.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CompanionSetupV1 &) const = default;
};
