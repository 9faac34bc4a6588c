#pragma once

#include "screens/remote/status_tab_state.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

// A repeater's status. With the auto-fetch preference on it asks at start;
// otherwise only when the user does.
class RepeaterStatusTabState : public StatusTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
public:
    // `clockAtLogin`: Unix seconds, none on a resumed session.
    RepeaterStatusTabState(QByteArray publicKey, std::optional<int64_t> clockAtLogin, QObject *parent = nullptr);

    std::optional<int64_t> clockAtLogin() const { return _clockAtLogin; }

protected:
    QCoro::Task<QList<StatusRow>> requestRows(QByteArray publicKey) override;
    bool showsUnavailable() const override { return _autoFetch; }
    QString failureTitle() const override;
    QString unreachableText() const override;
    QString requestTitle() const override;
    QString requestText() const override;
    QString unavailableTitle() const override;

private:
    void readPreference();

    const std::optional<int64_t> _clockAtLogin;
    bool _autoFetch = false;
};
