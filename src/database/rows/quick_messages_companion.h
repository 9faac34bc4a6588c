#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "quick_messages" sets; every slot absent by default.
struct QuickMessagesCompanion {
    static constexpr const char *recordName = "QuickMessagesCompanion";
    static constexpr const char *tableName = "quick_messages";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QString> text_;
    Value<bool> isFavourite;
    Value<int64_t> sortOrder;

    bool operator==(const QuickMessagesCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static QuickMessagesCompanion insert(QString text_) {
        QuickMessagesCompanion companion;
        companion.text_ = std::move(text_);
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &QuickMessagesCompanion::id), column("text", &QuickMessagesCompanion::text_),
                          column("is_favourite", &QuickMessagesCompanion::isFavourite),
                          column("sort_order", &QuickMessagesCompanion::sortOrder)};
    }
};
