#pragma once

// Runs `makeTask` and returns the task it makes: `co_await call([&] { return
// f(a, b); })`. g++ 12 destroys the argument temporaries of a co_await
// expression twice when the awaited task ends with an exception (a failure,
// or ResultDropped when the screen closed meanwhile); through call() those
// temporaries live in the lambda's body instead.
template <typename F> auto call(F &&makeTask) { return makeTask(); }
