/*
 * Carries the column values for a write to "contact_messages_read_state", where an absent slot
 * means the column is not set. insert() fills the slots a new row needs, and fields() pairs each
 * slot with its SQL column name, so record code can walk the columns without knowing the struct.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "contact_messages_read_state" sets; every slot absent by default.
struct ContactMessagesReadStateCompanion {
    static constexpr const char *recordName = "ContactMessagesReadStateCompanion";
    static constexpr const char *tableName = "contact_messages_read_state";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QString> contactPublicKey;
    Value<int64_t> lastReadTimestamp;

    bool operator==(const ContactMessagesReadStateCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ContactMessagesReadStateCompanion insert(QString contactPublicKey, int64_t lastReadTimestamp) {
        ContactMessagesReadStateCompanion companion;
        // The id stays absent here, so a caller that needs a particular id has to set that slot
        // afterwards.
        companion.contactPublicKey = std::move(contactPublicKey);
        companion.lastReadTimestamp = lastReadTimestamp;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &ContactMessagesReadStateCompanion::id),
                          column("contact_public_key", &ContactMessagesReadStateCompanion::contactPublicKey),
                          column("last_read_timestamp", &ContactMessagesReadStateCompanion::lastReadTimestamp)};
    }
};
