/*
 * Carries a partial row: each column sits in a Value slot that starts absent, so a column to be
 * written can be told from one to be left out. insert() fills the slots a new row needs, and
 * fields() pairs the column names with the members, so code can walk the columns without naming
 * them.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "local_command_line_messages" sets; every slot absent by default.
struct LocalCommandLineMessagesCompanion {
    static constexpr const char *recordName = "LocalCommandLineMessagesCompanion";
    static constexpr const char *tableName = "local_command_line_messages";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QString> text_;
    Value<bool> isOutgoing;
    Value<int64_t> timestamp;

    bool operator==(const LocalCommandLineMessagesCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static LocalCommandLineMessagesCompanion insert(QString text_, bool isOutgoing, int64_t timestamp) {
        // The id slot stays absent; a caller that wants a given id sets it on the returned
        // companion.
        LocalCommandLineMessagesCompanion companion;
        companion.text_ = std::move(text_);
        companion.isOutgoing = isOutgoing;
        companion.timestamp = timestamp;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &LocalCommandLineMessagesCompanion::id),
                          column("text", &LocalCommandLineMessagesCompanion::text_),
                          column("is_outgoing", &LocalCommandLineMessagesCompanion::isOutgoing),
                          column("timestamp", &LocalCommandLineMessagesCompanion::timestamp)};
    }
};
