#include "screens/tools/trace_screen_state.h"

#include "utils/call.h"
#include "utils/dialog_util.h"

void TraceScreenState::runTrace() {
    if (isBusy()) return;
    start(trace());
}

void TraceScreenState::cancelTrace() {
    if (!isBusy()) return;
    // The running trace's answer is dropped when it comes.
    _traces.invalidate();
    setBusy(false);
}

OwnedTask<void> TraceScreenState::trace() {
    setBusy(true);
    traceStarting();
    std::exception_ptr failure;
    try {
        co_await traceSteps();
    } catch (const ResultDropped &) {
        // A cancel or a newer trace owns the screen now.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}
