#pragma once

#include "connection/request_plan.h"
#include "packets/sent_response.h"

#include <QString>

#include <any>
#include <chrono>
#include <functional>
#include <optional>

// A request that a remote node answers through the mesh. The radio first
// reports the command sent (response 6) with a suggested time-out; the
// node's answer comes later as a push, told apart from other answers by the
// node's key prefix or a tag.
template <typename T> struct RemotePlan {
    int pushCode = 0;
    // Added to the suggested time-out of the sent response.
    std::chrono::milliseconds margin{0};
    // What an error response (possible only before the sent response) gives.
    ErrorReply errorReply = ErrorReply::failWithText;
    // Logged when the radio neither reports the command sent nor refuses it.
    QString unsentLog;
    // The push as the result, or nothing for a push that belongs to another
    // request (it logs that itself). `sent` holds the sent response once it
    // has arrived.
    std::function<std::optional<T>(const std::any &push, const std::optional<SentResponse> &sent)> accept;
};
