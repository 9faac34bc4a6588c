#include "screens/tools/trace_screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "utils/call.h"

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
    // After a cancel or a newer trace, which own the screen now, the task ends here.
    const std::exception_ptr failure = co_await call([this] { return failureOf([this] { return traceSteps(); }); });
    setBusy(false);
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}
