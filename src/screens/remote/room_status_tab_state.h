/*
 * Declares the room server's variant of the shared status tab, which differs in its request, its
 * texts and when it reports the status as unavailable.
 */
#pragma once

#include "screens/remote/status_tab_state.h"

#include <QtQml/qqmlregistration.h>

// A room server's status; nothing is asked until the user does.
class RoomStatusTabState : public StatusTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
public:
    explicit RoomStatusTabState(QByteArray publicKey, QObject *parent = nullptr);

protected:
    QCoro::Task<QList<StatusRow>> requestRows(QByteArray publicKey) override;
    // Follows the inherited request flag, where the repeater's tab follows its auto-fetch
    // preference.
    bool showsUnavailable() const override { return _requested; }
    QString failureTitle() const override;
    QString unreachableText() const override;
    QString requestTitle() const override;
    QString requestText() const override;
    QString unavailableTitle() const override;
};
