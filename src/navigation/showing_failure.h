#pragma once

#include "navigation/dialog_util.h"
#include "utils/call.h"
#include "utils/owned_task.h"
#include "utils/result_dropped.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

// Runs `makeWork` and awaits the task it makes (its result is dropped): the
// failure it ended with, or none when it succeeded. `makeWork` runs inside, so
// that what it throws before its task exists counts too; a coroutine lambda
// lives here as long as its task. ResultDropped is no failure: it goes on and
// ends the awaiting task as well. For the callers that settle their own state
// between the failure and its error bar; the others use showingFailure.
template <typename MakeWork> OwnedTask<std::exception_ptr> failureOf(MakeWork makeWork) {
    std::exception_ptr failure;
    try {
        co_await makeWork();
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure;
}

// failureOf, whose failure is shown in the error bar (under `title`, else the
// bar's own): true when the work succeeded.
//   if (!co_await call([&] { return showingFailure([&] { return store(row); }, title); })) co_return;
template <typename MakeWork>
OwnedTask<bool> showingFailure(MakeWork makeWork, std::optional<QString> title = std::nullopt) {
    const std::exception_ptr failure = co_await call([&] { return failureOf(std::move(makeWork)); });
    if (!failure) co_return true;
    co_await call([&] { return DialogUtil::showErrorException(failure, title); });
    co_return false;
}
