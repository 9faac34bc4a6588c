#pragma once

#include <QString>

#include <any>
#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>

// What a request does with an error response (code 1).
enum class ErrorReply {
    // Not listened to: an error response does not decide the request.
    ignored,
    // Fails with the text "error".
    failWithText,
    // Fails with the CompanionErrorException the response carries.
    passException,
};

// One request of the common shape: one command frame, one reply code, the
// error response, a time-out. `accept` turns a reply into the result, or
// gives nothing for a reply that belongs to another request (it logs that
// itself); left empty, any reply succeeds (with the record as it is, or with
// no value).
template <typename T> struct RequestPlan {
    using Accept = std::conditional_t<std::is_void_v<T>, std::function<bool(const std::any &)>,
                                      std::function<std::optional<T>(const std::any &)>>;

    int replyCode = 0;
    ErrorReply errorReply = ErrorReply::passException;
    std::chrono::milliseconds timeout{0};
    // Logged when the time-out fires; none when empty.
    QString timeoutLog;
    Accept accept;
    bool writeWithoutResponse = false;
    // The reply the radio gives when it is not allowed to do what was asked
    // (moving its identity key): fails the request with "disabled".
    bool failWhenDisabled = false;
};
