#pragma once

#include "utils/result_dropped.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Numbers the requests of one long action of a screen (a refresh, a search,
// a status query): only the newest request's result counts.
//
//     const auto status = co_await _statusRequests.latest(connection.getStatus(key));
//
// A result that arrives after a newer request of the same action started ends
// the awaiting owned task with ResultDropped, like an owner that went away.
class RequestGeneration {
public:
    // Starts a new request of the action: `request` (a task already running).
    // Yields its result, or throws ResultDropped when a newer request started
    // (or invalidate was called) before it finished. A failure of a stale
    // request is dropped the same way.
    template <typename T> QCoro::Task<T> latest(QCoro::Task<T> request) {
        auto current = _current;
        const std::uint64_t mine = ++*current;
        if constexpr (std::is_void_v<T>) {
            std::exception_ptr error;
            try {
                co_await std::move(request);
            } catch (...) {
                error = std::current_exception();
            }
            if (*current != mine) throw ResultDropped();
            if (error) std::rethrow_exception(error);
        } else {
            std::optional<T> result;
            std::exception_ptr error;
            try {
                T value = co_await std::move(request);
                result.emplace(std::move(value));
            } catch (...) {
                error = std::current_exception();
            }
            if (*current != mine) throw ResultDropped();
            if (error) std::rethrow_exception(error);
            co_return std::move(*result);
        }
    }

    // Makes the running requests stale, e.g. when the screen's subject changed.
    void invalidate() { ++*_current; }

private:
    // Shared with the running requests: they outlive this object.
    std::shared_ptr<std::uint64_t> _current = std::make_shared<std::uint64_t>(0);
};
