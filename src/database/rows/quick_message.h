/*
 * A plain value type for one stored quick message, compared member by member. fields() ties each
 * column name to its member, so the names there must match the schema's table; the member text_
 * maps to the column "text".
 */
#pragma once

#include "database/record_support.h"

#include <QString>

#include <cstdint>
#include <tuple>

// A saved text the user sends with one tap. One row of "quick_messages".
struct QuickMessage {
    static constexpr const char *recordName = "QuickMessage";
    static constexpr const char *tableName = "quick_messages";

    int64_t id = 0;
    QString text_;
    bool isFavourite = false;
    int64_t sortOrder = 0;

    bool operator==(const QuickMessage &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &QuickMessage::id), column("text", &QuickMessage::text_),
                          column("is_favourite", &QuickMessage::isFavourite),
                          column("sort_order", &QuickMessage::sortOrder)};
    }
};
