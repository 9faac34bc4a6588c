#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// A restartable one-shot timer: nothing runs until reset(); every reset()
// starts the full duration again.
class ResettableTimeout : public QObject {
    Q_OBJECT
public:
    ResettableTimeout(std::chrono::milliseconds duration, std::function<void()> callback, QObject *parent = nullptr);

    void reset();
    void cancel();
    bool isActive() const { return _timer.isActive(); }
    // True while the callback runs: the time-out must not be deleted then.
    bool isFiring() const { return _firing; }

private:
    QTimer _timer;
    std::function<void()> _callback;
    bool _firing = false;
};
