/*
 * Carries one stored direct message in memory together with what is known of its delivery: status,
 * attempts, acknowledgement, round trip and error. Much of this is optional, so that a message for
 * which a figure does not exist differs from one whose figure is 0. ContactMessagesCompanion
 * writes the same columns.
 */
#pragma once

#include "database/record_support.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

// A direct message, sent or received, with its delivery state. One row of "contact_messages".
struct ContactMessage {
    static constexpr const char *recordName = "ContactMessage";
    static constexpr const char *tableName = "contact_messages";

    int64_t id = 0;
    std::optional<int64_t> attempt;
    // Always present, unlike the delivery figures around it; a default-built message has an empty
    // status, not a meaningful one.
    QString status;
    QString to;
    QString from;
    std::optional<int64_t> pathLen;
    int64_t txtType = 0;
    int64_t senderTimestamp = 0;
    QString text_;
    std::optional<int64_t> expectedAckCrc;
    std::optional<int64_t> sendResult;
    std::optional<int64_t> rtt;
    // No value differs from an empty error text, so test for presence rather than for emptiness
    // alone.
    std::optional<QString> error;
    int64_t timestamp = 0;
    std::optional<QString> roomPostAuthorPubKeyPrefix;
    // A NaN here would make a message unequal even to its own copy, as the comparison below uses
    // ordinary floating-point equality.
    std::optional<double> snr;
    std::optional<int64_t> maxAttempts;

    bool operator==(const ContactMessage &) const = default;

    // Seventeen columns, each bound to its member by an explicit name. The columns "to" and "from"
    // are reserved words in SQL and need quoting in a statement.
    static constexpr auto fields() {
        return std::tuple{column("id", &ContactMessage::id),
                          column("attempt", &ContactMessage::attempt),
                          column("status", &ContactMessage::status),
                          column("to", &ContactMessage::to),
                          column("from", &ContactMessage::from),
                          column("path_len", &ContactMessage::pathLen),
                          column("txt_type", &ContactMessage::txtType),
                          column("sender_timestamp", &ContactMessage::senderTimestamp),
                          column("text", &ContactMessage::text_),
                          column("expected_ack_crc", &ContactMessage::expectedAckCrc),
                          column("send_result", &ContactMessage::sendResult),
                          column("rtt", &ContactMessage::rtt),
                          column("error", &ContactMessage::error),
                          column("timestamp", &ContactMessage::timestamp),
                          column("room_post_author_pub_key_prefix", &ContactMessage::roomPostAuthorPubKeyPrefix),
                          column("snr", &ContactMessage::snr),
                          column("max_attempts", &ContactMessage::maxAttempts)};
    }
};
