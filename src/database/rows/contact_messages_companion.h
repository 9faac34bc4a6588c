/*
 * Builds a partial row for a direct message. A new message begins with insert(), which sets the
 * seven columns without an optional type apart from the id; delivery details are assigned as they
 * become known. Later changes, such as a new status or a round trip time, use an empty companion
 * with just those slots assigned, so the rest of the message is not part of the write. The columns
 * match ContactMessage::fields() in names and order.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

// The columns an insert or update of "contact_messages" sets; every slot absent by default.
struct ContactMessagesCompanion {
    static constexpr const char *recordName = "ContactMessagesCompanion";
    static constexpr const char *tableName = "contact_messages";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    // An attempt can be left out of the write (absent), written as no value (an empty optional),
    // or written as a number, where 0 is a number like the others.
    Value<std::optional<int64_t>> attempt;
    Value<QString> status;
    Value<QString> to;
    Value<QString> from;
    Value<std::optional<int64_t>> pathLen;
    Value<int64_t> txtType;
    Value<int64_t> senderTimestamp;
    Value<QString> text_;
    Value<std::optional<int64_t>> expectedAckCrc;
    Value<std::optional<int64_t>> sendResult;
    Value<std::optional<int64_t>> rtt;
    // An update that should remove an earlier error has to assign an empty optional; leaving the
    // slot absent does not remove it.
    Value<std::optional<QString>> error;
    Value<int64_t> timestamp;
    Value<std::optional<QString>> roomPostAuthorPubKeyPrefix;
    Value<std::optional<double>> snr;
    Value<std::optional<int64_t>> maxAttempts;

    bool operator==(const ContactMessagesCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ContactMessagesCompanion insert(QString status, QString to, QString from, int64_t txtType,
                                           int64_t senderTimestamp, QString text_, int64_t timestamp) {
        ContactMessagesCompanion companion;
        // Status and both ends of the message are strings in a row, with "to" ahead of "from".
        // Swapped arguments would still compile, so keep to this order in calls.
        companion.status = std::move(status);
        companion.to = std::move(to);
        companion.from = std::move(from);
        companion.txtType = txtType;
        companion.senderTimestamp = senderTimestamp;
        companion.text_ = std::move(text_);
        // The row's own time is the last parameter, separate from senderTimestamp; neither is
        // derived from the other, so the caller supplies both.
        companion.timestamp = timestamp;
        return companion;
    }

    // A slot missing from this list would still compile and could be assigned, but code that walks
    // the list would not see it. Add the column here and in ContactMessage::fields() along with
    // the member.
    static constexpr auto fields() {
        return std::tuple{
            column("id", &ContactMessagesCompanion::id),
            column("attempt", &ContactMessagesCompanion::attempt),
            column("status", &ContactMessagesCompanion::status),
            column("to", &ContactMessagesCompanion::to),
            column("from", &ContactMessagesCompanion::from),
            column("path_len", &ContactMessagesCompanion::pathLen),
            column("txt_type", &ContactMessagesCompanion::txtType),
            column("sender_timestamp", &ContactMessagesCompanion::senderTimestamp),
            column("text", &ContactMessagesCompanion::text_),
            column("expected_ack_crc", &ContactMessagesCompanion::expectedAckCrc),
            column("send_result", &ContactMessagesCompanion::sendResult),
            column("rtt", &ContactMessagesCompanion::rtt),
            column("error", &ContactMessagesCompanion::error),
            column("timestamp", &ContactMessagesCompanion::timestamp),
            column("room_post_author_pub_key_prefix", &ContactMessagesCompanion::roomPostAuthorPubKeyPrefix),
            column("snr", &ContactMessagesCompanion::snr),
            column("max_attempts", &ContactMessagesCompanion::maxAttempts)};
    }
};
