#pragma once

#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The current-position button: asks the GPS service for the computer's
// position and blinks its icon every 500 ms meanwhile. When the button goes
// away during a request, its timer stops and the late answer is dropped.
class CurrentPositionButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The location-searching icon is shown while this holds, else my-location.
    Q_PROPERTY(bool searchingIcon READ searchingIcon NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds blinkInterval{500};

    explicit CurrentPositionButtonState(QObject *parent = nullptr);
    ~CurrentPositionButtonState() override;

    bool loading() const { return _loading; }
    bool searchingIcon() const { return _loading && _blink; }
    bool blinking() const { return _timer.isActive(); }

    Q_INVOKABLE void press();

Q_SIGNALS:
    void changed();
    void positionFound(double latitude, double longitude);

private:
    OwnedTask<void> request();
    void finish();

    bool _loading = false;
    bool _blink = false;
    QTimer _timer;
    TaskOwner _tasks;
};
