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

private:
    QTimer _timer;
    std::function<void()> _callback;
};
