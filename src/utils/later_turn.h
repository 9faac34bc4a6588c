#pragma once

#include <functional>

// Runs steps on a later turn of the application's event loop, never inside
// the call that posts them. Steps posted on the application's thread share one
// posted event until it runs, and run in the order they were posted; a step
// posted while they run waits for the next turn. Each post to the event loop
// wakes it, which costs a system call and a turn of its own: a completed
// request resumes a chain of waiters, and they now cost one turn together.
// Steps posted from another thread are posted one by one. Without an
// application, a step runs at once.
class LaterTurn {
public:
    static void post(std::function<void()> step);
};
