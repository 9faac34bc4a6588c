#pragma once

#include "screens/remote/management_screen_state.h"

#include <QtQml/qqmlregistration.h>

// A room server for its administrator: Status, Command Line and Settings,
// opening on Settings.
class RoomManagementScreenState : public ManagementScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr const char *screenName = "RoomManagementScreen";

    explicit RoomManagementScreenState(QObject *parent = nullptr);

    // `firmwareLevel` may be undefined: the login reply had none.
    Q_INVOKABLE void open(const QString &publicKeyHex, const QVariant &firmwareLevel);

    QString title() const override;
    QStringList tabs() const override;
    QVariantList menuEntries() const override;
};
