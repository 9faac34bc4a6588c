/*
 * Holds a whole row of "contact_messages_read_state" as plain values, so unlike the companion it
 * cannot express a column that is left out. fields() ties each member to its column name for code
 * that handles records generically.
 */
#pragma once

#include "database/record_support.h"

#include <QString>

#include <cstdint>
#include <tuple>

// When the conversation with one contact was last shown. One row of "contact_messages_read_state".
struct ContactMessagesReadStateData {
    static constexpr const char *recordName = "ContactMessagesReadStateData";
    static constexpr const char *tableName = "contact_messages_read_state";

    int64_t id = 0;
    QString contactPublicKey;
    int64_t lastReadTimestamp = 0;

    // The id takes part too: the same contact and timestamp under different ids compare unequal.
    bool operator==(const ContactMessagesReadStateData &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &ContactMessagesReadStateData::id),
                          column("contact_public_key", &ContactMessagesReadStateData::contactPublicKey),
                          column("last_read_timestamp", &ContactMessagesReadStateData::lastReadTimestamp)};
    }
};
