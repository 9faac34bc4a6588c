#pragma once

#include "screens/remote/management_screen_state.h"

#include <QtQml/qqmlregistration.h>

// A repeater after a login or a resumed session: Status, Command Line and
// Settings for an administrator, Status and Guest Tools for a guest.
class RepeaterManagementScreenState : public ManagementScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autoFetch READ isAutoFetch NOTIFY menuChanged)
    Q_PROPERTY(QVariant clockAtLogin READ clockAtLogin NOTIFY openedChanged)
public:
    static constexpr const char *screenName = "RepeaterManagementScreen";

    explicit RepeaterManagementScreenState(QObject *parent = nullptr);

    // `clockAtLogin` and `firmwareLevel` may be undefined.
    Q_INVOKABLE void open(const QString &publicKeyHex, bool isAdmin, const QVariant &clockAtLogin,
                          const QVariant &firmwareLevel);

    QString title() const override;
    QStringList tabs() const override;
    QVariantList menuEntries() const override;
    QString bannerText() const override;
    QString bannerKind() const override;
    bool isAutoFetch() const { return _autoFetch; }
    QVariant clockAtLogin() const { return _clockAtLogin; }

protected:
    void runMenuAction(const QString &action) override;

private:
    OwnedTask<void> loadPreferences();
    OwnedTask<void> toggleAutoFetch();
    OwnedTask<void> openCommandHelp();

    QVariant _clockAtLogin;
    bool _autoFetch = false;
    TaskOwner _ownTasks;
};
