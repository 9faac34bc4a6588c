#pragma once

#include "screens/remote/node_settings_tab_state.h"

#include <QtQml/qqmlregistration.h>

// A repeater's settings for its administrator, with the owner information
// and neighbours behind the firmware level.
class RepeaterSettingsTabState : public NodeSettingsTabState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RepeaterSettingsTabState(QObject *parent = nullptr);

    // `firmwareLevel`: the login reply's level, or undefined.
    Q_INVOKABLE void open(const QString &publicKeyHex, const QVariant &firmwareLevel);
    Q_INVOKABLE void openOwnerInfo();
    // The binary request from level 1, else the "neighbors" command.
    Q_INVOKABLE void openNeighbours();

private:
    OwnedTask<void> neighboursByCommand();
    OwnedTask<void> neighboursByRequest();
};
