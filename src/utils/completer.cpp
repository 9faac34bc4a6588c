/*
 * Hands waiting coroutines to LaterTurn, which gets one task that resumes them in list order.
 */
#include "utils/completer.h"

#include "utils/later_turn.h"

namespace detail {
void resumeCompleterWaiters(std::vector<std::coroutine_handle<>> handles) {
    LaterTurn::post([handles = std::move(handles)] {
        for (auto handle : handles)
            handle.resume();
    });
}
} // namespace detail
