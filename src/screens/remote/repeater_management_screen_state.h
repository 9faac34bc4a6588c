#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/management_screen_state.h"
#include "screens/remote/repeater_guest_tools_tab_state.h"
#include "screens/remote/repeater_settings_tab_state.h"
#include "screens/remote/repeater_status_tab_state.h"

#include <QByteArray>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

// A repeater after a login or a resumed session: Status, Command Line and
// Settings for an administrator, Status and Guest Tools for a guest.
class RepeaterManagementScreenState : public ManagementScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool autoFetch READ isAutoFetch NOTIFY menuChanged)
    Q_PROPERTY(RepeaterStatusTabState *statusTab READ statusTab CONSTANT)
    // An administrator's settings; null for a guest.
    Q_PROPERTY(RepeaterSettingsTabState *settingsTab READ settingsTab CONSTANT)
    // A guest's tools; null for an administrator.
    Q_PROPERTY(RepeaterGuestToolsTabState *guestToolsTab READ guestToolsTab CONSTANT)
public:
    struct Args {
        // The repeater's key.
        QByteArray publicKey;
        bool isAdmin = false;
        // The repeater's clock in the login reply (Unix seconds); none on a resumed session.
        std::optional<int64_t> clockAtLogin;
        // The firmware level of the login reply; none when it had no level byte.
        std::optional<int> firmwareLevel;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit RepeaterManagementScreenState(Args args, QObject *parent = nullptr);
    ~RepeaterManagementScreenState() override;

    QString title() const override;
    QStringList tabs() const override;
    QVariantList menuEntries() const override;
    QString bannerText() const override;
    QString bannerKind() const override;
    bool isAutoFetch() const { return _autoFetch; }
    RepeaterStatusTabState *statusTab() const { return _status.get(); }
    RepeaterSettingsTabState *settingsTab() const { return _settings.get(); }
    RepeaterGuestToolsTabState *guestToolsTab() const { return _guestTools.get(); }

protected:
    void runMenuAction(const QString &action) override;

private:
    void loadPreferences();
    OwnedTask<void> toggleAutoFetch();
    OwnedTask<void> openCommandHelp();

    bool _autoFetch = false;
    const std::unique_ptr<RepeaterStatusTabState> _status;
    const std::unique_ptr<RepeaterSettingsTabState> _settings;
    const std::unique_ptr<RepeaterGuestToolsTabState> _guestTools;
};
