/*
 * Carries the column values for a write to "contacts", combining the advert columns shared through
 * AdvertFields with the columns kept locally for a contact. insert() lets the advert fill its own
 * slots and leaves the local ones absent. fields() joins the id, the advert columns and the local
 * columns into one list for generic record code.
 */
#pragma once

#include "database/record_support.h"
#include "database/rows/advert_fields.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

// The columns an insert or update of "contacts" sets; every slot absent by default.
struct ContactsCompanion {
    static constexpr const char *recordName = "ContactsCompanion";
    static constexpr const char *tableName = "contacts";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    // The ten slots from here to lastMod are the advert's. fields() does not name them itself but
    // gets them from AdvertFields::columns, so a change to the advert fields concerns both places.
    Value<QByteArray> publicKey;
    Value<int64_t> type;
    Value<int64_t> flags;
    Value<int64_t> outPathLen;
    Value<QByteArray> outPath;
    Value<QString> advName;
    Value<int64_t> lastAdvert;
    Value<int64_t> advLat;
    Value<int64_t> advLon;
    Value<int64_t> lastMod;
    // From here on the slots have three states: absent, present without a value, and present with
    // one. Clearing a nullable column therefore takes a present slot holding nullopt, not an
    // absent slot.
    Value<std::optional<QString>> repeaterAdminPassword;
    Value<std::optional<QString>> roomPassword;
    Value<std::optional<int64_t>> lastMessageSentOrReceivedAt;
    Value<std::optional<QString>> customName;
    Value<std::optional<QString>> draftMessageText;
    Value<std::optional<bool>> remoteManagementIsAdmin;
    Value<std::optional<int64_t>> remoteManagementLastFirmwareVerLevel;

    bool operator==(const ContactsCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ContactsCompanion insert(const AdvertFields &advert) {
        ContactsCompanion companion;
        advert.setSlotsOf(companion);
        return companion;
    }

    static constexpr auto fields() {
        // tuple_cat joins tuples only, which is why even the single id descriptor is wrapped in
        // one. The two password columns are the only ones built with protectedColumn; keep that
        // distinction when columns are moved.
        return std::tuple_cat(
            std::tuple{column("id", &ContactsCompanion::id)}, AdvertFields::columns<ContactsCompanion>(),
            std::tuple{protectedColumn("repeater_admin_password", &ContactsCompanion::repeaterAdminPassword),
                       protectedColumn("room_password", &ContactsCompanion::roomPassword),
                       column("last_message_sent_or_received_at", &ContactsCompanion::lastMessageSentOrReceivedAt),
                       column("custom_name", &ContactsCompanion::customName),
                       column("draft_message_text", &ContactsCompanion::draftMessageText),
                       column("remote_management_is_admin", &ContactsCompanion::remoteManagementIsAdmin),
                       column("remote_management_last_firmware_ver_level",
                              &ContactsCompanion::remoteManagementLastFirmwareVerLevel)});
    }
};
