#pragma once

#include "screens/remote/node_settings_tab_state.h"

#include <QtQml/qqmlregistration.h>

// A sensor's settings for its administrator: the shared name, radio and tool
// actions with the sensor's texts. A sensor's login reply carries no firmware
// level, so access control opens without a level check.
class SensorSettingsTabState : public NodeSettingsTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
public:
    SensorSettingsTabState(const NavigatedState &screen, QByteArray publicKey, QObject *parent = nullptr);
};
