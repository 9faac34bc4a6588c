#pragma once

#include "support/fake_radio.h"

#include <QObject>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <memory>

// The fake radio on a thread of its own, so that its work stays off the
// thread measured and its processor time is told apart from the program's.
class RadioThread {
public:
    // `prepare` sets the radio up on its thread before it starts listening.
    explicit RadioThread(const std::function<void(FakeRadio &)> &prepare = {}) {
        _thread.start();
        _context.moveToThread(&_thread);
        call([this, &prepare] {
            _handle = pthread_self();
            _radio = std::make_unique<FakeRadio>();
            if (prepare) prepare(*_radio);
            _radio->start();
        });
    }
    ~RadioThread() {
        call([this] { _radio.reset(); });
        _thread.quit();
        _thread.wait();
    }
    // Runs `work` on the radio's thread and waits for it.
    template <typename F> void call(F work) {
        QMetaObject::invokeMethod(&_context, work, Qt::BlockingQueuedConnection);
    }
    FakeRadio &radio() { return *_radio; }
    // The processor time the radio's thread has used.
    std::chrono::nanoseconds cpuTime() const {
        clockid_t clock;
        pthread_getcpuclockid(_handle, &clock);
        return cpuTimeOf(clock);
    }
    static std::chrono::nanoseconds cpuTimeOf(clockid_t clock) {
        timespec time{};
        clock_gettime(clock, &time);
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    }

private:
    QThread _thread;
    QObject _context;
    pthread_t _handle{};
    std::unique_ptr<FakeRadio> _radio;
};
