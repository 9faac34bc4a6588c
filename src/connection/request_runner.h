/*
 * Carries a radio request from its plan to a result. runRequest takes the command slot if needed,
 * attaches the reply, error and time-out handlers to a PendingRequest, runs the writer and then
 * awaits the result. Whichever handler decides the request supplies the value or the exception.
 */
#pragma once

// The body of Connection::runRequest, for the files that implement request
// operations.

#include "connection/connection.h"
#include "constants.h"
#include "event_emitter.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/request_failure.h"
#include "utils/app_logger.h"

#include <optional>

namespace request_detail {
// Turns an error response into the failure the plan asks for.
inline std::exception_ptr errorFailure(ErrorReply errorReply, const std::any &argument) {
    if (errorReply == ErrorReply::failWithText) return std::make_exception_ptr(RequestFailure::error());
    // Passes on the exception the event carries, or a default one when the argument holds none.
    if (const auto *error = eventArg<CompanionErrorException>(argument)) return std::make_exception_ptr(*error);
    return std::make_exception_ptr(CompanionErrorException());
}
} // namespace request_detail

template <typename T> void Connection::listenForErrors(PendingRequest<T> &request, ErrorReply errorReply) {
    if (errorReply == ErrorReply::ignored) return;
    auto *pending = &request;
    request.once(Constants::responseCodes.err, [pending, errorReply](const std::any &argument) {
        pending->fail(request_detail::errorFailure(errorReply, argument));
    });
}

template <typename T>
void Connection::startRadioTimeout(PendingRequest<T> &request, std::chrono::milliseconds timeout, QString log) {
    auto *pending = &request;
    // The timer starts before the write, so time spent writing counts against the time-out.
    request.startTimeout(timeout, [pending, log = std::move(log)] {
        if (!log.isEmpty()) AppLogger::logDebug(log);
        pending->failWith(RequestFailure::timeout());
    });
}

template <typename T>
QCoro::Task<T> Connection::runRequest(RequestPlan<T> plan, std::function<QCoro::Task<void>()> write) {
    std::optional<AsyncMutex::Guard> slot;
    // Requests whose reply codes overlap could take each other's answers, so they queue here. The
    // wait comes before the timer starts and does not use up the time-out.
    if (sharesReplyCodes(plan.replyCode, plan.errorReply)) {
        auto guard = co_await acquireCommandSlot();
        slot.emplace(std::move(guard));
    }
    auto request = newRequest<T>();
    if (slot) request->holdCommandSlot(std::move(*slot));
    auto *pending = request.get();
    // Listens with on() rather than once(), because a reply that accept turns down must leave the
    // request waiting for the next one.
    request->on(plan.replyCode, [pending, accept = plan.accept](const std::any &argument) {
        if constexpr (std::is_void_v<T>) {
            if (!accept || accept(argument)) pending->succeed();
        } else if (accept) {
            if (auto result = accept(argument)) pending->succeed(std::move(*result));
        } else if (const T *record = eventArg<T>(argument)) {
            pending->succeed(*record);
        }
    });
    if (plan.failWhenDisabled)
        request->once(Constants::responseCodes.disabled,
                      [pending](const std::any &) { pending->failWith(RequestFailure::disabled()); });
    listenForErrors(*request, plan.errorReply);
    startRadioTimeout(*request, plan.timeout, plan.timeoutLog);
    // The handlers are in place before anything is written, so a reply that arrives during the
    // write is not missed.
    co_await runWriter(request, std::move(write));
    if constexpr (std::is_void_v<T>) {
        co_await request->result();
    } else {
        T result = co_await request->result();
        co_return result;
    }
}

template <typename T>
QCoro::Task<void> Connection::runWriter(std::shared_ptr<PendingRequest<T>> request,
                                        std::function<QCoro::Task<void>()> write) {
    try {
        co_await write();
    } catch (...) {
        // A failed write becomes the request's failure, so the caller gets it from result() like
        // any other.
        request->fail(std::current_exception());
    }
}
