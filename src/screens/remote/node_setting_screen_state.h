#pragma once

#include "screens/remote/busy_actions.h"
#include "screens/remote/node_contact_watch.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The base of the small screens that read or change one or two settings of
// a remote node with command lines: the node's stored row (for the
// subtitle), one busy flag per action, nothing sent when the screen opens.
class NodeSettingScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
public:
    QString subtitle() const;
    QStringList busyActions() const { return _busy.actions(); }
    bool isActionBusy(const QString &action) const { return _busy.contains(action); }
    const std::optional<Contact> &contact() const { return _watch.contact(); }
    const QByteArray &publicKey() const { return _publicKey; }

Q_SIGNALS:
    void contactChanged();
    void busyActionsChanged();

protected:
    NodeSettingScreenState(QByteArray publicKey, QObject *parent);

    // Runs `body` under the busy flag `action`; nothing while it is set. A
    // failure of the body is shown as an error once the flag is cleared.
    void runNodeAction(const QString &action, std::function<OwnedTask<void>()> body);
    // One command to the node; its reply.
    OwnedTask<QString> command(QString text);
    // The reply as a success, or as an error when `failed`.
    static OwnedTask<void> showReply(QString reply, bool failed);
    static OwnedTask<void> showRefusal(QString message);

private:
    static OwnedTask<void> showFailure(std::exception_ptr failure);

    const QByteArray _publicKey;
    BusyActions _busy{[this] { Q_EMIT busyActionsChanged(); }, &NodeSettingScreenState::showFailure};
    NodeContactWatch _watch{NodeContactWatch::Mode::Store};
};
