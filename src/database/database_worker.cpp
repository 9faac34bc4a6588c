#include "database/database_worker.h"

#include <vector>

DatabaseWorker::DatabaseWorker() : _thread([this] { loop(); }) {}

namespace {
// Workers of databases already destroyed, finishing their last jobs. The
// process waits for them when it ends and its static objects go.
struct RetiredWorkers {
    std::mutex mutex;
    std::vector<std::unique_ptr<DatabaseWorker>> workers;
};

RetiredWorkers &retiredWorkers() {
    static RetiredWorkers retired;
    return retired;
}
} // namespace

DatabaseWorker::~DatabaseWorker() {
    stop();
    _thread.join();
}

void DatabaseWorker::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
}

void DatabaseWorker::retire(std::unique_ptr<DatabaseWorker> worker) {
    worker->stop();
    RetiredWorkers &retired = retiredWorkers();
    std::lock_guard lock(retired.mutex);
    // Those done already are joined at once.
    std::erase_if(retired.workers, [](const auto &done) { return done->_finished.load(); });
    retired.workers.push_back(std::move(worker));
}

void DatabaseWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void DatabaseWorker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) {
                _finished = true;
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}
