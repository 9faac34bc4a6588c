#pragma once

#include "utils/task_owner.h"

#include <QByteArray>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A guest's tools: the owner information and the neighbours, each behind the
// node's firmware level, and the telemetry. Made by its management screen's
// state.
class RepeaterGuestToolsTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
    Q_PROPERTY(bool ownerInfoBusy READ isOwnerInfoBusy NOTIFY busyChanged)
    Q_PROPERTY(bool neighboursBusy READ isNeighboursBusy NOTIFY busyChanged)
public:
    // `firmwareLevel`: the login reply's level, none when it had no level byte.
    RepeaterGuestToolsTabState(QByteArray publicKey, std::optional<int> firmwareLevel, QObject *parent = nullptr);
    Q_INVOKABLE void openOwnerInfo();
    Q_INVOKABLE void openNeighbours();
    Q_INVOKABLE void openTelemetry();

    bool isOwnerInfoBusy() const { return _ownerInfoBusy; }
    bool isNeighboursBusy() const { return _neighboursBusy; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void busyChanged();

private:
    OwnedTask<void> getOwnerInfo();
    OwnedTask<void> getNeighboursPaginated();

    const QByteArray _publicKey;
    const std::optional<int> _level;
    bool _ownerInfoBusy = false;
    bool _neighboursBusy = false;
    TaskOwner _tasks;
};
