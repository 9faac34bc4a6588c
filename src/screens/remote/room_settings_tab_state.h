#pragma once

#include "screens/remote/node_settings_tab_state.h"

#include <QtQml/qqmlregistration.h>

// A room server's settings for its administrator.
class RoomSettingsTabState : public NodeSettingsTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
public:
    // `firmwareLevel`: the login reply's level, none when it had no level byte.
    RoomSettingsTabState(const NavigatedState &screen, QByteArray publicKey, std::optional<int> firmwareLevel,
                         QObject *parent = nullptr);

    Q_INVOKABLE void openReadOnlySettings();

    // The three paragraphs the guest password screen explains a room's guest password with.
    static QString guestPasswordExplanation();
};
