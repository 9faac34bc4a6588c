#pragma once

#include "screens/remote/titled_refusal.h"

#include <QString>

#include <variant>

// Owner information travels as one line in which "|" stands for a line break.
class OwnerInfoText {
public:
    OwnerInfoText() = delete;

    static constexpr int maxBytes = 119;

    // The node's text with its line breaks back.
    static QString fromReply(const QString &reply);
    // The field's text as the node stores it, or the refusal: a typed "|",
    // or more than maxBytes of UTF-8 once the line breaks are "|".
    static std::variant<QString, TitledRefusal> toNodeText(const QString &fieldText);
    // "set owner.info " and the node text.
    static QString setCommand(const QString &nodeText);
};
