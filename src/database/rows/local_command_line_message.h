#pragma once

#include "database/record_support.h"

#include <QString>

#include <cstdint>
#include <tuple>

// A command sent to the radio's own command line, or its reply. One row of "local_command_line_messages".
struct LocalCommandLineMessage {
    static constexpr const char *recordName = "LocalCommandLineMessage";
    static constexpr const char *tableName = "local_command_line_messages";

    int64_t id = 0;
    QString text_;
    bool isOutgoing = false;
    int64_t timestamp = 0;

    bool operator==(const LocalCommandLineMessage &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &LocalCommandLineMessage::id), column("text", &LocalCommandLineMessage::text_),
                          column("is_outgoing", &LocalCommandLineMessage::isOutgoing),
                          column("timestamp", &LocalCommandLineMessage::timestamp)};
    }
};
