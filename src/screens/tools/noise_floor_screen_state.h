#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The radio's noise floor, polled at most once per interval (one request at
// a time), drawn as a line over a fixed window with the latest reading as a
// heading. Firmware older than protocol 8 gets an update notice instead.
class NoiseFloorScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool supported READ supported NOTIFY supportedChanged)
    // "-110dB", or "No Readings".
    Q_PROPERTY(QString heading READ heading NOTIFY samplesChanged)
    Q_PROPERTY(int windowSize READ windowSize CONSTANT)
    Q_PROPERTY(QColor lineColour READ lineColour CONSTANT)
    Q_PROPERTY(QColor areaColour READ areaColour CONSTANT)
public:
    struct Args {
        // The time between two polls.
        std::chrono::milliseconds interval{200};
    };
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int minimum = -120;
    static constexpr int maximum = -60;

    explicit NoiseFloorScreenState(Args args, QObject *parent = nullptr);
    ~NoiseFloorScreenState() override;

    bool supported() const { return _supported; }
    QString heading() const;
    int windowSize() const;
    QColor lineColour() const;
    QColor areaColour() const;
    const QList<int> &samples() const { return _samples; }
    // The colour of a left-axis label: orange above -100 dB, green otherwise.
    Q_INVOKABLE QColor labelColour(int value) const;
    // Puts the samples in a chart's line series as points (index, reading).
    Q_INVOKABLE void fill(QObject *series) const;
    // The timer whose ticks poll.
    const QTimer &pollTimer() const { return _timer; }

Q_SIGNALS:
    void supportedChanged();
    void samplesChanged();

private:
    OwnedTask<void> init();
    void update();
    OwnedTask<void> poll();

    bool _supported = true;
    bool _polling = false;
    QList<int> _samples;
    QTimer _timer;
};
