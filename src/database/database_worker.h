#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The background thread of one database: runs the jobs posted to it one at
// a time, in the order they were posted.
class DatabaseWorker {
public:
    DatabaseWorker();
    // Runs the jobs still queued, then ends the thread.
    ~DatabaseWorker();

    DatabaseWorker(const DatabaseWorker &) = delete;
    DatabaseWorker &operator=(const DatabaseWorker &) = delete;

    void post(std::function<void()> job);

    // Lets `worker` run the jobs still queued and end, without waiting for
    // them; only the end of the process waits.
    static void retire(std::unique_ptr<DatabaseWorker> worker);

private:
    void loop();
    void stop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::atomic<bool> _finished = false;
    std::thread _thread;
};
