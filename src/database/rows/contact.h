/*
 * Joins the advert data shared with discovered contacts to what the application adds for a saved
 * contact, such as passwords, a custom name and a draft. The shared part comes from the base,
 * which also converts to and from the radio's record; that conversion does not touch the members
 * below.
 */
#pragma once

#include "database/record_support.h"
#include "database/rows/advert_fields.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

// A contact of the radio, with what the application alone keeps about it. One row of "contacts".
struct Contact : AdvertFields {
    static constexpr const char *recordName = "Contact";
    static constexpr const char *tableName = "contacts";

    int64_t id = 0;
    std::optional<QString> repeaterAdminPassword;
    std::optional<QString> roomPassword;
    std::optional<int64_t> lastMessageSentOrReceivedAt;
    std::optional<QString> customName;
    std::optional<QString> draftMessageText;
    // An optional bool in a condition tests whether a value is present, so a stored false would
    // pass. Compare the contents instead.
    std::optional<bool> remoteManagementIsAdmin;
    std::optional<int64_t> remoteManagementLastFirmwareVerLevel;

    bool operator==(const Contact &) const = default;

    static constexpr auto fields() {
        // The id goes first, then the ten advert columns, then seven of the application's own, 18
        // in all. The base comes before id in memory and in positional initialisation, so the two
        // orders differ. Both passwords use protectedColumn rather than column.
        return std::tuple_cat(
            std::tuple{column("id", &Contact::id)}, AdvertFields::columns<Contact>(),
            std::tuple{
                protectedColumn("repeater_admin_password", &Contact::repeaterAdminPassword),
                protectedColumn("room_password", &Contact::roomPassword),
                column("last_message_sent_or_received_at", &Contact::lastMessageSentOrReceivedAt),
                column("custom_name", &Contact::customName), column("draft_message_text", &Contact::draftMessageText),
                column("remote_management_is_admin", &Contact::remoteManagementIsAdmin),
                column("remote_management_last_firmware_ver_level", &Contact::remoteManagementLastFirmwareVerLevel)});
    }
};
