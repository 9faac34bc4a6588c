#pragma once

#include "screens/remote/node_settings_tab_state.h"

#include <QtQml/qqmlregistration.h>

// A room server's settings for its administrator.
class RoomSettingsTabState : public NodeSettingsTabState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString guestPasswordExplanation READ guestPasswordExplanation CONSTANT)
public:
    explicit RoomSettingsTabState(QObject *parent = nullptr);

    // `firmwareLevel`: the login reply's level, or undefined.
    Q_INVOKABLE void open(const QString &publicKeyHex, const QVariant &firmwareLevel);

    // The three paragraphs the guest password screen explains a room's guest password with.
    QString guestPasswordExplanation() const;
};
