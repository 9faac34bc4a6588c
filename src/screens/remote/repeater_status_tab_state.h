#pragma once

#include "screens/remote/status_tab_state.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A repeater's status. With the auto-fetch preference on it asks at start;
// otherwise only when the user does.
class RepeaterStatusTabState : public StatusTabState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RepeaterStatusTabState(QObject *parent = nullptr);

    // `clockAtLogin`: Unix seconds, or undefined on a resumed session.
    Q_INVOKABLE void open(const QString &publicKeyHex, const QVariant &clockAtLogin);

protected:
    QCoro::Task<QList<StatusRow>> requestRows(QByteArray publicKey) override;
    bool showsUnavailable() const override { return _autoFetch; }
    QString failureTitle() const override;
    QString unreachableText() const override;
    QString requestTitle() const override;
    QString requestText() const override;
    QString unavailableTitle() const override;

private:
    OwnedTask<void> readPreference();

    std::optional<int64_t> _clockAtLogin;
    bool _autoFetch = false;
    TaskOwner _ownTasks;
};
