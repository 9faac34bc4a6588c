#pragma once

#include "widgets/signal_level.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How the signal bars draw a level (SnrSignalBar, BleSignalBar), as the
// singleton `SignalBarPresentation`. Levels are the SignalLevel values as
// integers. `spreadingFactor` follows the current self information, so a bar
// that binds to it re-rates its ratio when the radio's setting changes.
class SignalBarPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int spreadingFactor READ spreadingFactor NOTIFY spreadingFactorChanged)
public:
    explicit SignalBarPresentation(QObject *parent = nullptr);

    int spreadingFactor() const;

    Q_INVOKABLE int snrLevel(int spreadingFactor, double snr) const;
    Q_INVOKABLE int bleLevel(int rssi) const;
    Q_INVOKABLE QString snrText(double snr) const;
    Q_INVOKABLE QString rssiText(int rssi) const;
    // The level's text in the interface language.
    Q_INVOKABLE QString text(int level) const;
    // The name of the level's bar icon: all bars, two bars or one bar.
    Q_INVOKABLE QString icon(int level) const;
    Q_INVOKABLE QColor colour(int level) const;
    // The information bars of a tap.
    Q_INVOKABLE void showSnrInfo(double snr) const;
    Q_INVOKABLE void showBleInfo(int rssi) const;

    static QString textFor(SignalLevel level);

Q_SIGNALS:
    void spreadingFactorChanged();
};
