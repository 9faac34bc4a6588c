/*
 * Starts owned tasks and logs the failures that reach reportUnhandled().
 */
#include "utils/task_owner.h"

#include "utils/app_logger.h"

#include <exception>

namespace owned_task_detail {
// Rethrowing is how the error's type is found; ResultDropped is a quiet end and is not logged.
void reportUnhandled(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ResultDropped &) {
    } catch (const std::exception &failure) {
        AppLogger::logDebug(QStringLiteral("[TaskOwner] task failed: %1").arg(QString::fromUtf8(failure.what())));
    } catch (...) {
        AppLogger::logDebug(QStringLiteral("[TaskOwner] task failed"));
    }
}
} // namespace owned_task_detail

TaskOwner &TaskOwner::application() {
    // Never destroyed: tasks may still run while the program exits.
    static TaskOwner *const owner = new TaskOwner();
    return *owner;
}

void TaskOwner::start(OwnedTask<void> task) {
    auto handle = task.release();
    if (!handle) return;
    auto &promise = handle.promise();
    // All bookkeeping comes before resume(): a body that never suspends runs to its end inside
    // that call.
    promise.bind(_lifetime);
    promise.detach();
    _lifetime->taskStarted();
    handle.resume();
}
