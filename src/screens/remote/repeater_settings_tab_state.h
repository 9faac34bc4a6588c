#pragma once

#include "screens/remote/node_settings_tab_state.h"

#include <QtQml/qqmlregistration.h>

// A repeater's settings for its administrator, with the owner information
// and neighbours behind the firmware level.
class RepeaterSettingsTabState : public NodeSettingsTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
public:
    // `firmwareLevel`: the login reply's level, none when it had no level byte.
    RepeaterSettingsTabState(const NavigatedState &screen, QByteArray publicKey, std::optional<int> firmwareLevel,
                             QObject *parent = nullptr);

    Q_INVOKABLE void openOwnerInfo();
    // The binary request from level 1, else the "neighbors" command.
    Q_INVOKABLE void openNeighbours();
    Q_INVOKABLE void openIdentityKey();
    Q_INVOKABLE void openManageRegions();
    Q_INVOKABLE void openNetworkSettings();
    Q_INVOKABLE void openRepeatSettings();

private:
    OwnedTask<void> neighboursByCommand();
    OwnedTask<void> neighboursByRequest();
};
